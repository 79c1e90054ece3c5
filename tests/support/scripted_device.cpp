/*
 * Follows a room's events, keeps its own board from them and publishes acts for its seats. Events
 * come by subscription or in sync replies, and both ways hand Apply only the event numbered one
 * past applied_, so the board sees no gap and no repeat. Start subscribes and asks for the past;
 * after that each Poll runs the transport, syncs on a new connection or while behind, and lets
 * MaybeAct act. Sending an act does not touch the board, which changes only when the answering
 * event arrives.
 */
#include "support/scripted_device.h"

#include <algorithm>

#include "net/subject.h"
#include "support/room_replay.h"

namespace homeward::testing {

namespace {

// An act sent at 10.0 that brings no event is sent again from 12.0 on.
constexpr double kResendSeconds = 2.0;

}  // namespace

ScriptedDevice::ScriptedDevice(net::Transport& transport, std::string code, std::string deviceId,
                               std::vector<int> seats, std::function<double()> clock)
    : transport_(transport),
      code_(std::move(code)),
      deviceId_(std::move(deviceId)),
      seats_(std::move(seats)),
      clock_(std::move(clock)) {}

void ScriptedDevice::Start() {
  // Subscribing comes before the sync, so an event published in between is not missed; one that
  // arrives both ways is dropped by its number. The callback keeps this pointer, so the device
  // must outlive its use by the transport.
  transport_.Subscribe(net::EventSubject(code_),
                       [this](std::string_view, std::string_view payload) { OnEvent(payload); });
  Sync();
}

void ScriptedDevice::Fail(const std::string& what) {
  // The first problem is kept, since later ones may only follow from it.
  if (problem_.empty()) problem_ = what;
}

void ScriptedDevice::Sync() {
  if (syncing_) return;
  // Set before the request, so that a reply delivered inside the call could still clear it.
  syncing_ = true;
  transport_.Request(net::SyncSubject(code_, deviceId_), net::Encode(net::SyncRequest{applied_}),
                     2.0, [this](std::optional<std::string> reply, net::TransportError) {
                       // Cleared on every outcome, a timeout included; left set, it would block
                       // further syncs and keep MaybeAct silent.
                       syncing_ = false;
                       if (!reply) return;  // asked again at the next poll while behind
                       const std::optional<net::SyncReply> events = net::DecodeSyncReply(*reply);
                       if (!events) {
                         Fail("a sync reply that does not read");
                         return;
                       }
                       // Cleared before the loop, so that a gap inside the reply can set it again.
                       behind_ = false;
                       for (const net::Event& event : events->events) {
                         // The subscription may have delivered this event while the reply was on
                         // its way.
                         if (event.n <= applied_) {
                           ++duplicates_;
                           continue;
                         }
                         if (event.n != applied_ + 1) {
                           behind_ = true;
                           break;
                         }
                         Apply(event);
                       }
                       // A full page may not be the last one, so the next is asked for, starting
                       // from the new applied_.
                       if (events->events.size() == net::kSyncPage) Sync();
                     });
}

void ScriptedDevice::OnEvent(std::string_view payload) {
  const std::optional<net::Event> event = net::DecodeEvent(payload);
  if (!event) {
    Fail("an event that does not read: " + std::string(payload));
    return;
  }
  if (event->n <= applied_) {
    ++duplicates_;
    return;
  }
  // With applied_ at 7, event 8 is applied, 7 counts as a duplicate, and 9 is a gap: it is not
  // kept, and a sync has to bring both 8 and 9.
  if (event->n != applied_ + 1) {
    ++gaps_;
    behind_ = true;
    Sync();
    return;
  }
  Apply(*event);
}

void ScriptedDevice::Apply(const net::Event& event) {
  applied_ = event.n;
  lastEventAt_ = clock_();
  events_.push_back(event);
  // A negative sentAt_ means no act is waiting for its answer. Only a throw or move of an own seat
  // ends the measurement, so a time-out or another seat's event does not.
  if (sentAt_ >= 0 &&
      (event.kind == net::Event::Kind::Thrown || event.kind == net::Event::Kind::Moved) &&
      std::find(seats_.begin(), seats_.end(), event.seat) != seats_.end()) {
    roundTrips_.push_back(clock_() - sentAt_);
    sentAt_ = -1;
  }
  switch (event.kind) {
    case net::Event::Kind::Started:
      started_ = true;
      for (int seat = 0; seat < rules::kSeats; ++seat) {
        if (event.kinds[seat] != net::SeatKind::Empty) inPlay_.Add(seat);
      }
      seat_ = event.first;
      break;
    case net::Event::Kind::Thrown:
      if (!started_ || event.seat != seat_ || awaitingMove_) {
        Fail("a throw out of turn at event " + std::to_string(event.n));
        break;
      }
      face_ = event.face;
      // A wrong list is reported, but the device still takes it over and goes on following the
      // room.
      if (const std::string problem = MovableProblem(position_, seat_, face_, event.movable);
          !problem.empty()) {
        Fail(problem + " at event " + std::to_string(event.n));
      }
      movable_.Clear();
      for (int token : event.movable) movable_.Add(token);
      awaitingMove_ = !movable_.Empty();
      if (!awaitingMove_) {
        computerThisThrow_ = false;
        // Nothing can move, so the turn passes at once; after a six the same seat throws again.
        if (face_ != 6) seat_ = inPlay_.After(seat_);
      }
      break;
    case net::Event::Kind::Moved: {
      if (!awaitingMove_ || event.seat != seat_ || !movable_.Contains(event.token)) {
        Fail("a move the rules do not allow at event " + std::to_string(event.n));
        break;
      }
      const rules::MoveResult result = position_.Apply(seat_, event.token, face_);
      awaitingMove_ = false;
      computerThisThrow_ = false;
      if (!result.won && !result.extraThrow) seat_ = inPlay_.After(seat_);
      break;
    }
    case net::Event::Kind::TimedOut:
      computerThisThrow_ = true;
      break;
    case net::Event::Kind::ToComputer:
      handed_.insert(event.seat);
      break;
    case net::Event::Kind::BackToPerson:
      handed_.erase(event.seat);
      break;
    case net::Event::Kind::Won:
      if (position_.FinishedCount(event.seat) != 4) Fail("a winner without four finished");
      winner_ = event.seat;
      break;
    case net::Event::Kind::Closed:
      closed_ = true;
      break;
    default:
      break;
  }
}

void ScriptedDevice::SendBack(int seat) {
  // The -1 stands for no token, as in a throw.
  transport_.Publish(net::ActSubject(code_, seat),
                     net::Encode(net::Act{net::Act::Kind::Back, -1, applied_}));
}

void ScriptedDevice::MaybeAct() {
  // During a sync the board may be out of date, so an act could be meant for a turn already past.
  if (!playing_ || !started_ || Ended() || syncing_) return;
  if (std::find(seats_.begin(), seats_.end(), seat_) == seats_.end()) return;
  // The computer plays a handed seat, and also finishes a throw whose person ran out of time.
  if (handed_.count(seat_) > 0 || computerThisThrow_) return;
  const double now = clock_();
  if (now - lastEventAt_ < thinkTime_) return;
  // An act that brought no event may have been lost on the way: sent again after a while, it
  // is refused if it had arrived after all.
  if (actedAfter_ == applied_ && now - lastActAt_ < kResendSeconds) return;
  net::Act act{awaitingMove_ ? net::Act::Kind::Move : net::Act::Kind::Throw, -1, applied_};
  // There is a first token here, because awaitingMove_ is set only when the list is not empty.
  if (awaitingMove_) act.token = movable_[0];
  transport_.Publish(net::ActSubject(code_, seat_), net::Encode(act));
  actedAfter_ = applied_;
  lastActAt_ = now;
  // A resent act restarts the measurement, so its round trip counts from the last sending.
  sentAt_ = now;
  ++actsSent_;
}

void ScriptedDevice::Poll() {
  transport_.Poll();
  const bool connected = transport_.State() == net::ConnectionState::Connected;
  // While an unanswered sync leaves the device behind, each poll asks again; syncing_ keeps it to
  // one request at a time.
  if (connected && (!wasConnected_ || behind_)) Sync();
  wasConnected_ = connected;
  if (connected) MaybeAct();
}

}  // namespace homeward::testing
