#include "match/game.h"
#include "match/stack_counter.h"
#include "platform/engine.h"

namespace homeward {

namespace {

int SeatsPresent(const rules::Position& board, int field) {
  int present = 0;
  for (int s = 0; s < Game::numberOfPlayers; ++s)
    present += board.OnField(field, s).Empty() ? 0 : 1;
  return present;
}

// The tokens of the lowest seat standing there; none when nobody stands there.
int LowestSeatsCount(const rules::Position& board, int field) {
  for (int s = 0; s < Game::numberOfPlayers; ++s) {
    if (!board.OnField(field, s).Empty()) return board.OnField(field, s).Size();
  }
  return 0;
}

}  // namespace

// Brings the track counters in line with the occupancy. A counter that appears or grows does so
// after `f` seconds, when the tokens it counts have arrived; one that shrinks or goes does so at
// once, as the tokens leave.
void Game::StackingIndication(float f) {
  const int fieldCount = static_cast<int>(fieldPositions.size());
  for (int i = 0; i < fieldCount; ++i) {
    const Vector2 centre = CounterSpot(fieldPositions[i]);
    const int o = rules::StartFieldOwner(i);
    if (o == -1) {
      const int n = LowestSeatsCount(turn.position, i);
      if (n >= 2) {
        SetOrRaiseCounter(tokenCountParent, centre, n, f);
      } else {
        ClearAllCounters(centre);
      }
      continue;
    }

    const int present = SeatsPresent(turn.position, i);
    if (present == 1) {
      for (Vector2 shared : pos_in_pStart[o]) ClearAllCounters(CounterSpot(shared));
      const int n = LowestSeatsCount(turn.position, i);
      if (n >= 2) {
        SetOrRaiseCounter(tokenCountParent, centre, n, f);
      } else if (GameObject* counter = FirstCounterAt(*tokenCountParent, centre)) {
        counter->SetActive(false);
        engine().Destroy(counter->Ref());
      }
    } else if (present == 0) {
      ClearFirstCounter(centre);
      for (Vector2 shared : pos_in_pStart[o]) ClearFirstCounter(CounterSpot(shared));
    } else {
      ClearFirstCounter(centre);
      for (int m = 0; m < numberOfPlayers; ++m) {
        const int c = turn.position.OnField(i, m).Size();
        const Vector2 spot = CounterSpot(pos_in_pStart[o][m]);
        if (c >= 2) {
          SetOrRaiseCounter(tokenCountParent, spot, c, f);
        } else {
          ClearFirstCounter(spot);
        }
      }
    }
  }
}

// A counter grows late and shrinks at once: the first one standing at the spot is raised after
// `f` seconds or lowered now, and one is made where there is none.
void Game::SetOrRaiseCounter(const ObjectRef& parent, Vector2 spot, int n, float f) {
  GameObject* counter = FirstCounterAt(*parent, spot);
  if (counter == nullptr) {
    StackInstantiate(spot, n, parent, f);
  } else if (CounterNumber(*counter) < n) {
    StartSequence(WaitAndStackChangeNumber(counter->Ref(), n, f));
  } else {
    SetCounterNumber(*counter, n);
  }
}

void Game::ClearAllCounters(Vector2 spot) {
  const std::vector<GameObject*> counters = CountersAt(*tokenCountParent, spot);
  if (counters.empty()) return;
  for (GameObject* counter : counters) counter->SetActive(false);
  engine().Destroy(counters.back()->Ref());
}

void Game::ClearFirstCounter(Vector2 spot) {
  if (GameObject* counter = FirstCounterAt(*tokenCountParent, spot)) {
    engine().Destroy(counter->Ref());
  }
}

void Game::StackInstantiate(Vector2 position, int tokenCount, const ObjectRef& _parent, float f) {
  const ObjectRef clone = engine().Instantiate(*tokenNumberPrefab, *_parent);
  clone->SetPosition(position);
  SetCounterNumber(*clone, tokenCount);
  if (f != 0.0F) {
    StartSequence(WaitAndEnable(clone, f));
  } else {
    clone->SetActive(true);
  }
}

Sequence Game::WaitAndEnable(ObjectRef obj, float seconds) {
  co_await Wait(seconds);
  if (obj) obj->SetActive(true);
}

// A raise lands late, and by then a later change may have overtaken it: the stack may have
// shrunk again (its counter was lowered at once) or grown further (a quicker raise has already
// landed). A raise that would no longer raise the counter to a count the stack still holds is
// dropped, or it would leave a wrong number standing.
Sequence Game::WaitAndStackChangeNumber(ObjectRef numberObject, int number, float seconds) {
  co_await Wait(seconds);
  GameObject* counter = numberObject.TryGet();
  if (counter == nullptr) co_return;
  if (number > CounterNumber(*counter) && number <= StackCountUnder(*counter)) {
    SetCounterNumber(*counter, number);
  }
}

// What the counter ought to show by the rules of StackingIndication: the tokens of the stack
// whose spot it stands at, or 0 when no stack belongs there.
int Game::StackCountUnder(const GameObject& counter) const {
  const Vector2 spot = counter.Position();
  if (counter.Parent() == tokenHomeCountParent.Get()) {
    for (int s = 0; s < numberOfPlayers; ++s) {
      if (SamePlace(spot, CounterSpot(homePositions[s][homeSlotCount - 1].Position()))) {
        return turn.position.FinishedCount(s);
      }
    }
    return 0;
  }
  const int fieldCount = static_cast<int>(fieldPositions.size());
  for (int i = 0; i < fieldCount; ++i) {
    const int o = rules::StartFieldOwner(i);
    if (o != -1 && SeatsPresent(turn.position, i) >= 2) {
      for (int m = 0; m < numberOfPlayers; ++m) {
        if (SamePlace(spot, CounterSpot(pos_in_pStart[o][m])))
          return turn.position.OnField(i, m).Size();
      }
    } else if (SamePlace(spot, CounterSpot(fieldPositions[i]))) {
      return LowestSeatsCount(turn.position, i);
    }
  }
  return 0;
}

}  // namespace homeward
