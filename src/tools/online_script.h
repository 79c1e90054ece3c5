#pragma once

#include <functional>
#include <string_view>

#include "net/room_client.h"
#include "platform/headless/script_runner.h"

namespace homeward {

// The headless driver's actions for online rooms, played through the online screen as a person
// taps it:
//   {"host": {"seats": ["person", "friend", "computer", "empty"]}}  hosts a room; once it exists
//       the trace has {"kind": "room", "code": "..."}
//   {"join": "CODE"} or {"join": {"code": "CODE", "name": "Bob"}}  joins one; the trace then has
//       {"kind": "joined", "code": "...", "seats": [...]}
//   {"start": true} or {"start": {"seconds": S}}  the host starts once every friend's seat is
//       taken (or after S seconds, 60 unless told: open seats then go to the computer)
//   {"autoplay": true}  from now on this device's people throw and take their first movable
//       token as soon as they may, on every frame
//   {"until": {"event": "won", "seconds": S}}  runs until the room's match is won, failing the
//       script when S seconds of real time pass first or the room closes
// Frames advance the game's time; the network's waits are real time. While the board has
// something to show the driver runs frames at once (the game's time running ahead of the
// room's), and while it waits on the room it sleeps until something arrives or a timer of the
// room client's is due, never spinning. Owned by the driver's main for the whole run.
class OnlineScriptActions final : public ScriptActions {
 public:
  // `waitForNetwork(seconds)` returns when something arrived for the room client, or after
  // that long at most.
  OnlineScriptActions(net::RoomClient& room, std::function<void(double)> waitForNetwork);

  [[nodiscard]] bool Knows(std::string_view action) const override;
  void Run(HeadlessSession& session, const ScriptLine& line) override;

 private:
  void OpenOnlineScreen(HeadlessSession& session, const ScriptLine& line);
  // Runs frames until `done`, or fails the line with `what` after `seconds` of real time.
  template <class Done>
  void RunUntil(HeadlessSession& session, const ScriptLine& line, double seconds, Done done,
                std::string_view what);
  void FailOnProblem(const ScriptLine& line) const;

  net::RoomClient& room_;
  std::function<void(double)> waitForNetwork_;
  bool autoplay_ = false;
};

}  // namespace homeward
