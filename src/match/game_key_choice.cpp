#include "core/core.h"
#include "match/game.h"
#include "platform/engine.h"

namespace homeward {

namespace {

// Where a token stands, the same for the tokens of one stack: a field, a home slot, or its own
// place in the yard.
int PlaceOf(const rules::TokenState& token, int tokenId) {
  switch (token.Where()) {
    case rules::TokenState::Place::Track:
      return 100 + token.StepIndex();
    case rules::TokenState::Place::Column:
      return 200 + token.HomeIndex();
    default:
      return tokenId;
  }
}

}  // namespace

// A person who plays from the keyboard sees the key number of each marked token, and a focus
// that Tab, Shift+Tab and the arrows move over the marked tokens and Enter moves. The choices
// are the tokens drawn on top of their places: a stack's tokens all make the same move, and
// only its top number is in view. While the keyboard is in use the focus stands on the first
// choice as soon as there is one; a tap takes numbers and focus away again.
void Game::Update() {
  if (online) PlayRoomEvents();
  FollowKeyboard();
}

void Game::FollowKeyboard() {
  const bool keyboard = engine().KeyboardInUse();
  const unsigned marked = MarkedTokens();
  if (marked != keyMarked) {
    keyMarked = marked;
    keyFocus = -1;
  }
  const rules::TokenList choices = KeyChoices(marked);
  // Under the pause and the winner window the keys are the overlay's.
  if (engine().Clock().TimeScale() != 0.0F && !choices.Empty()) {
    // A focus not yet in view is shown by the first Enter, not taken.
    const bool focusShown = keyFocus >= 0;
    if (engine().KeyDown(NavigationKey::Next)) MoveKeyFocus(choices, true);
    if (engine().KeyDown(NavigationKey::Previous)) MoveKeyFocus(choices, false);
    if (engine().KeyDown(NavigationKey::Take) && focusShown) {
      engine().QueueTap(tokenAnimators[currentPlayer][keyFocus]);
    }
  }
  if (!keyboard) {
    keyFocus = -1;
  } else if (keyFocus < 0 && !choices.Empty()) {
    keyFocus = choices[0];
  }
  ShowKeyNumbers(keyboard);
  ShowKeyFocus();
}

// The tokens of the seat to play that a person may move now, one bit each.
unsigned Game::MarkedTokens() const {
  if (finished || playerTypes[currentPlayer] != Core::pc) return 0;
  unsigned marked = 0;
  for (int t = 0; t < tokensPerPlayer; ++t) {
    const GameObject* token = tokenAnimators[currentPlayer][t].TryGet();
    if (tokenMarkers[currentPlayer][t]->ActiveSelf() && token != nullptr &&
        token->button()->Interactable()) {
      marked |= 1U << static_cast<unsigned>(t);
    }
  }
  return marked;
}

// In token order; of the tokens of one place the last, which is drawn over the others.
rules::TokenList Game::KeyChoices(unsigned marked) const {
  rules::TokenList choices;
  for (int t = 0; t < tokensPerPlayer; ++t) {
    if ((marked & (1U << static_cast<unsigned>(t))) == 0) continue;
    const int place = PlaceOf(Board().Token(currentPlayer, t), t);
    bool covered = false;
    for (int above = t + 1; above < tokensPerPlayer; ++above) {
      covered = covered || ((marked & (1U << static_cast<unsigned>(above))) != 0 &&
                            PlaceOf(Board().Token(currentPlayer, above), above) == place);
    }
    if (!covered) choices.Add(t);
  }
  return choices;
}

// Round the choices, from the first (forward) or the last when the focus stands on none.
void Game::MoveKeyFocus(const rules::TokenList& choices, bool forward) {
  const int count = choices.Size();
  int at = -1;
  for (int i = 0; i < count; ++i) {
    if (choices[i] == keyFocus) at = i;
  }
  if (at < 0) {
    keyFocus = forward ? choices[0] : choices[count - 1];
  } else {
    keyFocus = choices[(at + (forward ? 1 : count - 1)) % count];
  }
}

void Game::ShowKeyNumbers(bool shown) {
  if (shown == keyNumbersShown) return;
  keyNumbersShown = shown;
  for (int s = 0; s < numberOfPlayers; ++s) {
    for (const ObjectRef& key : tokenKeys[s]) key->SetActive(shown);
  }
}

void Game::ShowKeyFocus() {
  const ShownFocus wanted = keyFocus >= 0 ? ShownFocus{currentPlayer, keyFocus} : ShownFocus{};
  if (wanted == keyFocusShown) return;
  if (keyFocusShown.playerId >= 0) {
    tokenFocus[keyFocusShown.playerId][keyFocusShown.tokenId]->SetActive(false);
  }
  if (wanted.playerId >= 0) tokenFocus[wanted.playerId][wanted.tokenId]->SetActive(true);
  keyFocusShown = wanted;
}

}  // namespace homeward
