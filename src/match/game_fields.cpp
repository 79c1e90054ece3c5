/*
 * Hands the match's scene objects, positions, sprites and clips to a visitor, each paired with the
 * name the layout knows it by, and binds the one handler the layout can call. Per-seat fields go
 * through name tables indexed by the same seat number as the field. The visit has to come before
 * Awake, which already reads the number of fieldPositionsTFs and writes the texts in noMoveTexts.
 */
#include "effects/particle_setup.h"
#include "match/game.h"

namespace homeward {

namespace {

// The layout's names of the per-seat fields, seat 0 first.
using SeatNames = Game::PerSeat<std::string_view>;
// The names count seats from 1 and the code from 0, so index 2 gives "homes3Parent".
constexpr SeatNames kHomesParentNames{"homes1Parent", "homes2Parent", "homes3Parent",
                                      "homes4Parent"};
constexpr SeatNames kHomesNames{"homes1", "homes2", "homes3", "homes4"};
constexpr SeatNames kSpawnNames{"spawnP1", "spawnP2", "spawnP3", "spawnP4"};
constexpr SeatNames kTokenAnimatorNames{"p1TokenAnimators", "p2TokenAnimators", "p3TokenAnimators",
                                        "p4TokenAnimators"};
constexpr SeatNames kTokenCanvasNames{"p1TokenCanvases", "p2TokenCanvases", "p3TokenCanvases",
                                      "p4TokenCanvases"};
constexpr SeatNames kTokenMarkerNames{"p1TokenMarkers", "p2TokenMarkers", "p3TokenMarkers",
                                      "p4TokenMarkers"};
constexpr SeatNames kTokenKeyNames{"p1TokenKeys", "p2TokenKeys", "p3TokenKeys", "p4TokenKeys"};
constexpr SeatNames kTokenFocusNames{"p1TokenFocus", "p2TokenFocus", "p3TokenFocus",
                                     "p4TokenFocus"};

}  // namespace

void Game::Fields(FieldVisitor& visitor) {
  visitor.Objects("fieldPositionsTFs", fieldPositionsTFs);
  for (int s = 0; s < numberOfPlayers; ++s) visitor.Object(kHomesParentNames[s], homesParent[s]);
  for (int s = 0; s < numberOfPlayers; ++s) visitor.Positions(kHomesNames[s], homes[s]);
  for (int s = 0; s < numberOfPlayers; ++s) visitor.Positions(kSpawnNames[s], spawnP[s]);
  // The order of a parent's children matters: child t is placed and hidden as token t.
  visitor.Objects("tokenParents", tokenParents);
  for (int s = 0; s < numberOfPlayers; ++s) {
    // These objects also carry the token's button, which the keyboard code checks and taps.
    visitor.Objects(kTokenAnimatorNames[s], tokenAnimators[s]);
  }
  for (int s = 0; s < numberOfPlayers; ++s) visitor.Objects(kTokenCanvasNames[s], tokenCanvases[s]);
  for (int s = 0; s < numberOfPlayers; ++s) visitor.Objects(kTokenMarkerNames[s], tokenMarkers[s]);
  for (int s = 0; s < numberOfPlayers; ++s) visitor.Objects(kTokenKeyNames[s], tokenKeys[s]);
  for (int s = 0; s < numberOfPlayers; ++s) visitor.Objects(kTokenFocusNames[s], tokenFocus[s]);
  visitor.Objects("seatPlates", seatPlates);
  visitor.Objects("seatGlows", seatGlows);
  visitor.Objects("noMoveTexts", noMoveTexts);
  visitor.Object("turnCue", turnCue);
  visitor.Objects("diceButtons", diceButtons);
  visitor.Objects("diceImage", diceImage);
  visitor.Objects("diceAnimators", diceAnimators);
  // Order matters: face n is shown with the sprite at index n - 1.
  visitor.Sprites("diceNumberSprites", diceNumberSprites);
  visitor.Sprites("diceBetweenFrameSprites", diceBetweenFrameSprites);
  visitor.Clip("diceRollClip", diceRollClip);
  visitor.Clip("chipMoveClip", chipMoveClip);
  visitor.Clip("getHomeClip", getHomeClip);
  visitor.Clip("playerWinsClip", playerWinsClip);
  visitor.Clip("kickClip", kickClip);
  visitor.Object("tokenNumberPrefab", tokenNumberPrefab);
  // The two counter parents must be different objects, since StackCountUnder tells a finish
  // counter from a track counter by its parent alone.
  visitor.Object("tokenCountParent", tokenCountParent);
  visitor.Object("tokenHomeCountParent", tokenHomeCountParent);
  visitor.Object("pieces", pieces);
  visitor.Reference("piecesScript", piecesScript);
  visitor.Object("pauseButton", pauseButton);
  visitor.Object("roomNotice", roomNotice);
  visitor.Object("roomNoticeText", roomNoticeText);
  // The handler captures this, so the Game must outlive the binding and stay at its address.
  visitor.Bind("ThrowDice", [this](const HandlerArg& arg) { ThrowDice(arg.Int()); });
}

}  // namespace homeward
