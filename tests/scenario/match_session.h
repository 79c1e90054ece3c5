#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/core.h"
#include "match/game.h"
#include "match/token_button.h"
#include "persistence/settings_keys.h"
#include "support/test_session.h"

namespace homeward::testing {

// A frame time that does not divide the game's waits, so that a time off by one frame shows.
inline constexpr double kFrame = 1.0 / 60.0;

using Roster = std::array<int, Game::numberOfPlayers>;

// The match screen on the headless backend with a chosen roster and scripted dice.
class MatchSession {
 public:
  // `openingDice` are the four faces a new match draws for `diceSave`.
  explicit MatchSession(const Roster* roster = nullptr,
                        std::array<int, 4> openingDice = {1, 1, 1, 1}, double frameTime = kFrame)
      : session_(MakeSession(frameTime)) {
    if (roster != nullptr) {
      for (int seat = 0; seat < Game::numberOfPlayers; ++seat) {
        session_->Prefs().SetInt(PlayerTypeKey(seat), (*roster)[seat]);
      }
    }
    for (int face : openingDice) QueueDice(face);
  }

  // Loads the screen and runs its first frame, in which the match starts.
  void Open() {
    session_->LoadScreen("match");
    session_->RunFrames(1);
    startTime_ = Now();
  }

  [[nodiscard]] HeadlessSession& session() { return *session_; }
  [[nodiscard]] Game& game() {
    return *dynamic_cast<Game*>(session_->engine().FindBehaviour(Game::kTypeName));
  }
  [[nodiscard]] double Now() const { return session_->engine().Clock().Time(); }
  [[nodiscard]] double StartTime() const { return startTime_; }

  void QueueDice(int face) { session_->engine().Rand().Queue(1, 7, face); }
  void QueueThreshold(int threshold) { session_->engine().Rand().Queue(7, 11, threshold); }

  // Taps seat's dice and runs the frame that takes the tap; returns the time of that frame.
  double TapDice(int seat) {
    EXPECT_TRUE(session_->Tap("Game.diceButtons[" + std::to_string(seat) + "]"));
    session_->RunFrames(1);
    return Now();
  }

  // Throws `face` for the seat and runs on until the result stands; returns the tap's time.
  double Throw(int seat, int face) {
    QueueDice(face);
    const double tap = TapDice(seat);
    Run(0.3);
    return tap;
  }
  // Taps one of the seat's tokens and runs the frame that takes the tap; returns its time.
  double TapToken(int seat, int token) {
    EXPECT_TRUE(
        session_->Tap("Game.tokenParents[" + std::to_string(seat) + "]/" + std::to_string(token)));
    session_->RunFrames(1);
    return Now();
  }
  // A throw and the move of one token with it; returns the time of the tap on the token.
  double Move(int seat, int token, int face) {
    Throw(seat, face);
    return TapToken(seat, token);
  }

  void Run(double seconds) { session_->RunSeconds(seconds); }
  // Runs on to `time` of the game clock.
  void RunTo(double time) {
    while (Now() < time - 1e-9) session_->RunFrames(1);
  }
  // Runs frame by frame until `done` holds or `limit` seconds have passed.
  bool RunUntil(const std::function<bool()>& done, double limit) {
    const double end = Now() + limit;
    while (!done()) {
      if (Now() > end) return false;
      session_->RunFrames(1);
    }
    return true;
  }

  [[nodiscard]] nlohmann::json Dump() const { return *session_->Dump("game"); }

