#include <algorithm>
#include <limits>

#include "core/core.h"
#include "localization/localization_manager.h"
#include "match/game.h"
#include "persistence/online_keys.h"
#include "platform/engine.h"
#include "rules/turn_times.h"

namespace homeward {

namespace {

// How long a line about a seat (timed out, handed over, back) stays.
constexpr double kRoomNoticeSeconds = 3.0;

bool IsBlank(const std::string& name) {
  return name.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

// Known before the screen's Awake as well, for the overlay that reads it in its own.
bool Game::Online() const {
  return room != nullptr && engine().ScreenEntry() == kOnlineEntry && room->StartedEvent();
}

const net::Event* Game::RoomStart() const {
  if (room == nullptr || !room->StartedEvent()) return nullptr;
  return &*room->StartedEvent();
}

bool Game::SeatHere(int playerId) const {
  if (playerId < 0 || playerId >= numberOfPlayers) return false;
  return online ? seatHere[playerId] : playerTypes[playerId] == Core::pc;
}

// Whether this device's person is the one to act for the seat now, not the computer.
bool Game::PersonActsHere(int playerId) const {
  return seatHere[playerId] && !computerThrow[playerId] && !handedOver[playerId] && !finished;
}

std::string Game::SeatName(int playerId) const {
  const net::Event* start = RoomStart();
  const std::string& name = start != nullptr ? start->names[playerId] : std::string();
  if (!IsBlank(name)) return name;
  return LocalizationManager::i().GetText("Player") + " " + std::to_string(playerId + 1);
}

void Game::LeaveRoomBoard() {
  if (!online) return;
  KeepRoomMemory(engine().Prefs(), *room, roomMemoryWritten);
  if (room->CurrentStage() == net::RoomClient::Stage::InRoom) {
    room->Suspend();
  } else {
    room->Clear();
  }
  online = false;
}

// Opens the room's match where this device left it: the events it showed before (a restart,
// or coming back to the room) are played on the rules alone, at once, and the board shows where
// they led; the rest come as the room sends them.
void Game::SetupRoom() {
  for (int s = 0; s < numberOfPlayers; ++s) seatHere[s] = room->HoldsSeat(s);
  CatchUpRoom();
  for (int s = 0; s < numberOfPlayers; ++s) {
    if (s != currentPlayer) TurnOffPlayer(s);
  }
  GiveRoomTurn();
  CueTurn(currentPlayer);
  roomMemoryWritten = 0;
  KeepRoomMemory(engine().Prefs(), *room, roomMemoryWritten);
}

void Game::CatchUpRoom() {
  const std::int64_t from = room->StartedEvent()->n;
  bool moved = false;
  for (const net::Event& event : room->Log()) {
    if (event.n <= from) continue;
    if (event.n > room->Applied()) break;
    switch (event.kind) {
      case net::Event::Kind::Thrown: {
        rules::TokenList movable;
        for (int token : event.movable) movable.Add(token);
        if (rules::StartThrow(turn, event.seat, std::numeric_limits<int>::max()) ==
            rules::RollStart::Rolling) {
          rules::EndThrowWith(turn, event.face, movable);
        }
        diceImage[event.seat]->image()->SetSprite(diceNumberSprites[event.face - 1].name);
        if (movable.Empty()) computerThrow[event.seat] = false;
        break;
      }
      case net::Event::Kind::Moved: {
        const rules::MoveOutcome outcome = rules::Move(turn, event.seat, event.token);
        // Nothing is on its way back on a board that shows no walk.
        for (int s = 0; s < numberOfPlayers; ++s) {
          const rules::TokenList back = turn.returning[s];
          for (int t : back) rules::TokenBack(turn, s, t);
        }
        computerThrow[event.seat] = false;
        moved = true;
        if (outcome.accepted && outcome.result.won) FinishGame(event.seat, 0.0F);
        break;
      }
      case net::Event::Kind::TimedOut:
        computerThrow[event.seat] = true;
        break;
      case net::Event::Kind::ToComputer:
        handedOver[event.seat] = true;
        break;
      case net::Event::Kind::BackToPerson:
        handedOver[event.seat] = false;
        break;
      default:
        break;
    }
  }
  currentPlayer = turn.seat;
  if (moved) {
    PlaceRestoredTokens();
    ShowRestoredCounters();
  }
}

// The seat to play after a catch-up: waiting for its throw, or for its choice of the tokens the
// room let its throw move.
void Game::GiveRoomTurn() {
  if (turn.phase != rules::TurnPhase::Move) {
    TurnOnPlayer(currentPlayer);
    return;
  }
  LightSeat(currentPlayer, true);
  awaitingThrow = false;
  for (int t : turn.movable) GetTokenCanvas(currentPlayer, t)->SetSortingOrder(2);
  if (!PersonActsHere(currentPlayer)) return;
  for (int t : turn.movable) {
    SetTokenAnimatingBlinking(currentPlayer, t, true);
    SetTokenInteractable(currentPlayer, t, true);
  }
}

void Game::SendThrow(int playerId) {
  if (playerId < 0 || playerId >= numberOfPlayers || !seatHere[playerId]) return;
  // A seat the computer plays for its person comes back with a tap on its dice.
  if (handedOver[playerId]) {
    diceButtons[playerId]->button()->SetInteractable(false);
    room->Back(playerId);
    return;
  }
  if (!PersonActsHere(playerId) || !awaitingThrow || actSent || playerId != currentPlayer) return;
  diceButtons[playerId]->button()->SetInteractable(false);
  room->Throw(playerId);
  actSent = true;
}

void Game::SendMove(int playerId, int tokenId) {
  if (playerId < 0 || playerId >= numberOfPlayers || !PersonActsHere(playerId) || actSent ||
      turn.phase != rules::TurnPhase::Move || playerId != turn.seat ||
      !turn.movable.Contains(tokenId)) {
    return;
  }
  SetTokensInteractable(playerId, false);
  room->Move(playerId, tokenId);
  actSent = true;
}

// Every event that has come, in order, as soon as the board is ready for it: a throw once the
// seat's dice wait for it, a move once its throw has shown; until then it waits.
void Game::PlayRoomEvents() {
  room->Poll();
  KeepRoomMemory(engine().Prefs(), *room, roomMemoryWritten);
  while (const net::Event* event = room->Next()) {
    if (!ApplyRoomEvent(*event)) break;
    room->Take();
    KeepRoomMemory(engine().Prefs(), *room, roomMemoryWritten);
  }
  FollowConnection();
}

bool Game::ApplyRoomEvent(const net::Event& event) {
  const int seat = event.seat;
  const LocalizationManager& texts = LocalizationManager::i();
  switch (event.kind) {
    case net::Event::Kind::Thrown: {
      if (!awaitingThrow || currentPlayer != seat || turn.seat != seat ||
          turn.phase != rules::TurnPhase::Throw) {
        return false;
      }
      awaitingThrow = false;
      actSent = false;
      RoomThrow decided{event.face, {}};
      for (int token : event.movable) decided.movable.Add(token);
      if (decided.movable.Empty()) computerThrow[seat] = false;
      roomThrow = decided;
      applyingRoomEvent = true;
      RollDice(seat);
      applyingRoomEvent = false;
      return true;
    }
    case net::Event::Kind::Moved: {
      if (turn.phase != rules::TurnPhase::Move || turn.seat != seat) return false;
      actSent = false;
      computerThrow[seat] = false;
      if (!turn.movable.Contains(event.token)) {
        engine().Log("The room moved a token this board cannot move (event " +
                     std::to_string(event.n) + ")");
      }
      applyingRoomEvent = true;
      MoveToken(seat, event.token);
      applyingRoomEvent = false;
      return true;
    }
    case net::Event::Kind::TimedOut: {
      const bool waiting = currentPlayer == seat && turn.seat == seat &&
                           (awaitingThrow || turn.phase == rules::TurnPhase::Move);
      if (!waiting) return false;
      computerThrow[seat] = true;
      actSent = false;
      diceAnimators[seat]->animator()->SetBool("isBlinking", false);
      diceButtons[seat]->button()->SetInteractable(false);
      SetTokensBlinking(seat, false);
      SetTokensInteractable(seat, false);
      ShowRoomNotice(SeatName(seat) + ": " + texts.GetText("Online_timed_out"), false);
      return true;
    }
    case net::Event::Kind::ToComputer:
      handedOver[seat] = true;
      if (seatHere[seat]) {
        diceButtons[seat]->button()->SetInteractable(true);
        ShowRoomNotice(texts.GetText("Online_take_back"), false);
      } else {
        ShowRoomNotice(SeatName(seat) + ": " + texts.GetText("Online_to_computer"), false);
      }
      return true;
    case net::Event::Kind::BackToPerson:
      handedOver[seat] = false;
      if (seatHere[seat]) {
        const bool offered = currentPlayer == seat && awaitingThrow && PersonActsHere(seat);
        diceButtons[seat]->button()->SetInteractable(offered);
        diceAnimators[seat]->animator()->SetBool("isBlinking", offered);
      }
      ShowRoomNotice(SeatName(seat) + ": " + texts.GetText("Online_back"), false);
      return true;
    case net::Event::Kind::Won:
      // The winning move has ended the match on this board already.
      return finished;
    case net::Event::Kind::Closed:
      for (int s = 0; s < numberOfPlayers; ++s) TurnOffPlayer(s);
      awaitingThrow = false;
      ShowRoomNotice(texts.GetText("Online_host_left"), true);
      return true;
    default:
      return true;
  }
}

// While the room's connection is down the line says so, over any line about a seat.
void Game::FollowConnection() {
  const bool lost = room->Reconnecting();
  if (lost == showingReconnect || roomNoticeLasting) return;
  showingReconnect = lost;
  if (lost) {
    roomNoticeText->text()->SetText(LocalizationManager::i().GetText("Online_reconnecting"));
    roomNotice->SetActive(true);
  } else {
    roomNotice->SetActive(false);
  }
}

void Game::ShowRoomNotice(const std::string& text, bool lasting) {
  if (roomNoticeLasting) return;
  roomNoticeLasting = lasting;
  showingReconnect = false;
  roomNoticeText->text()->SetText(text);
  roomNotice->SetActive(true);
  if (!lasting) StartSequence(HideRoomNotice(++roomNoticeSerial));
}

Sequence Game::HideRoomNotice(int serial) {
  co_await Wait(kRoomNoticeSeconds);
  if (serial != roomNoticeSerial || roomNoticeLasting || showingReconnect) co_return;
  roomNotice->SetActive(false);
}

}  // namespace homeward
