#include <algorithm>

#include "match/game.h"
#include "match/stack_counter.h"
#include "platform/engine.h"

namespace homeward {

namespace {

using SeatLists = Game::PerSeat<std::vector<int>>;

bool Occupied(const std::vector<int>& list) {
  return !list.empty();
}

int SeatsPresent(const SeatLists& seats) {
  return static_cast<int>(std::count_if(seats.begin(), seats.end(), Occupied));
}

// The tokens of the lowest seat standing there; none when nobody stands there.
int LowestSeatsCount(const SeatLists& seats) {
  const auto holder = std::find_if(seats.begin(), seats.end(), Occupied);
  return holder == seats.end() ? 0 : static_cast<int>(holder->size());
}

}  // namespace

// Brings the track counters in line with the occupancy. A counter that appears or grows does so
// after `f` seconds, when the tokens it counts have arrived; one that shrinks or goes does so at
// once, as the tokens leave.
void Game::StackingIndication(float f) {
  const int fieldCount = static_cast<int>(fieldPositions.size());
  for (int i = 0; i < fieldCount; ++i) {
    const SeatLists& seats = tokensOnFieldPosition[i];
    const Vector2 centre = CounterSpot(fieldPositions[i]);
    const auto start = std::find(pStart.begin(), pStart.end(), i);
    if (start == pStart.end()) {
      const int n = LowestSeatsCount(seats);
      if (n >= 2) {
        SetOrRaiseCounter(centre, n, f);
      } else {
        ClearAllCounters(centre);
      }
      continue;
    }

    const int o = static_cast<int>(start - pStart.begin());
    const int present = SeatsPresent(seats);
    if (present == 1) {
      for (Vector2 shared : pos_in_pStart[o]) ClearAllCounters(CounterSpot(shared));
      const int n = LowestSeatsCount(seats);
      if (n >= 2) {
        SetOrRaiseCounter(centre, n, f);
      } else if (GameObject* counter = FirstCounterAt(*tokenCountParent.Get(), centre)) {
        counter->SetActive(false);
        engine().Destroy(counter->Ref());
      }
    } else if (present == 0) {
      ClearFirstCounter(centre);
      for (Vector2 shared : pos_in_pStart[o]) ClearFirstCounter(CounterSpot(shared));
    } else {
      ClearFirstCounter(centre);
      for (int m = 0; m < numberOfPlayers; ++m) {
        const int c = static_cast<int>(seats[m].size());
        const Vector2 spot = CounterSpot(pos_in_pStart[o][m]);
        if (c >= 2) {
          SetOrRaiseCounter(spot, c, f);
        } else {
          ClearFirstCounter(spot);
        }
      }
    }
  }
}

void Game::SetOrRaiseCounter(Vector2 spot, int n, float f) {
  GameObject* counter = FirstCounterAt(*tokenCountParent.Get(), spot);
  if (counter == nullptr) {
    StackInstantiate(spot, n, tokenCountParent, f);
  } else if (CounterNumber(*counter) < n) {
    StartSequence(WaitAndStackChangeNumber(counter->Ref(), n, f));
  } else {
    SetCounterNumber(*counter, n);
  }
}

void Game::ClearAllCounters(Vector2 spot) {
  const std::vector<GameObject*> counters = CountersAt(*tokenCountParent.Get(), spot);
  if (counters.empty()) return;
  for (GameObject* counter : counters) counter->SetActive(false);
  engine().Destroy(counters.back()->Ref());
}

void Game::ClearFirstCounter(Vector2 spot) {
  if (GameObject* counter = FirstCounterAt(*tokenCountParent.Get(), spot)) {
    engine().Destroy(counter->Ref());
  }
}

void Game::StackInstantiate(Vector2 position, int tokenCount, const ObjectRef& _parent, float f) {
  const ObjectRef clone = engine().Instantiate(*tokenNumberPrefab.Get(), *_parent.Get());
  clone->SetPosition(position);
  SetCounterNumber(*clone.Get(), tokenCount);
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
  GameObject* counter = numberObject.Get();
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
        return finishedTokenCount[s];
      }
    }
    return 0;
  }
  const int fieldCount = static_cast<int>(fieldPositions.size());
  for (int i = 0; i < fieldCount; ++i) {
    const SeatLists& seats = tokensOnFieldPosition[i];
    const int present = SeatsPresent(seats);
    const auto start = std::find(pStart.begin(), pStart.end(), i);
    if (start != pStart.end() && present >= 2) {
      const int o = static_cast<int>(start - pStart.begin());
      for (int m = 0; m < numberOfPlayers; ++m) {
        if (SamePlace(spot, CounterSpot(pos_in_pStart[o][m]))) {
          return static_cast<int>(seats[m].size());
        }
      }
    } else if (SamePlace(spot, CounterSpot(fieldPositions[i]))) {
      return LowestSeatsCount(seats);
    }
  }
  return 0;
}

}  // namespace homeward