  [[nodiscard]] GameObject& Dice(int seat) const {
    return *session_->Select("Game.diceButtons[" + std::to_string(seat) + "]");
  }
  [[nodiscard]] GameObject& Token(int seat, int token) const {
    return *session_->Select("Game.tokenParents[" + std::to_string(seat) + "]/" +
                             std::to_string(token));
  }
  [[nodiscard]] bool DiceBlinking(int seat) const {
    return Dice(seat).animator()->GetBool("isBlinking");
  }
  [[nodiscard]] bool DiceTappable(int seat) const { return Dice(seat).button()->Interactable(); }
  [[nodiscard]] bool TokenBlinking(int seat, int token) const {
    return Token(seat, token).animator()->GetBool("isBlinking");
  }
  [[nodiscard]] bool TokenTappable(int seat, int token) const {
    return Token(seat, token).button()->Interactable();
  }
  [[nodiscard]] TokenButton& Button(int seat, int token) const {
    return *Token(seat, token).GetBehaviour<TokenButton>();
  }
  [[nodiscard]] GameObject& Sound() const { return *session_->Select("Sound"); }
  // The clips the match's sound source started from `since` on, with their times.
  [[nodiscard]] std::vector<std::pair<double, std::string>> SoundsPlayed(double since) const {
    std::vector<std::pair<double, std::string>> played;
    for (const nlohmann::json& line : Lines("audioPlay", Sound(), since)) {
      played.emplace_back(line["t"].get<double>(), line["clip"].get<std::string>());
    }
    return played;
  }
  // The times of one animation trigger fired on an object, from `since` on.
  [[nodiscard]] std::vector<double> TriggerTimes(const GameObject& object, std::string_view trigger,
                                                 double since = 0.0) const {
    std::vector<double> times;
    for (const nlohmann::json& line : Lines("animTrigger", object, since)) {
      if (line["trigger"] == trigger) times.push_back(line["t"].get<double>());
    }
    return times;
  }

  // Trace lines of one kind about one object, from `since` on.
  [[nodiscard]] std::vector<nlohmann::json> Lines(std::string_view kind, const GameObject& object,
                                                  double since = 0.0) const {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& line : LinesOf(*session_, kind, object.Path())) {
      if (line["t"].get<double>() >= since - 1e-6) found.push_back(line);
    }
    return found;
  }
  // The times at which the object's animator boolean "isBlinking" turned to `value`.
  [[nodiscard]] std::vector<double> BlinkTimes(const GameObject& object, bool value,
                                               double since = 0.0) const {
    std::vector<double> times;
    for (const nlohmann::json& line : Lines("animBool", object, since)) {
      if (line["parameter"] == "isBlinking" && line["value"] == value) {
        times.push_back(line["t"].get<double>());
      }
    }
    return times;
  }
  // The sprites an image showed from `since` on, with their times.
  [[nodiscard]] std::vector<std::pair<double, std::string>> Sprites(const GameObject& object,
                                                                    double since = 0.0) const {
    std::vector<std::pair<double, std::string>> shown;
    for (const nlohmann::json& line : Lines("sprite", object, since)) {
      shown.emplace_back(line["t"].get<double>(), line["sprite"].get<std::string>());
    }
    return shown;
  }

  // Arranging a position: the token's record and the occupancy tables together.
  void Arrange(int seat, int token, const rules::TokenState& record) {
    rules::Position board = game().Board();
    board.Put(seat, token, record);
    game().SetBoard(board);
  }
  void PutOnTrack(int seat, int token, int field, bool passedFirst6) {
    Arrange(seat, token, rules::TokenState::OnTrack(field, passedFirst6 ? 40 : 2, passedFirst6));
    Token(seat, token).SetPosition(game().FieldPositions()[static_cast<size_t>(field)]);
  }
  void PutInHome(int seat, int token, int slot) {
    Arrange(seat, token, rules::TokenState::InColumn(slot, 50, slot == Game::homeSlotCount - 1));
    Token(seat, token).SetPosition(game().HomePosition(seat, slot));
  }
  // The tokens of a seat listed on a field or in a home slot, in the order they came.
  [[nodiscard]] std::vector<int> OnField(int field, int seat) {
    return game().Board().OnField(field, seat).ToVector();
  }
  [[nodiscard]] std::vector<int> InSlot(int seat, int slot) {
    return game().Board().InSlot(seat, slot).ToVector();
  }

 private:
  std::unique_ptr<HeadlessSession> session_;
  double startTime_ = 0.0;
};

// The wait before the hand-over after a throw of 1 to 5, worked out in single precision as the
// game does.
inline double HandOverWait(int face) {
  return static_cast<double>(static_cast<float>(face) * 0.4F + 0.55F);
}

// A wait ends in the first frame that reaches its deadline: never before it, less than one frame
// after it. The trace gives its times to the microsecond, hence the microsecond either way.
inline void ExpectAt(double actual, double expected, const std::string& what) {
  EXPECT_GE(actual, expected - 1e-6) << what;
  EXPECT_LT(actual, expected + kFrame + 1e-6) << what;
}

}  // namespace homeward::testing
