#include <gtest/gtest.h>

#include "match/game.h"
#include "match/token_button.h"
#include "platform/game_object.h"
#include "support/test_session.h"

namespace homeward {
namespace {

// The animation flags and the driver's selectors walk a behaviour's fields too; they must leave
// the references the layout bound in place.
TEST(BoundReferences, LookingThroughTheFieldsLeavesThemBound) {
  auto session = testing::MakeSession();
  session->LoadScreen(2);
  session->RunFrames(1);
  GameObject* token = session->Select("Game.tokenParents[0]/0");
  ASSERT_NE(token, nullptr);
  auto* button = token->GetBehaviour<TokenButton>();
  ASSERT_NE(button->gameScript.Get(), nullptr);
  token->animator()->SetTrigger("moveToBoard");
  session->RunFrames(40);
  EXPECT_NE(session->Select("TokenButton.gameScript"), nullptr);
  EXPECT_EQ(button->gameScript.Get(), session->engine().FindBehaviour("Game"));
}

}  // namespace
}  // namespace homeward
