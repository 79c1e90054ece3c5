/*
 * Drives the room through its life: hosting, joining, starting, playing against the clock, winning
 * or closing. Time is passed in by the tests as milliseconds, so no test waits, and the room moves
 * through Advance for what has fallen due and Act for what people do. Both hand back numbered
 * events, which the tests append in order to a history that begins with the hosting. That history
 * is then replayed with the rules alone and with the seed. The snapshot tests save a room in
 * mid-match and require the copy to play on identically.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/room.h"
#include "net/room_pacing.h"
#include "net/room_snapshot.h"
#include "support/room_replay.h"

namespace homeward::net {
namespace {

// One fixed hash for any seed. The room passes on the hash it is given, and Started is compared
// with this one.
const std::string kHash(64, 'c');

// Fills the seed with consecutive byte values, so SeedOf(1) is 1, 2, 3 and so on, and small
// different values give different seeds that are the same on each run.
RoomSeed SeedOf(int value) {
  RoomSeed seed{};
  for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(value + i);
  return seed;
}

HostRequest Host(std::array<SeatKind, 4> seats, int level = 0) {
  HostRequest request;
  request.seats = seats;
  request.names = {"Ann", "", "", ""};
  request.level = level;
  request.device = "U" + std::string(55, 'A');
  request.box = std::string(43, 'b') + "=";
  return request;
}

void Append(std::vector<Event>& to, const std::vector<Event>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Plays the room on from `now` in steps of 50 ms; the people throw and take their first
// movable token at once when `peopleAct`, else they never act.
std::vector<Event> Play(Room& room, std::int64_t& now, bool peopleAct, int steps = 400000) {
  std::vector<Event> events;
  // The limit keeps a room that never finishes from hanging the test: 400000 steps of 50 ms are
  // 20000 seconds of play.
  for (int i = 0; i < steps && room.phase == RoomPhase::Playing; ++i) {
    now += 50;
    Append(events, room.Advance(now));
    // Read after Advance, which may have passed the turn on or ended the match.
    const int seat = room.match.Seat();
    // Nobody acts for a computer's seat, for a person whose seat was handed over, or during a
    // throw that the computer has taken over after a timeout. An act then would be refused and
    // fail the check below.
    if (!peopleAct || room.seats[seat].kind != SeatKind::Person || room.seats[seat].handedOver ||
        room.computerThisThrow || room.phase != RoomPhase::Playing) {
      continue;
    }
    Act act;
    // A throw or move must name the room's latest event, or it is refused as made on an outdated
    // view.
    act.after = room.lastEvent;
    act.kind = room.stage == RoomStage::Throw ? Act::Kind::Throw : Act::Kind::Move;
    if (act.kind == Act::Kind::Move) act.token = room.match.turn.movable[0];
    const ActOutcome outcome = room.Act(seat, act, now);
    EXPECT_EQ(outcome.refused, "");
    Append(events, outcome.events);
  }
  return events;
}

// Keeps the events from hosting onwards beside the room, because a replay needs the history from
// number 1 and the Started event in it.
struct Lobby {
  Room room;
  std::vector<Event> events;
};

// Hosts, fills each Friend seat and starts, failing the test if a step is refused. The history
// then holds the lobby event, one Joined for each friend and Started, so one friend gives three
// events.
Lobby StartedRoom(std::array<SeatKind, 4> seats, int seed, std::int64_t now, int level = 0) {
  Lobby lobby;
  lobby.room = Room::Host("ACD346", Host(seats, level), SeedOf(seed), kHash, 30, now, lobby.events);
  for (int seat = 0; seat < 4; ++seat) {
    if (seats[seat] != SeatKind::Friend) continue;
    // The last letter differs by seat. With one key for all, the second join would count as a
    // repeat and get the first seat again.
    const JoinOutcome joined =
        lobby.room.Join("Bob", "U" + std::string(54, 'B') + char('A' + seat));
    EXPECT_EQ(joined.error, "");
    Append(lobby.events, joined.events);
  }
  // Seat -1 marks an act of the host as host, not as a player. Start and Close come this way.
  const ActOutcome started =
      lobby.room.Act(-1, Act{Act::Kind::Start, -1, lobby.room.lastEvent}, now);
  EXPECT_EQ(started.refused, "");
  Append(lobby.events, started.events);
  return lobby;
}

// A device's view: applies the events with the rules core alone, in order, and checks that
// each throw and move is one the rules allow for the seat whose turn it is.
void ReplayAsADevice(const std::vector<Event>& events) {
  // Position, seats in play, turn and face are rebuilt from the events and never read from the
  // room. A failed ASSERT leaves this helper but not the test that called it.
  rules::Position position;
  rules::SeatsInPlay inPlay;
  int seat = -1;
  int face = 0;
  std::int64_t n = 0;
  bool won = false;
  for (const Event& event : events) {
    ASSERT_EQ(event.n, ++n) << "numbered without gaps";
    if (event.kind != Event::Kind::Won) {
      ASSERT_FALSE(won) << "nothing after the win";
    }
    switch (event.kind) {
      case Event::Kind::Started:
        for (int s = 0; s < 4; ++s) {
          if (event.kinds[s] != SeatKind::Empty) inPlay.Add(s);
        }
        seat = event.first;
        break;
      case Event::Kind::Thrown: {
        ASSERT_EQ(event.seat, seat);
        face = event.face;
        ASSERT_EQ(testing::MovableProblem(position, seat, face, event.movable), "");
        // Without a movable token the turn passes, except after a 6, when the same seat throws
        // again. With a movable token the turn waits for the Moved event.
        if (event.movable.empty() && face != 6) seat = inPlay.After(seat);
        break;
      }
      case Event::Kind::Moved: {
        ASSERT_EQ(event.seat, seat);
        ASSERT_TRUE(position.LegalMoves(seat, face).Contains(event.token));
        const rules::MoveResult result = position.Apply(seat, event.token, face);
        // Set by the move that wins, before the Won event arrives. From here on, the check at the
        // top of the loop lets nothing but Won through.
        if (result.won) won = true;
        if (!result.won && !result.extraThrow) seat = inPlay.After(seat);
        break;
      }
      case Event::Kind::Won:
        ASSERT_TRUE(won);
        ASSERT_EQ(position.FinishedCount(event.seat), 4);
        break;
      // Joins, timeouts and changes between person and computer alter neither the position nor
      // whose turn it is.
      default:
        break;
    }
  }
  EXPECT_TRUE(won);
}

TEST(Room, PlaysAWholeMatchThatADeviceReplaysWithTheRulesCore) {
  std::int64_t now = 1000;
  Lobby lobby = StartedRoom(
      {SeatKind::Person, SeatKind::Friend, SeatKind::Computer, SeatKind::Empty}, 1, now);
  ASSERT_EQ(lobby.events.size(), 3U);
  EXPECT_EQ(lobby.events[1].kind, Event::Kind::Joined);
  const Event& started = lobby.events[2];
  // The Friend seat turns into a Person once Bob has joined it, so Started lists no friend here.
  EXPECT_EQ(started.kinds, (rules::PerSeat<SeatKind>{SeatKind::Person, SeatKind::Person,
                                                     SeatKind::Computer, SeatKind::Empty}));
  EXPECT_EQ(started.names[1], "Bob");
  EXPECT_EQ(started.seedHash, kHash);
  std::vector<Event> events = lobby.events;
  Append(events, Play(lobby.room, now, true));
  ASSERT_EQ(lobby.room.phase, RoomPhase::Won);
  EXPECT_EQ(events.back().kind, Event::Kind::Won);
  // The seed comes out with the win, and with it the replay below can check the throws.
  EXPECT_EQ(events.back().seed, lobby.room.seed);
  ReplayAsADevice(events);
  EXPECT_EQ(testing::ReplayProblem(events), "");
  for (Event& event : events) {
    if (event.kind != Event::Kind::Thrown || event.face == 6) continue;
    // Turns 1 to 4 into the next face and 5 into 1, so the result is always a different, valid
    // face. Sixes are skipped above, and one changed throw is enough for the replay to object.
    event.face = event.face % 5 + 1;
    break;
  }
  EXPECT_NE(testing::ReplayProblem(events), "") << "a face the seed did not give";
}

TEST(Room, SameSeedAndActsGiveTheSameEventsAndAnotherSeedOthers) {
  // Each run has its own clock starting at 5000, so nothing but the seed can make two runs differ.
  const auto run = [](int seed) {
    std::int64_t now = 5000;
    Lobby lobby = StartedRoom(
        {SeatKind::Person, SeatKind::Computer, SeatKind::Computer, SeatKind::Person}, seed, now, 2);
    return Play(lobby.room, now, true);
  };
  const std::vector<Event> once = run(7);
  EXPECT_EQ(once, run(7));
  EXPECT_NE(once, run(8));
}

TEST(Room, ComputerIsPacedAsALocalMatch) {
  std::int64_t now = 0;
  Lobby lobby =
      StartedRoom({SeatKind::Person, SeatKind::Computer, SeatKind::Empty, SeatKind::Empty}, 3, now);
  Room& room = lobby.room;
  // The person throws until the computer's turn comes.
  while (room.match.Seat() == 0) {
    Act act{room.stage == RoomStage::Throw ? Act::Kind::Throw : Act::Kind::Move, -1,
            room.lastEvent};
    if (act.kind == Act::Kind::Move) act.token = room.match.turn.movable[0];
    ASSERT_EQ(room.Act(0, act, now).refused, "");
    // The person's timer runs for 30000 ms, so this is the moment the next throw or move began.
    // Once the computer has the turn, dueAt is its own deadline and now is left alone.
    if (room.match.Seat() == 0) now = room.dueAt - 30000;
  }
  // Works back from the deadline of the computer's throw to the start of its turn, from which the
  // later times are counted.
  const std::int64_t turnBegins = room.dueAt - kComputerThrowMs;
  EXPECT_TRUE(room.Advance(room.dueAt - 1).empty());
  const std::vector<Event> thrown = room.Advance(room.dueAt);
  ASSERT_EQ(thrown.size(), 1U);
  EXPECT_EQ(thrown[0].seat, 1);
  // With nothing to move there is no move to time, and dueAt belongs to whatever comes next.
  if (thrown[0].movable.empty()) return;
  // The computer's move waits for its throw, then for the dice to be shown, then for its own
  // pause, all added to the start of the turn.
  EXPECT_EQ(room.dueAt, turnBegins + kComputerThrowMs + kDiceShowMs + kComputerMoveMs);
}

TEST(Room, AbsentPersonIsPlayedByTheComputerAndHandedOverAfterThreeThrows) {
  std::int64_t now = 0;
  Lobby lobby =
      StartedRoom({SeatKind::Person, SeatKind::Computer, SeatKind::Empty, SeatKind::Empty}, 4, now);
  Room& room = lobby.room;
  EXPECT_EQ(room.dueAt, 30000) << "the turn timer from the start";
  std::vector<Event> events = room.Advance(29999);
  EXPECT_TRUE(events.empty());
  // At the deadline itself one call gives both the timeout and the computer's throw for the
  // person; one millisecond earlier there was neither.
  events = room.Advance(30000);
  ASSERT_GE(events.size(), 2U);
  EXPECT_EQ(events[0].kind, Event::Kind::TimedOut);
  EXPECT_EQ(events[1].kind, Event::Kind::Thrown);
  now = 30000;
  // The people stay idle, and 60000 steps allow 3000 seconds, by which the match must be won.
  std::vector<Event> later = Play(room, now, false, 60000);
  Append(events, later);
  int timedOut = 0;
  int handed = 0;
  std::size_t handedAt = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].kind == Event::Kind::TimedOut) ++timedOut;
    if (events[i].kind == Event::Kind::ToComputer) {
      ++handed;
      handedAt = i;
    }
  }
  EXPECT_EQ(handed, 1);
  // The first timeout came from the Advance at 30000 and is counted too. The third is followed
  // directly by ToComputer.
  EXPECT_EQ(timedOut, 3) << "no more timeouts once the computer has the seat";
  EXPECT_EQ(events[handedAt - 1].kind, Event::Kind::TimedOut);
  EXPECT_EQ(room.phase, RoomPhase::Won) << "nobody waits for the absent person";
  std::vector<Event> whole = lobby.events;
  Append(whole, events);
  EXPECT_EQ(testing::ReplayProblem(whole), "") << "the computer's turns for the person too";
}

TEST(Room, PersonTakesTheSeatBackWithAnyAct) {
  std::int64_t now = 0;
  Lobby lobby =
      StartedRoom({SeatKind::Person, SeatKind::Computer, SeatKind::Empty, SeatKind::Empty}, 5, now);
  Room& room = lobby.room;
  while (!room.seats[0].handedOver) {
    // Jumps from one deadline to the next, so the missed turns pass without small steps.
    now = room.dueAt;
    (void)room.Advance(now);
  }
  // Back is accepted although 0 is long out of date, so a person who has missed events can still
  // return.
  const ActOutcome back = room.Act(0, Act{Act::Kind::Back, -1, 0}, now);
  ASSERT_EQ(back.events.size(), 1U);
  EXPECT_EQ(back.events[0].kind, Event::Kind::BackToPerson);
  EXPECT_FALSE(room.seats[0].handedOver);
  EXPECT_NE(room.Act(0, Act{Act::Kind::Back, -1, room.lastEvent}, now).refused, "")
      << "nothing to take back twice";
}

TEST(Room, RefusesStaleWrongSeatIllegalAndOutOfTurnActsAndChangesNothing) {
  std::int64_t now = 0;
  Lobby lobby =
      StartedRoom({SeatKind::Person, SeatKind::Friend, SeatKind::Empty, SeatKind::Empty}, 6, now);
  Room& room = lobby.room;
  // A full copy, compared after each refusal, so even a changed deadline or counter would show.
  const Room before = room;
  const std::int64_t last = room.lastEvent;
  struct Case {
    int seat;
    Act act;
  };
  // In order: a stale number, a number that has not been reached, a seat whose turn it is not, a
  // move before the throw, an empty seat, and a start of a match already under way. Apart from the
  // first two, the number is right, so the refusal must come from the act or the seat.
  for (const Case& c :
       {Case{0, Act{Act::Kind::Throw, -1, last - 1}}, Case{0, Act{Act::Kind::Throw, -1, last + 1}},
        Case{1, Act{Act::Kind::Throw, -1, last}}, Case{0, Act{Act::Kind::Move, 0, last}},
        Case{2, Act{Act::Kind::Throw, -1, last}}, Case{-1, Act{Act::Kind::Start, -1, last}}}) {
    const ActOutcome outcome = room.Act(c.seat, c.act, now);
    EXPECT_NE(outcome.refused, "") << c.seat;
    EXPECT_TRUE(outcome.events.empty());
    EXPECT_EQ(room, before);
  }
  ASSERT_EQ(room.Act(0, Act{Act::Kind::Throw, -1, last}, now).refused, "");
  if (room.stage == RoomStage::Move) {
    // Finds the lowest token that may not move: with 0 and 1 movable it stops at 2. If all four
    // can move it reaches 4, and there is no illegal token to try.
    int illegal = 0;
    while (room.match.turn.movable.Contains(illegal)) ++illegal;
    if (illegal < 4) {
      EXPECT_NE(room.Act(0, Act{Act::Kind::Move, illegal, room.lastEvent}, now).refused, "");
    }
    EXPECT_NE(room.Act(0, Act{Act::Kind::Throw, -1, room.lastEvent}, now).refused, "");
  }
}

TEST(Room, LobbyJoinsTheFirstOpenFriendSeatOnceThenIsFull) {
  std::vector<Event> events;
  Room room = Room::Host(
      "ACD346", Host({SeatKind::Person, SeatKind::Friend, SeatKind::Friend, SeatKind::Computer}),
      SeedOf(1), kHash, 30, 0, events);
  const std::string bob = "U" + std::string(55, 'B');
  const std::string cy = "U" + std::string(55, 'C');
  const JoinOutcome first = room.Join("Bob", bob);
  EXPECT_EQ(first.deviceId, "d1");
  EXPECT_EQ(first.seats, std::vector<int>{1});
  // A device is known by its key, so a join sent again, for example after a lost reply, takes no
  // second seat and makes no event.
  const JoinOutcome again = room.Join("Bob", bob);
  EXPECT_EQ(again.deviceId, "d1") << "a repeated join gets the same seat";
  EXPECT_TRUE(again.events.empty());
  EXPECT_EQ(room.Join("Cy", cy).seats, std::vector<int>{2});
  EXPECT_EQ(room.Join("Dee", "U" + std::string(55, 'D')).error, kRoomFull);
  // The lobby event and two joins make 3; the repeated and the refused join added nothing.
  EXPECT_EQ(room.lastEvent, 3);
  (void)room.Act(-1, Act{Act::Kind::Start, -1, 3}, 0);
  // The room is still full, but once it has started that is the reason given to a new device. A
  // device that already has a seat gets it again.
  EXPECT_EQ(room.Join("Eve", "U" + std::string(55, 'E')).error, kStarted);
  EXPECT_EQ(room.Join("Cy", cy).seats, std::vector<int>{2}) << "after the start too";
}

TEST(Room, HostClosesTheRoomWhateverItSawLast) {
  std::int64_t now = 0;
  Lobby lobby =
      StartedRoom({SeatKind::Person, SeatKind::Computer, SeatKind::Empty, SeatKind::Empty}, 2, now);
  // Close is accepted with the number 0, unlike a throw or a move, so a host who has missed events
  // can still end the room.
  const ActOutcome closed = lobby.room.Act(-1, Act{Act::Kind::Close, -1, 0}, now);
  ASSERT_EQ(closed.events.size(), 1U);
  EXPECT_EQ(closed.events[0].reason, kHostLeft);
  EXPECT_TRUE(lobby.room.Advance(now + 100000).empty());
  EXPECT_NE(lobby.room.Act(-1, Act{Act::Kind::Close, -1, 0}, now).refused, "");
}

TEST(RoomSnapshot, ComesBackEqualAtEveryStepAndPlaysOnTheSame) {
  std::int64_t now = 0;
  Lobby lobby = StartedRoom(
      {SeatKind::Person, SeatKind::Friend, SeatKind::Computer, SeatKind::Computer}, 9, now, 1);
  Room& room = lobby.room;
  int checked = 0;
  while (room.phase == RoomPhase::Playing) {
    // Taken every ten steps, half a second of play, so snapshots fall between a throw and its move
    // and in other waits as well. The name and time are the lease, which DecodeRoomWatch reads
    // from the same text.
    RoomSnapshot snapshot{room, {"referee-a", now + 5000}, {}};
    const std::optional<RoomSnapshot> back = DecodeRoomSnapshot(Encode(snapshot));
    ASSERT_TRUE(back) << Encode(snapshot);
    ASSERT_EQ(*back, snapshot);
    const std::optional<RoomWatch> watch = DecodeRoomWatch(Encode(snapshot));
    ASSERT_TRUE(watch);
    EXPECT_EQ(watch->lease.owner, "referee-a");
    // Copies with clocks of their own play 40 steps ahead, so the comparison does not disturb the
    // room and time that the loop goes on with.
    Room copy = back->room;
    std::int64_t copyNow = now;
    std::int64_t originalNow = now;
    Room original = room;
    EXPECT_EQ(Play(copy, copyNow, true, 40), Play(original, originalNow, true, 40));
    ++checked;
    Play(room, now, true, 10);
  }
  // Guards against a match that ends so early that hardly any snapshot was compared.
  EXPECT_GT(checked, 20);
}

TEST(RoomSnapshot, RefusesAnIllegalHistoryOrABrokenField) {
  std::int64_t now = 0;
  Lobby lobby =
      StartedRoom({SeatKind::Person, SeatKind::Computer, SeatKind::Empty, SeatKind::Empty}, 9, now);
  Play(lobby.room, now, true, 400);
  const std::string good = Encode(RoomSnapshot{lobby.room, {"a", 1}, {}});
  ASSERT_TRUE(DecodeRoomSnapshot(good));
  // Replaces the first occurrence in a good snapshot and tells whether the result still decodes.
  // When the text to replace is absent it returns true, so the caller's EXPECT_FALSE fails instead
  // of passing for nothing.
  const auto broken = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << good;
    if (at == std::string::npos) return true;
    text.replace(at, from.size(), to);
    return DecodeRoomSnapshot(text).has_value();
  };
  // The 9 is the length of the key, colon and opening quote, so this is the first character of the
  // move text. A quote there would mean an empty history with nothing to spoil.
  const std::size_t moves = good.find("\"moves\":\"") + 9;
  ASSERT_NE(good[moves], '"') << "moves were made";
  // A move by a seat not in play, and one of a token by a face that cannot move it.
  EXPECT_FALSE(broken(good.substr(moves - 9, 10), "\"moves\":\"3"));
  // Keeps the first two characters of the first move and makes its third, the face, a 1.
  EXPECT_FALSE(broken(good.substr(moves - 9, 12), good.substr(moves - 9, 11) + "1"));
  EXPECT_FALSE(broken("\"code\":\"ACD346\"", "\"code\":\"ACD340\""));
  EXPECT_FALSE(broken("\"phase\":\"playing\"", "\"phase\":\"dancing\""));
  EXPECT_FALSE(broken("\"turnSeconds\":30", "\"turnSeconds\":0"));
  EXPECT_FALSE(DecodeRoomSnapshot(good.substr(0, good.size() - 1)));
}

}  // namespace
}  // namespace homeward::net

namespace homeward::net {
namespace {

TEST(Room, LobbyNeverStartedClosesAfterAnHour) {
  std::vector<Event> events;
  Room room = Room::Host(
      "ACD346", Host({SeatKind::Person, SeatKind::Friend, SeatKind::Empty, SeatKind::Empty}),
      SeedOf(1), kHash, 30, 1000, events);
  // The lifetime counts from the hosting at 1000, and the deadline itself already closes the room.
  EXPECT_TRUE(room.Advance(1000 + kLobbyLifetime - 1).empty());
  const std::vector<Event> closed = room.Advance(1000 + kLobbyLifetime);
  ASSERT_EQ(closed.size(), 1U);
  EXPECT_EQ(closed[0].kind, Event::Kind::Closed);
  // The lobby event was number 1 and nobody joined, so closing is number 2.
  EXPECT_EQ(closed[0].n, 2);
  EXPECT_FALSE(room.Live());
  EXPECT_TRUE(room.Advance(1000 + 2 * kLobbyLifetime).empty());
}

}  // namespace
}  // namespace homeward::net

namespace homeward::net {
namespace {

TEST(RoomMatch, CapturedTokenMovesAgainOnlyWhenTheScreensShowItBackInItsYard) {
  RoomMatch match;
  // Set up by hand as after a throw: seat 0 stands on 10 with a 2 to move, which lands on 12,
  // where the token of seat 1 stands.
  match.turn.position.Put(0, 0, rules::TokenState::OnTrack(10, 8, true));
  match.turn.position.Put(1, 0, rules::TokenState::OnTrack(12, 23, true));
  match.turn.seat = 0;
  match.turn.dice = 2;
  match.turn.phase = rules::TurnPhase::Move;
  match.turn.movable.Add(0);
  const rules::MoveOutcome moved = match.Move(0, 5000);
  ASSERT_TRUE(moved.accepted);
  ASSERT_EQ(moved.result.capturedSeat, 1);
  ASSERT_EQ(match.returns.size(), 1U);
  // The return is counted from the move at 5000 and takes 2360 ms for a move of 2, so the token is
  // back at 7360.
  const std::int64_t back = 5000 + BackInYardMs(2);
  EXPECT_EQ(match.returns[0], (RoomMatch::Return{1, 0, back}));
  EXPECT_EQ(BackInYardMs(2), 2360) << "0.86 s to show the capture, 1.5 s to the yard";
  // At 7359 the token still counts as returning and may not move; at 7360 it is released and its
  // entry leaves the list.
  match.BringBack(back - 1);
  EXPECT_TRUE(match.turn.returning[1].Contains(0));
  match.BringBack(back);
  EXPECT_FALSE(match.turn.returning[1].Contains(0));
  EXPECT_TRUE(match.returns.empty());
}

}  // namespace
}  // namespace homeward::net
