#pragma once

#include "platform/behaviour.h"

namespace homeward {

class Game;

// The token's own component: it hands a tap on the token to the match. Its seat and index are
// set in the layout and must match the token's place under its seat's token parent.
class TokenButton final : public Behaviour {
 public:
  BehaviourRef<Game> gameScript;
  int playerId = 0;
  int tokenId = 0;
  // Held true by the token's entry animation while the token is carried onto its start field.
  bool movingToBoard = false;

  [[nodiscard]] std::string_view TypeName() const override { return "TokenButton"; }
  void Fields(FieldVisitor& visitor) override;

  void DoButton();
};

}  // namespace homeward
