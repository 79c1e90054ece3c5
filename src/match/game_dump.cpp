/*
 * Writes the match's state into a JSON object without changing the match. Dump fills in the turn
 * and the switches, then the tokens, the track, the board's places on screen, the counters and, in
 * a room, how far its events were followed. Tokens are read through GetToken, as the screen shows
 * them, while the field and home lists come straight from the core's position. The helpers above
 * it give points, tokens and counters one shape wherever they appear.
 */
#include "match/game.h"
#include "platform/game_object.h"

namespace homeward {

namespace {

nlohmann::json PositionJson(Vector2 p) {
  return {{"x", p.x}, {"y", p.y}};
}

nlohmann::json TokenJson(const TokenProperties& token) {
  return {{"currentStepIndex", token.StepIndex()},
          {"currentHomeIndex", token.HomeIndex()},
          {"spawnPosition", PositionJson(token.SpawnPosition())},
          {"stepCount", token.StepCount()},
          {"isHome", token.IsHome()},
          {"isInFinish", token.IsInFinish()},
          {"isOnBoard", token.IsOnBoard()},
          {"didPassFirst6", token.DidPassFirst6()}};
}

// The counters are the children of their parent; their place and label are their whole state.
nlohmann::json CountersJson(const ObjectRef& parent) {
  nlohmann::json counters = nlohmann::json::array();
  // An unset parent gives an empty array rather than null, so readers can loop over the result
  // either way.
  if (!parent) return counters;
  for (const auto& counter : parent->Children()) {
    // A counter without a text component gets an empty label, and one that is switched off is
    // still listed, with shown false.
    counters.push_back({{"position", PositionJson(counter->Position())},
                        {"text", counter->text() != nullptr ? counter->text()->Text() : ""},
                        {"shown", counter->ActiveSelf()}});
  }
  return counters;
}

}  // namespace

void Game::Dump(nlohmann::json& out) const {
  out["currentPlayer"] = currentPlayer;
  out["diceNumber"] = turn.dice;
  // A plain number, so leading zero digits drop out: from 0, a 3 thrown by seat 1 makes the digits
  // 0300, written as 300.
  out["diceSave"] = diceSave;
  out["finished"] = finished;
  out["didKick"] = didKick;
  out["isNewGame"] = isNewGame;
  out["currentLanguage"] = currentLanguage;
  out["playerTypes"] = playerTypes;
  out["finishedTokenCount"] = FinishedTokenCount();
  out["numberOfRoundsWithoutSix"] = turn.roundsWithoutSix;
  out["computerLevels"] = computerLevels;
  out["autoMove"] = autoMove;
  out["fastComputer"] = fastComputer;
  out["oneTokenOut"] = variant.oneTokenOut;
  out["twoTokens"] = variant.twoTokens;

  nlohmann::json tokenRows = nlohmann::json::array();
  nlohmann::json homeRows = nlohmann::json::array();
  for (int s = 0; s < numberOfPlayers; ++s) {
    nlohmann::json row = nlohmann::json::array();
    nlohmann::json slots = nlohmann::json::array();
    // Between a capture and the return to the yard this gives the record the token had on its
    // field, so it can name a field whose list in tokensOnFieldPosition no longer holds the token.
    for (int t = 0; t < tokensPerPlayer; ++t) row.push_back(TokenJson(GetToken(s, t)));
    for (int k = 0; k < homeSlotCount; ++k) slots.push_back(turn.position.InSlot(s, k).ToVector());
    tokenRows.push_back(std::move(row));
    homeRows.push_back(std::move(slots));
  }
  out["tokens"] = std::move(tokenRows);
  nlohmann::json holders = nlohmann::json::array();
  nlohmann::json fieldRows = nlohmann::json::array();
  for (int f = 0; f < turn.position.TrackLength(); ++f) {
    holders.push_back(turn.position.Holder(f));
    nlohmann::json seats = nlohmann::json::array();
    for (int s = 0; s < numberOfPlayers; ++s) {
      // Indexed by field, then seat; a seat with no token there still adds an empty list, which
      // keeps the seat index valid.
      seats.push_back(turn.position.OnField(f, s).ToVector());
    }
    fieldRows.push_back(std::move(seats));
  }
  out["playerOnThisFieldPosition"] = std::move(holders);
  out["tokensOnFieldPosition"] = std::move(fieldRows);
  out["tokensOnHomePosition"] = std::move(homeRows);

  nlohmann::json fields = nlohmann::json::array();
  for (Vector2 p : fieldPositions) fields.push_back(PositionJson(p));
  out["fieldPositions"] = std::move(fields);
  // This local hides the member of the same name; the places come from homePositions.
  nlohmann::json homes = nlohmann::json::array();
  for (const auto& seatSlots : homePositions) {
    nlohmann::json row = nlohmann::json::array();
    for (const HomeValues& slot : seatSlots) row.push_back(PositionJson(slot.Position()));
    homes.push_back(std::move(row));
  }
  out["homePositions"] = std::move(homes);
  nlohmann::json shared = nlohmann::json::array();
  // The outer index is the start field's owner, the inner one the seat standing there: [1][3] is
  // seat 3's place on seat 1's start, 18 above the field's own y.
  for (const auto& owner : pos_in_pStart) {
    nlohmann::json row = nlohmann::json::array();
    for (Vector2 p : owner) row.push_back(PositionJson(p));
    shared.push_back(std::move(row));
  }
  out["pos_in_pStart"] = std::move(shared);

  out["trackCounters"] = CountersJson(tokenCountParent);
  out["finishCounters"] = CountersJson(tokenHomeCountParent);
  // A room's match: how this device followed the room's events.
  if (online) {
    // The client pointer may be null in a local match, so it is read only here, and a local dump
    // has no room key at all.
    out["room"] = {{"code", room->Code()},
                   {"seats", room->Seats()},
                   {"applied", room->Applied()},
                   {"events", room->Log().size()},
                   {"duplicates", room->Duplicates()},
                   {"gaps", room->Gaps()},
                   {"handedOver", handedOver}};
  }
}

}  // namespace homeward
