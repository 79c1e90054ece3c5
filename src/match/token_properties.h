#pragma once

#include <cstdint>

#include "platform/vector2.h"
#include "rules/token_state.h"

namespace homeward {

// A token as the match screen shows it: its record in the rules core and its yard place from
// the layout. A token sent back to its yard gets a fresh record instead of having fields cleared
// one by one, so no flag of its earlier run can survive the capture.
class TokenProperties {
  rules::TokenState state;
  Vector2 spawnPosition;

 public:
  TokenProperties() { state.SetStepIndex(0); }
  TokenProperties(std::int32_t startIndex, Vector2 spawnPos) : spawnPosition(spawnPos) {
    state.SetStepIndex(startIndex);
  }
  TokenProperties(const rules::TokenState& record, Vector2 spawnPos)
      : state(record), spawnPosition(spawnPos) {}

  [[nodiscard]] const rules::TokenState& State() const { return state; }
  [[nodiscard]] std::int32_t StepIndex() const { return state.StepIndex(); }
  void SetStepIndex(std::int32_t value) { state.SetStepIndex(value); }
  [[nodiscard]] std::int32_t HomeIndex() const { return state.HomeIndex(); }
  void SetHomeIndex(std::int32_t value) { state.SetHomeIndex(value); }
  [[nodiscard]] Vector2 SpawnPosition() const { return spawnPosition; }
  void SetSpawnPosition(Vector2 value) { spawnPosition = value; }
  [[nodiscard]] std::int32_t StepCount() const { return state.StepCount(); }
  void SetStepCount(std::int32_t value) { state.SetStepCount(value); }
  [[nodiscard]] bool IsHome() const { return state.IsHome(); }
  void SetIsHome(bool value) { state.SetIsHome(value); }
  [[nodiscard]] bool IsInFinish() const { return state.IsInFinish(); }
  void SetIsInFinish(bool value) { state.SetIsInFinish(value); }
  [[nodiscard]] bool IsOnBoard() const { return state.IsOnBoard(); }
  void SetIsOnBoard(bool value) { state.SetIsOnBoard(value); }
  [[nodiscard]] bool DidPassFirst6() const { return state.DidPassFirst6(); }
  void SetDidPassFirst6(bool value) { state.SetDidPassFirst6(value); }
};

}  // namespace homeward
