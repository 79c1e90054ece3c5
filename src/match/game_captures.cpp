#include <algorithm>
#include <vector>

#include "effects/particle_setup.h"
#include "match/game.h"
#include "match/token_button.h"
#include "platform/engine.h"

namespace homeward {

void Game::ManageKickAndSetupStacking(int playerId, int tokenId, int currentPosIndex,
                                      int nextPosIndex, bool puttingOnBoard) {
  std::vector<int>& leaving = tokensOnFieldPosition[currentPosIndex][playerId];
  if (!leaving.empty()) std::erase(leaving, tokenId);
  // Cleared even while other seats still stand there, which only a start field allows; its
  // holder is never used to capture.
  if (leaving.empty()) playerOnThisFieldPosition[currentPosIndex] = -1;

  const bool onStartField = std::find(pStart.begin(), pStart.end(), nextPosIndex) != pStart.end();
  if (!FieldPositonIsFree(nextPosIndex) && !IsTokenOnThisPosMine(playerId, nextPosIndex) &&
      !onStartField && !puttingOnBoard) {
    const int playerToKick = playerOnThisFieldPosition[nextPosIndex];
    didKick = true;
    KickTokens(nextPosIndex, playerId, playerToKick, false);
  }
  playerOnThisFieldPosition[nextPosIndex] = playerId;
  std::vector<int>& joining = tokensOnFieldPosition[nextPosIndex][playerId];
  if (std::find(joining.begin(), joining.end(), tokenId) == joining.end()) {
    joining.push_back(tokenId);
  }
}

bool Game::FieldPositonIsFree(int fieldPosIndex) const {
  return playerOnThisFieldPosition[fieldPosIndex] == -1;
}

bool Game::IsTokenOnThisPosMine(int playerId, int fieldPosIndex) const {
  return playerOnThisFieldPosition[fieldPosIndex] == playerId;
}

void Game::KickTokens(int fieldPositionIndex, int thisPlayerId, int playerToKick,
                      bool puttingOnBoard) {
  const float animDelay = puttingOnBoard ? 0.5F : static_cast<float>(diceNumber) * 0.33F + 0.2F;
  StartSequence(KickAndRespawn(fieldPositionIndex, thisPlayerId, playerToKick, animDelay, 1.5F));
}

// The captured tokens leave the field's list at once, so the counters and the save of the
// capturing move no longer count them, while their pictures stay until the capturing token has
// walked onto the field.
Sequence Game::KickAndRespawn(int fieldPositionIndex, int, int playerToKick, float animDelay,
                              float respawnAfter) {
  std::vector<int>& captured = tokensOnFieldPosition[fieldPositionIndex][playerToKick];
  const std::vector<int> tokensOnThisPos = captured;
  const int _playerToKick = playerToKick;
  captured.clear();
  co_await Wait(animDelay);

  AudioSource* source = sound->audio();
  source->Stop();
  source->SetClip(kickClip.name);
  source->Play();
  StartSequence(PiecesAnim(fieldPositionIndex, playerToKick, 2.0F));
  for (int t : tokensOnThisPos) {
    GameObject* token = tokenParents[_playerToKick]->Child(t);
    token->image()->SetEnabled(false);
    const Vector2 yard = tokens[_playerToKick][t].SpawnPosition();
    token->SetPosition(yard);
    // The token's glide onto the capture field may not have come to rest yet; left aiming
    // there, it would carry the token back out of its yard.
    GetTokenButton(_playerToKick, t)->StartOneStep(yard);
  }
  co_await Wait(respawnAfter);

  for (int t : tokensOnThisPos) {
    tokenParents[_playerToKick]->Child(t)->image()->SetEnabled(true);
    GetTokenAnimator(_playerToKick, t)->SetTrigger("respawn");
    ResetToken(_playerToKick, t);
  }
}

Sequence Game::PiecesAnim(int fieldPositionIndex, int playerToKick, float turnOffAfter) {
  pieces->SetPosition(fieldPositions[fieldPositionIndex]);
  piecesScript->SetPlayerIndex(playerToKick);
  pieces->SetActive(true);
  co_await Wait(turnOffAfter);
  pieces->SetActive(false);
}

}  // namespace homeward
