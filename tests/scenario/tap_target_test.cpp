/*
 * Loads screens 0 to 2 in turn and walks their object trees, measuring the shorter side of
 * whatever carries a button or an input. Tokens are held to the spacing of the board's fields,
 * everything else to the minimum tap size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "match/game.h"
#include "platform/game_object.h"
#include "support/test_session.h"

namespace homeward {
namespace {

// 9 mm on a 6-inch phone held upright: a 19.5:9 screen is about 64 mm wide, and the canvas's
// 720 units span that width.
constexpr float kMinimumTap = 720.0F * 9.0F / 64.0F;

// The parents are checked for null because the walk also meets roots and their direct children.
bool IsToken(const GameObject& object) {
  return object.Parent() != nullptr && object.Parent()->Parent() != nullptr &&
         object.Parent()->Parent()->Name() == "Tokens";
}

void CheckTree(const GameObject& object, const std::string& screen, float fieldSize) {
  const bool tappable = object.button() != nullptr || object.input() != nullptr;
  if (tappable) {
    const float shorter = std::min(object.Size().x, object.Size().y);
    if (IsToken(object)) {
      // The tolerance absorbs rounding in the square root that yields fieldSize.
      EXPECT_GE(shorter + 1e-3F, fieldSize) << screen << ": " << object.Path();
    } else {
      // 720 * 9 / 64 comes to 101.25 canvas units.
      EXPECT_GE(shorter, kMinimumTap) << screen << ": " << object.Path();
    }
  }
  for (const auto& child : object.Children()) CheckTree(*child, screen, fieldSize);
}

TEST(TapTargets, EveryButtonIsAtLeastNineMillimetresAndATokenCoversItsField) {
  for (int screen = 0; screen < 3; ++screen) {
    auto session = testing::MakeSession();
    session->LoadScreen(screen);
    session->RunFrames(1);
    // Stays 0 on a screen without a Game behaviour, so the token check there asks for nothing.
    float fieldSize = 0.0F;
    if (auto* game = dynamic_cast<Game*>(session->engine().FindBehaviour("Game"))) {
      fieldSize = std::sqrt((game->FieldPositions()[1] - game->FieldPositions()[0]).SqrMagnitude());
    }
    for (const auto& root : session->engine().ScreenRoots()) {
      CheckTree(*root, "screen " + std::to_string(screen), fieldSize);
    }
  }
}

}  // namespace
}  // namespace homeward
