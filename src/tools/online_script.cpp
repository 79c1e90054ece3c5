/*
 * Drives online rooms from script lines by working the online screen and stepping headless frames
 * until the room or the match reaches the wanted state. Run picks the action; apart from autoplay,
 * which just sets a hook, the actions hand a condition to RunUntil, which runs frames, waits for
 * the network when the board is idle, and turns a timeout into a ScriptError. The conditions call
 * FailOnProblem first, so a failed room ends the wait at once. The start action needs a room that
 * this device hosts, and until needs an online match to reach its end.
 */
#include "tools/online_script.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "match/game.h"
#include "platform/headless/headless_session.h"
#include "screens/online_menu.h"
#include "tools/room_autoplay.h"

namespace homeward {

namespace {

using Clock = std::chrono::steady_clock;

// How far the game's time may run ahead of real time while the board has something to show. The
// board waits on the room after each event, and the room answers in milliseconds, so a whole
// match's waits run ahead; the bound only keeps a board that never stops asking for frames from
// spinning for ever.
constexpr double kMostLead = 600.0;
// The longest sleep while the board waits: a timer of the room client's may be due meanwhile.
constexpr double kIdleWait = 0.05;
// How long a room's lobby may take to answer, and a started match to open.
constexpr double kLobbySeconds = 30.0;
constexpr double kStartSeconds = 15.0;
// Counted from the last press of the start button. It leaves time for about four more presses
// (after 3, 6, 9 and 12 s) before kStartSeconds runs out.
constexpr double kStartAgainSeconds = 3.0;
constexpr double kFriendsSeconds = 60.0;

const char* ProblemName(net::RoomProblem problem) {
  switch (problem) {
    case net::RoomProblem::None:
      return "none";
    case net::RoomProblem::NotConfigured:
      return "no server is configured (--server and --online-config, or the store's settings)";
    case net::RoomProblem::NoServer:
      return "no server answered";
    case net::RoomProblem::UnknownCode:
      return "unknown code";
    case net::RoomProblem::RoomFull:
      return "the room is full";
    case net::RoomProblem::Started:
      return "the room's match has begun";
    case net::RoomProblem::Refused:
      return "the request was refused";
    case net::RoomProblem::RoomOver:
      return "the room has ended";
    case net::RoomProblem::HostLeft:
      return "the host left";
  }
  return "?";
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A missing key gives `otherwise`, but a key with a bad value gives nullopt, so the caller can
// refuse the line instead of running with a default. Accepted are numbers above 0 and up to 86400
// (a day): 0.5 passes, 0 and "5" do not.
std::optional<double> SecondsOf(const nlohmann::ordered_json& object, const char* key,
                                double otherwise) {
  if (!object.contains(key)) return otherwise;
  const nlohmann::ordered_json& value = object[key];
  if (!value.is_number()) return std::nullopt;
  const double seconds = value.get<double>();
  // NaN makes both comparisons false, so isfinite has to catch it.
  if (!std::isfinite(seconds) || seconds <= 0 || seconds > 24 * 3600) return std::nullopt;
  return seconds;
}

OnlineMenu* FindMenu(HeadlessSession& session) {
  return dynamic_cast<OnlineMenu*>(session.engine().FindBehaviour(OnlineMenu::kTypeName));
}

Game* FindGame(HeadlessSession& session) {
  return dynamic_cast<Game*>(session.engine().FindBehaviour(Game::kTypeName));
}

}  // namespace

OnlineScriptActions::OnlineScriptActions(net::RoomClient& room,
                                         std::function<void(double)> waitForNetwork)
    : room_(room), waitForNetwork_(std::move(waitForNetwork)) {}

// Has to name the same actions as Run, which treats whatever its branches do not match as until.
bool OnlineScriptActions::Knows(std::string_view action) const {
  return action == "host" || action == "join" || action == "start" || action == "autoplay" ||
         action == "until";
}

// Over without a problem passes: until waits for just that state once the match is won, and it
// calls this before looking at the stage.
void OnlineScriptActions::FailOnProblem(const ScriptLine& line) const {
  if (room_.CurrentStage() == net::RoomClient::Stage::Over &&
      room_.Problem() != net::RoomProblem::None) {
    throw ScriptError(line.number, std::string("the room failed: ") + ProblemName(room_.Problem()));
  }
}

template <class Done>
void OnlineScriptActions::RunUntil(HeadlessSession& session, const ScriptLine& line, double seconds,
                                   Done done, std::string_view what) {
  const Clock::time_point start = Clock::now();
  double stepped = 0;
  while (!done()) {
    const double real = SecondsSince(start);
    if (real > seconds) {
      throw ScriptError(line.number, std::string(what) + " within " +
                                         std::to_string(static_cast<int>(seconds)) + " s");
    }
    if (session.engine().QuitRequested()) throw ScriptError(line.number, "the game quit");
    session.RunFrames(1);
    stepped += session.FrameTime();
    // The board has something to show: on at once, while its lead on real time allows. While
    // the room client waits on something of its own (an answer, a connection), the driver waits
    // with it, in real time.
    const bool busy = room_.Next() != nullptr ||
                      (session.engine().SecondsToNextDeadline() && !room_.SecondsToNextCheck());
    // Frames follow one another without a wait while the lead is below the bound: with 200 s
    // stepped in 10 s of real time the lead is 190 s, so the loop goes on. Without the bound, a
    // board that stayed busy would never reach the network wait below.
    if (busy && stepped - real < kMostLead) continue;
    // Still busy here means that the lead is used up, so waiting one frame's length holds the game
    // near real time. A timer of the room client's that is due sooner shortens either wait: with a
    // check in 0.01 s an idle board sleeps 0.01 s, not 0.05.
    double wait = busy ? session.FrameTime() : kIdleWait;
    if (const std::optional<double> check = room_.SecondsToNextCheck()) {
      wait = std::min(wait, *check);
    }
    waitForNetwork_(wait);
  }
}

void OnlineScriptActions::OpenOnlineScreen(HeadlessSession& session, const ScriptLine& line) {
  Engine& engine = session.engine();
  if (engine.CurrentScreen() != engine.ScreenIndex("online")) {
    engine.LoadScreen("online");
    // Loaded at the end of one frame, started at the beginning of the next.
    session.RunFrames(2);
  }
  if (FindMenu(session) == nullptr)
    throw ScriptError(line.number, "the online screen did not open");
}

// Reads just the first member of the action object, its key as the name and its value as the
// argument, so the object must not be empty.
void OnlineScriptActions::Run(HeadlessSession& session, const ScriptLine& line) {
  const std::string action = line.action.begin().key();
  const nlohmann::ordered_json& value = line.action.begin().value();
  if (action == "autoplay") {
    if (!value.is_boolean()) throw ScriptError(line.number, "autoplay takes true or false");
    autoplay_ = value.get<bool>();
    // The hook stays set when autoplay is turned off and reads autoplay_ before each frame, so a
    // later line can switch it. It holds this object and the session by address, so both must
    // outlive the frames run with it.
    session.SetBeforeFrame([this, &session] {
      if (autoplay_) AutoplayRoomSeats(session.engine());
    });
    return;
  }
  if (action == "host") {
    const char* usage = "host takes {\"seats\": [four of person, friend, computer, empty]}";
    if (!value.is_object() || !value.contains("seats") || !value["seats"].is_array() ||
        value["seats"].size() != rules::kSeats) {
      throw ScriptError(line.number, usage);
    }
    rules::PerSeat<net::SeatKind> seats{};
    int people = 0;
    int playing = 0;
    for (int seat = 0; seat < rules::kSeats; ++seat) {
      const nlohmann::ordered_json& kind = value["seats"][static_cast<std::size_t>(seat)];
      // A kind that is not a string becomes nullopt and gets the usage message, where
      // get<std::string>() would throw the JSON library's own error without the line number.
      const std::optional<net::SeatKind> parsed =
          kind.is_string() ? net::SeatKindFromName(kind.get<std::string>()) : std::nullopt;
      if (!parsed) throw ScriptError(line.number, usage);
      seats[seat] = *parsed;
      people += *parsed == net::SeatKind::Person ? 1 : 0;
      playing += *parsed != net::SeatKind::Empty ? 1 : 0;
    }
    // A friend's seat counts as in play though nobody has taken it yet: person, friend, empty,
    // empty gives people 1 and playing 2 and passes, while person with three empty seats gives
    // playing 1 and fails.
    if (people < 1 || playing < 2) {
      throw ScriptError(line.number, "a room needs a person here and at least two seats in play");
    }
    OpenOnlineScreen(session, line);
    FindMenu(session)->Host(seats);
    RunUntil(
        session, line, kLobbySeconds,
        [&] {
          FailOnProblem(line);
          return room_.CurrentStage() == net::RoomClient::Stage::InRoom && !room_.Code().empty() &&
                 !room_.LobbySeats().empty();
        },
        "the room was not made");
    session.engine().Trace("room", {{"code", room_.Code()}});
    return;
  }
  if (action == "join") {
    std::string code;
    std::string name;
    if (value.is_string()) {
      code = value.get<std::string>();
    } else if (value.is_object() && value.contains("code") && value["code"].is_string() &&
               (!value.contains("name") || value["name"].is_string())) {
      code = value["code"].get<std::string>();
      if (value.contains("name")) name = value["name"].get<std::string>();
    } else {
      throw ScriptError(line.number, "join takes a code, or {\"code\": CODE, \"name\": NAME}");
    }
    OpenOnlineScreen(session, line);
    FindMenu(session)->Join(code, name);
    RunUntil(
        session, line, kLobbySeconds,
        [&] {
          FailOnProblem(line);
          return room_.CurrentStage() == net::RoomClient::Stage::InRoom &&
                 !room_.LobbySeats().empty() && room_.CaughtUp();
        },
        "the room was not joined");
    session.engine().Trace("joined", {{"code", room_.Code()}, {"seats", room_.Seats()}});
    return;
  }
  if (action == "start") {
    const std::optional<double> friends = value == true ? std::optional<double>(kFriendsSeconds)
                                          : value.is_object()
                                              ? SecondsOf(value, "seconds", kFriendsSeconds)
                                              : std::nullopt;
    if (!friends) throw ScriptError(line.number, "start takes true or {\"seconds\": S}");
    if (room_.CurrentStage() != net::RoomClient::Stage::InRoom || !room_.IsHost()) {
      throw ScriptError(line.number, "only the host of a room starts it");
    }
    // The friends' seats fill up, or the time for them runs out: open seats are the computer's.
    const Clock::time_point waitingSince = Clock::now();
    try {
      RunUntil(
          session, line, *friends,
          [&] {
            FailOnProblem(line);
            return std::none_of(room_.LobbySeats().begin(), room_.LobbySeats().end(),
                                [](const net::LobbySeat& seat) {
                                  return seat.kind == net::SeatKind::Friend && seat.device.empty();
                                });
          },
          "the friends did not come");
    } catch (const ScriptError&) {
      // Running out of time is no failure here, so that error is dropped. A room problem is thrown
      // again by FailOnProblem, and an error before the time is up, such as the game quitting
      // after 20 of 60 s, is passed on. waitingSince is taken before RunUntil starts its own
      // clock, so a timeout there has passed *friends here too.
      FailOnProblem(line);
      if (SecondsSince(waitingSince) < *friends) throw;
    }
    Clock::time_point pressed = Clock::now();
    if (OnlineMenu* menu = FindMenu(session)) menu->StartButton();
    RunUntil(
        session, line, kStartSeconds,
        [&] {
          FailOnProblem(line);
          // A start that met a join is refused: the host sees the friend and starts again.
          if (!room_.StartedEvent() && SecondsSince(pressed) > kStartAgainSeconds) {
            // Restarts the count, so presses stay more than 3 s apart instead of coming with each
            // frame.
            pressed = Clock::now();
            if (OnlineMenu* menu = FindMenu(session)) menu->StartButton();
          }
          const Game* game = FindGame(session);
          return game != nullptr && game->Online();
        },
        "the match did not start");
    return;
  }
  // until
  const char* usage = "until takes {\"event\": \"won\", \"seconds\": S}";
  if (!value.is_object() || !value.contains("event") || value["event"] != "won") {
    throw ScriptError(line.number, usage);
  }
  const std::optional<double> seconds = SecondsOf(value, "seconds", 600.0);
  if (!seconds) throw ScriptError(line.number, usage);
  RunUntil(
      session, line, *seconds,
      [&] {
        FailOnProblem(line);
        const Game* game = FindGame(session);
        // Neither the board's finish nor the room's end is enough alone: the wait ends once both
        // have come.
        return game != nullptr && game->Online() && game->IsFinished() &&
               room_.CurrentStage() == net::RoomClient::Stage::Over;
      },
      "the match was not won");
}

}  // namespace homeward
