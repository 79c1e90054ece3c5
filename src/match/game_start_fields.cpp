#include "match/game.h"
#include "match/stack_counter.h"
#include "match/token_button.h"
#include "platform/engine.h"

namespace homeward {

Sequence Game::WaitAndOrderTokensIn_pStart(int playerId, int tokenId, int pStartOwnerId,
                                           float waitFor) {
  co_await Wait(waitFor);
  OrderTokensIn_pStart(playerId, tokenId, pStartOwnerId);
}

// Each seat's tokens on a start field stand together: on the field's centre while the seat is
// alone there, else on the seat's own shared place beside it. Their counters follow them.
void Game::OrderTokensIn_pStart(int, int, int pStartOwnerId) {
  const int field = pStart[pStartOwnerId];
  for (int s = 0; s < numberOfPlayers; ++s) {
    const rules::TokenList standing = turn.position.OnField(field, s);
    for (int t : standing) {
      const Vector2 place = GetStartPosition(s, pStartOwnerId);
      GetTokenButton(s, t)->StartOneStep(place);
      StartSequence(SetNumberObjectPosition_in_pStart(place, pStartOwnerId, s, 0.2F));
    }
  }
}

// Carries a counter left at the field's centre or at the seat's shared place over to where the
// seat's tokens now stand, hidden on the way, and then brings every counter in line.
Sequence Game::SetNumberObjectPosition_in_pStart(Vector2 correctPosition, int pStartOwner,
                                                 int playerId, float secondsInactive) {
  const Vector2 _offsetCorrectPosition = CounterSpot(correctPosition);
  const Vector2 offsetAlt1 = CounterSpot(fieldPositions[pStart[pStartOwner]]);
  const Vector2 offsetAlt2 = CounterSpot(pos_in_pStart[pStartOwner][playerId]);
  for (int i = 0; i < tokenCountParent->ChildCount(); ++i) {
    const ObjectRef numberRectTF = tokenCountParent->Child(i)->Ref();
    const Vector2 at = numberRectTF->Position();
    if (SamePlace(at, Vector2{})) continue;
    const bool atAlternative = SamePlace(at, offsetAlt1) || SamePlace(at, offsetAlt2);
    if (!atAlternative || SamePlace(at, _offsetCorrectPosition)) continue;
    numberRectTF->SetActive(false);
    numberRectTF->SetPosition(_offsetCorrectPosition);
    co_await Wait(secondsInactive);
    if (numberRectTF) numberRectTF->SetActive(true);
  }
  StackingIndication(0.0F);
}

}  // namespace homeward
