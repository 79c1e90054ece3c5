#pragma once

#include <cstdint>

#include "platform/vector2.h"

namespace homeward {

// Where one token is and how far it has come: the whole record the rules and the saved match
// need of a token. A token sent back to its yard gets a fresh record instead of having fields
// cleared one by one, so no flag of its earlier run can survive the capture.
class TokenProperties {
  std::int32_t currentStepIndex = 0;
  std::int32_t currentHomeIndex = -1;
  Vector2 spawnPosition;
  std::int32_t stepCount = 0;
  bool isHome = false;
  bool isInFinish = false;
  bool isOnBoard = false;
  bool didPassFirst6 = false;

 public:
  TokenProperties() = default;
  TokenProperties(std::int32_t startIndex, Vector2 spawnPos)
      : currentStepIndex(startIndex), spawnPosition(spawnPos) {}

  [[nodiscard]] std::int32_t StepIndex() const { return currentStepIndex; }
  void SetStepIndex(std::int32_t value) { currentStepIndex = value; }
  [[nodiscard]] std::int32_t HomeIndex() const { return currentHomeIndex; }
  void SetHomeIndex(std::int32_t value) { currentHomeIndex = value; }
  [[nodiscard]] Vector2 SpawnPosition() const { return spawnPosition; }
  void SetSpawnPosition(Vector2 value) { spawnPosition = value; }
  [[nodiscard]] std::int32_t StepCount() const { return stepCount; }
  void SetStepCount(std::int32_t value) { stepCount = value; }
  [[nodiscard]] bool IsHome() const { return isHome; }
  void SetIsHome(bool value) { isHome = value; }
  [[nodiscard]] bool IsInFinish() const { return isInFinish; }
  void SetIsInFinish(bool value) { isInFinish = value; }
  [[nodiscard]] bool IsOnBoard() const { return isOnBoard; }
  void SetIsOnBoard(bool value) { isOnBoard = value; }
  [[nodiscard]] bool DidPassFirst6() const { return didPassFirst6; }
  void SetDidPassFirst6(bool value) { didPassFirst6 = value; }
};

}  // namespace homeward
