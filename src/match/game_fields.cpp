#include "effects/particle_setup.h"
#include "match/game.h"
#include "screens/game_ui.h"

namespace homeward {

void Game::Fields(FieldVisitor& visitor) {
  visitor.Objects("fieldPositionsTFs", fieldPositionsTFs);
  visitor.Object("homes1Parent", homes1Parent);
  visitor.Object("homes2Parent", homes2Parent);
  visitor.Object("homes3Parent", homes3Parent);
  visitor.Object("homes4Parent", homes4Parent);
  visitor.Positions("homes1", homes1);
  visitor.Positions("homes2", homes2);
  visitor.Positions("homes3", homes3);
  visitor.Positions("homes4", homes4);
  visitor.Positions("spawnP1", spawnP1);
  visitor.Positions("spawnP2", spawnP2);
  visitor.Positions("spawnP3", spawnP3);
  visitor.Positions("spawnP4", spawnP4);
  visitor.Objects("tokenParents", tokenParents);
  visitor.Objects("p1TokenAnimators", p1TokenAnimators);
  visitor.Objects("p2TokenAnimators", p2TokenAnimators);
  visitor.Objects("p3TokenAnimators", p3TokenAnimators);
  visitor.Objects("p4TokenAnimators", p4TokenAnimators);
  visitor.Objects("p1TokenCanvases", p1TokenCanvases);
  visitor.Objects("p2TokenCanvases", p2TokenCanvases);
  visitor.Objects("p3TokenCanvases", p3TokenCanvases);
  visitor.Objects("p4TokenCanvases", p4TokenCanvases);
  visitor.Objects("diceButtons", diceButtons);
  visitor.Objects("diceImage", diceImage);
  visitor.Objects("diceAnimators", diceAnimators);
  visitor.Sprites("diceNumberSprites", diceNumberSprites);
  visitor.Sprites("diceBetweenFrameSprites", diceBetweenFrameSprites);
  visitor.Clip("diceRollClip", diceRollClip);
  visitor.Clip("chipMoveClip", chipMoveClip);
  visitor.Clip("getHomeClip", getHomeClip);
  visitor.Clip("playerWinsClip", playerWinsClip);
  visitor.Clip("kickClip", kickClip);
  visitor.Object("tokenNumberPrefab", tokenNumberPrefab);
  visitor.Object("tokenCountParent", tokenCountParent);
  visitor.Object("tokenHomeCountParent", tokenHomeCountParent);
  visitor.Object("pieces", pieces);
  visitor.Reference("piecesScript", "ParticleSetup", piecesScript);
  visitor.Object("pauseButton", pauseButton);
  visitor.Reference("gameUI", "GameUI", gameUI);
  visitor.Bind("ThrowDice", [this](const HandlerArg& arg) { ThrowDice(arg.Int()); });
}

}  // namespace homeward
