#pragma once

#include "rules/token_state.h"

namespace homeward::testing {

// One token's record, spelled out: the field (-1 for none), steps travelled, home slot (-1 for
// none) and the four flags.
inline rules::TokenState TokenRecord(int field, int steps, int slot, bool onBoard, bool passed,
                                     bool home, bool finish) {
  rules::TokenState token;
  token.SetStepIndex(field);
  token.SetStepCount(steps);
  token.SetHomeIndex(slot);
  token.SetIsOnBoard(onBoard);
  token.SetDidPassFirst6(passed);
  token.SetIsHome(home);
  token.SetIsInFinish(finish);
  return token;
}

}  // namespace homeward::testing
