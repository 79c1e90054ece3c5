#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "net/room_messages.h"
#include "net/transport.h"
#include "rules/position.h"
#include "rules/turns.h"

namespace homeward::testing {

// A device played by a script, for the tests and the benchmark of online rooms: it follows a
// room's events with the rules core as the game does (strictly in order, dropping any it has,
// catching up by a sync after a gap or a reconnect), checks each against the rules, and while
// it plays, throws and moves its first movable token as soon as one of its seats may.
class ScriptedDevice {
 public:
  ScriptedDevice(net::Transport& transport, std::string code, std::string deviceId,
                 std::vector<int> seats, std::function<double()> clock);

  // Subscribes the room's events and asks for every event so far.
  void Start();
  // Polls the transport and acts when it may.
  void Poll();
  // Whether the device's people act (an absent person does not).
  void SetPlaying(bool playing) { playing_ = playing; }
  // How long its people think before they act, in seconds from the last event (0: at once).
  void SetThinkTime(double seconds) { thinkTime_ = seconds; }
  // Asks for a seat handed to the computer back.
  void SendBack(int seat);

  [[nodiscard]] std::int64_t Applied() const { return applied_; }
  [[nodiscard]] const std::vector<net::Event>& Events() const { return events_; }
  [[nodiscard]] int Duplicates() const { return duplicates_; }
  [[nodiscard]] int Gaps() const { return gaps_; }
  // What did not agree with the rules core, "" while all did.
  [[nodiscard]] const std::string& Problem() const { return problem_; }
  [[nodiscard]] bool Ended() const { return winner_ >= 0 || closed_; }
  [[nodiscard]] int Winner() const { return winner_; }
  [[nodiscard]] const rules::Position& Board() const { return position_; }
  [[nodiscard]] int ActsSent() const { return actsSent_; }
  // Seconds from each act sent to the event that answered it.
  [[nodiscard]] const std::vector<double>& RoundTrips() const { return roundTrips_; }

 private:
  void OnEvent(std::string_view payload);
  void Apply(const net::Event& event);
  void Sync();
  void MaybeAct();
  void Fail(const std::string& what);

  net::Transport& transport_;
  std::string code_;
  std::string deviceId_;
  std::vector<int> seats_;
  std::function<double()> clock_;
  bool playing_ = true;
  double thinkTime_ = 0;
  double lastActAt_ = -1e9;
  double lastEventAt_ = -1e9;
  double sentAt_ = -1;

  std::int64_t applied_ = 0;
  std::vector<net::Event> events_;
  bool syncing_ = false;
  bool behind_ = false;  // a gap was seen and not yet filled
  bool wasConnected_ = false;
  int duplicates_ = 0;
  int gaps_ = 0;
  std::string problem_;
  int actsSent_ = 0;
  std::int64_t actedAfter_ = -1;
  std::vector<double> roundTrips_;

  bool started_ = false;
  rules::Position position_;
  rules::SeatsInPlay inPlay_;
  int seat_ = -1;
  bool awaitingMove_ = false;
  int face_ = 0;
  rules::TokenList movable_;
  bool computerThisThrow_ = false;
  std::set<int> handed_;
  int winner_ = -1;
  bool closed_ = false;
};

}  // namespace homeward::testing
