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
  if (!parent) return counters;
  for (const auto& counter : parent->Children()) {
    counters.push_back({{"position", PositionJson(counter->Position())},
                        {"text", counter->text() != nullptr ? counter->text()->Text() : ""},
                        {"shown", counter->ActiveSelf()}});
  }
  return counters;
}

}  // namespace

void Game::Dump(nlohmann::json& out) const {
  out["currentPlayer"] = currentPlayer;
  out["diceNumber"] = diceNumber;
  out["diceSave"] = diceSave;
  out["finished"] = finished;
  out["didKick"] = didKick;
  out["isNewGame"] = isNewGame;
  out["currentLanguage"] = currentLanguage;
  out["playerTypes"] = playerTypes;
  out["finishedTokenCount"] = finishedTokenCount;
  out["numberOfRoundsWithoutSix"] = numberOfRoundsWithoutSix;

  nlohmann::json tokenRows = nlohmann::json::array();
  for (const auto& seatTokens : tokens) {
    nlohmann::json row = nlohmann::json::array();
    for (const TokenProperties& token : seatTokens) row.push_back(TokenJson(token));
    tokenRows.push_back(std::move(row));
  }
  out["tokens"] = std::move(tokenRows);
  out["playerOnThisFieldPosition"] = playerOnThisFieldPosition;
  out["tokensOnFieldPosition"] = tokensOnFieldPosition;
  out["tokensOnHomePosition"] = tokensOnHomePosition;

  nlohmann::json fields = nlohmann::json::array();
  for (Vector2 p : fieldPositions) fields.push_back(PositionJson(p));
  out["fieldPositions"] = std::move(fields);
  nlohmann::json homes = nlohmann::json::array();
  for (const auto& seatSlots : homePositions) {
    nlohmann::json row = nlohmann::json::array();
    for (const HomeValues& slot : seatSlots) row.push_back(PositionJson(slot.Position()));
    homes.push_back(std::move(row));
  }
  out["homePositions"] = std::move(homes);
  nlohmann::json shared = nlohmann::json::array();
  for (const auto& owner : pos_in_pStart) {
    nlohmann::json row = nlohmann::json::array();
    for (Vector2 p : owner) row.push_back(PositionJson(p));
    shared.push_back(std::move(row));
  }
  out["pos_in_pStart"] = std::move(shared);

  out["trackCounters"] = CountersJson(tokenCountParent);
  out["finishCounters"] = CountersJson(tokenHomeCountParent);
}

}  // namespace homeward
