#pragma once

#include <cstdint>

namespace homeward::rules {

// Where one token is and how far it has come, as the rules and the saved match know it: the
// field it stands on (-1 for none), its home slot (-1 for none), the fields travelled since it
// entered, and four flags. A plain value: a position copies thousands of them a second.
class TokenState {
 public:
  // The four places a token can be; a record that fits none is Impossible.
  enum class Place : std::uint8_t { Yard, Track, Column, Finish, Impossible };

  constexpr TokenState() = default;

  // A token in its yard: one that never entered has no field, one sent back by a capture keeps
  // its seat's start field.
  [[nodiscard]] static constexpr TokenState InYard(int field = -1) {
    TokenState token;
    token.SetStepIndex(field);
    return token;
  }
  [[nodiscard]] static constexpr TokenState OnTrack(int field, int steps, bool passedFirst6) {
    TokenState token;
    token.SetStepIndex(field);
    token.SetStepCount(steps);
    token.SetIsOnBoard(true);
    token.SetDidPassFirst6(passedFirst6);
    return token;
  }
  // In its home column, or on the finish for slot 5.
  [[nodiscard]] static constexpr TokenState InColumn(int slot, int steps, bool finished) {
    TokenState token;
    token.SetHomeIndex(slot);
    token.SetStepCount(steps);
    token.SetIsOnBoard(true);
    token.SetDidPassFirst6(true);
    token.SetIsHome(true);
    token.SetIsInFinish(finished);
    return token;
  }

  [[nodiscard]] constexpr int StepIndex() const { return stepIndex_; }
  constexpr void SetStepIndex(int value) { stepIndex_ = static_cast<std::int8_t>(value); }
  [[nodiscard]] constexpr int HomeIndex() const { return homeIndex_; }
  constexpr void SetHomeIndex(int value) { homeIndex_ = static_cast<std::int8_t>(value); }
  [[nodiscard]] constexpr int StepCount() const { return stepCount_; }
  constexpr void SetStepCount(int value) { stepCount_ = static_cast<std::int16_t>(value); }
  [[nodiscard]] constexpr bool IsHome() const { return (flags_ & kHome) != 0; }
  constexpr void SetIsHome(bool value) { Set(kHome, value); }
  [[nodiscard]] constexpr bool IsInFinish() const { return (flags_ & kFinish) != 0; }
  constexpr void SetIsInFinish(bool value) { Set(kFinish, value); }
  [[nodiscard]] constexpr bool IsOnBoard() const { return (flags_ & kOnBoard) != 0; }
  constexpr void SetIsOnBoard(bool value) { Set(kOnBoard, value); }
  [[nodiscard]] constexpr bool DidPassFirst6() const { return (flags_ & kPassed) != 0; }
  constexpr void SetDidPassFirst6(bool value) { Set(kPassed, value); }

  [[nodiscard]] constexpr Place Where() const {
    const bool noSlot = homeIndex_ == -1;
    if (!IsOnBoard()) return !IsHome() && !IsInFinish() && noSlot ? Place::Yard : Place::Impossible;
    if (!IsHome()) return !IsInFinish() && noSlot ? Place::Track : Place::Impossible;
    if (!IsInFinish()) return homeIndex_ >= 0 && homeIndex_ < 5 ? Place::Column : Place::Impossible;
    return homeIndex_ == 5 ? Place::Finish : Place::Impossible;
  }
  // On the track: the only place where a token can be captured or capture.
  [[nodiscard]] constexpr bool OnTheTrack() const {
    return IsOnBoard() && !IsHome() && !IsInFinish();
  }

  friend constexpr bool operator==(const TokenState&, const TokenState&) = default;

 private:
  static constexpr std::uint8_t kHome = 1;
  static constexpr std::uint8_t kFinish = 2;
  static constexpr std::uint8_t kOnBoard = 4;
  static constexpr std::uint8_t kPassed = 8;
  constexpr void Set(std::uint8_t flag, bool value) {
    flags_ = static_cast<std::uint8_t>(value ? flags_ | flag : flags_ & ~flag);
  }

  std::int8_t stepIndex_ = -1;
  std::int8_t homeIndex_ = -1;
  std::int16_t stepCount_ = 0;
  std::uint8_t flags_ = 0;
};

}  // namespace homeward::rules
