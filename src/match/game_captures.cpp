#include "effects/particle_setup.h"
#include "match/game.h"
#include "match/token_button.h"
#include "platform/engine.h"
#include "rules/turn_times.h"

namespace homeward {

// The core has sent the captured tokens to their yard; on screen they stay on the field until
// the capturing token has walked onto it, and their records show them there until they are
// back in their yard.
void Game::KickTokens(int fieldPositionIndex, int thisPlayerId, const rules::MoveResult& move,
                      const rules::Position& before) {
  for (int t : move.captured) {
    returningTokens[move.capturedSeat][t] = before.Token(move.capturedSeat, t);
  }
  StartSequence(KickAndRespawn(fieldPositionIndex, thisPlayerId, move.capturedSeat, move.captured,
                               rules::CaptureShownAfter(turn.dice), rules::kBackInYardAfter));
}

Sequence Game::KickAndRespawn(int fieldPositionIndex, int, int playerToKick,
                              rules::TokenList tokensOnThisPos, float animDelay,
                              float respawnAfter) {
  const int _playerToKick = playerToKick;
  co_await Wait(animDelay);

  AudioSource* source = sound->audio();
  source->Stop();
  source->SetClip(kickClip.name);
  source->Play();
  StartSequence(PiecesAnim(fieldPositionIndex, playerToKick, 2.0F));
  for (int t : tokensOnThisPos) {
    GameObject* token = tokenParents[_playerToKick]->Child(t);
    token->image()->SetEnabled(false);
    const Vector2 yard = GetSpawnPosition(_playerToKick, t);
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
