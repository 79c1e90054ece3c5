#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "match/home_values.h"
#include "match/token_properties.h"
#include "platform/behaviour.h"
#include "platform/object_ref.h"
#include "platform/sequence.h"
#include "platform/vector2.h"

namespace homeward {

class Animator;
class Canvas;
class GameObject;
class GameUI;
class ParticleSetup;
class TokenButton;

// The running match: the board read from the match screen's layout, every token's record, who
// holds which field and slot, and the turn. One object on the match screen owns all of it for
// the life of the screen, and every rule of play is one of its operations, spread over one
// source file per area of rules (board, start, dice, turns, track, home column, stacks, save).
// The state is open, the way the layout's own fields are: the overlay reads the roster and the
// result from it, and scenario tests arrange board positions in it.
class Game final : public Behaviour {
 public:
  static constexpr int numberOfPlayers = 4;
  static constexpr int tokensPerPlayer = 4;
  static constexpr int homeSlotCount = 6;
  static constexpr std::array<int, numberOfPlayers> pStart{2, 15, 28, 41};

  template <class T>
  using PerSeat = std::array<T, numberOfPlayers>;
  template <class T>
  using PerToken = std::array<T, tokensPerPlayer>;

  // What the layout provides. Markers, slots and yards are in the board's frame.
  std::vector<ObjectRef> fieldPositionsTFs;
  ObjectRef homes1Parent;
  ObjectRef homes2Parent;
  ObjectRef homes3Parent;
  ObjectRef homes4Parent;
  std::vector<Vector2> homes1;
  std::vector<Vector2> homes2;
  std::vector<Vector2> homes3;
  std::vector<Vector2> homes4;
  std::vector<Vector2> spawnP1;
  std::vector<Vector2> spawnP2;
  std::vector<Vector2> spawnP3;
  std::vector<Vector2> spawnP4;
  std::vector<ObjectRef> tokenParents;
  std::vector<ObjectRef> p1TokenAnimators;
  std::vector<ObjectRef> p2TokenAnimators;
  std::vector<ObjectRef> p3TokenAnimators;
  std::vector<ObjectRef> p4TokenAnimators;
  std::vector<ObjectRef> p1TokenCanvases;
  std::vector<ObjectRef> p2TokenCanvases;
  std::vector<ObjectRef> p3TokenCanvases;
  std::vector<ObjectRef> p4TokenCanvases;
  std::vector<ObjectRef> diceButtons;
  std::vector<ObjectRef> diceImage;
  std::vector<ObjectRef> diceAnimators;
  std::vector<SpriteName> diceNumberSprites;
  std::vector<SpriteName> diceBetweenFrameSprites;
  ClipName diceRollClip;
  ClipName chipMoveClip;
  ClipName getHomeClip;
  ClipName playerWinsClip;
  ClipName kickClip;
  ObjectRef tokenNumberPrefab;
  ObjectRef tokenCountParent;
  ObjectRef tokenHomeCountParent;
  ObjectRef pieces;
  BehaviourRef<ParticleSetup> piecesScript;
  ObjectRef pauseButton;
  BehaviourRef<GameUI> gameUI;
  // Looked up by name, since the sound player may be one that survives screen loads.
  ObjectRef sound;

  // The board tables, built when the screen opens.
  std::vector<Vector2> fieldPositions;
  std::vector<int> playerOnThisFieldPosition;
  std::vector<PerSeat<std::vector<int>>> tokensOnFieldPosition;
  PerSeat<std::array<std::vector<int>, homeSlotCount>> tokensOnHomePosition;
  PerSeat<PerSeat<Vector2>> pos_in_pStart{};
  PerSeat<std::array<HomeValues, homeSlotCount>> homePositions;
  PerSeat<PerToken<TokenProperties>> tokens;
  PerSeat<int> finishedTokenCount{};
  PerSeat<int> numberOfRoundsWithoutSix{};
  PerSeat<int> playerTypes{};

  // The turn and the match.
  int currentPlayer = 0;
  int diceNumber = 0;
  int diceSave = 0;
  bool isNewGame = true;
  bool finished = false;
  bool didKick = false;
  int currentLanguage = 0;

  [[nodiscard]] std::string_view TypeName() const override { return "Game"; }
  void Fields(FieldVisitor& visitor) override;
  void Awake() override;
  void Start() override;
  [[nodiscard]] std::string_view DumpName() const override { return "game"; }
  void Dump(nlohmann::json& out) const override;

  void ThrowDice(int playerId);
  [[nodiscard]] int GetDiceNumber() const { return diceNumber; }
  [[nodiscard]] Vector2 GetStartPosition(int playerId, int pStartOwnerId) const;
  void TokenButtonClick(int playerId, int tokenId);

 private:
  // Board model.
  void SetupFieldPositions();
  void SetupHomePositions();
  void Setup_pStartMulti();
  void SetupTokens(bool isNewGame);
  void SetupTokensOnStartPositions();
  [[nodiscard]] Vector2 GetSpawnPosition(int playerId, int tokenId) const;
  void ResetToken(int playerId, int tokenId);
  [[nodiscard]] bool PlayerHasTokensOnBoard(int playerId) const;
  [[nodiscard]] std::vector<int> GetTokensOnBoardIds(int playerId) const;

  // Match start.
  void SetupDiceNumbers(bool isNewGame);
  void SetupPlayers(bool isNewGame);
  void SetCurrentPlayer(bool isNewGame);

  // Dice.
  Sequence DoDiceThrow(int playerId);
  [[nodiscard]] std::vector<int> GetMovableTokens(int playerId) const;

  // Turns.
  void TurnOnPlayer(int playerId);
  void TurnOffPlayer(int playerId);
  void SwitchPlayer(int currentPlayerId, int nextPlayerId);
  Sequence TurnOnAIPlayer(int playerId, double seconds);
  Sequence AITokenClick(int playerId, int tokenId, double seconds);
  Sequence WaitAndGoAgain(double seconds);
  Sequence WaitAndSwitchPlayer(double seconds);
  [[nodiscard]] int GetNextPlayer(int playerId) const;
  [[nodiscard]] int GetStartPlayer(int playerId) const;
  void SetTokensBlinking(int playerId, bool animating);
  void SetTokenAnimatingBlinking(int playerId, int tokenId, bool animating);
  void SetTokensInteractable(int playerId, bool interactable);
  void SetTokenInteractable(int playerId, int tokenId, bool interactable);
  [[nodiscard]] Animator* GetTokenAnimator(int playerId, int tokenId) const;
  [[nodiscard]] Canvas* GetTokenCanvas(int playerId, int tokenId) const;
  void TriggerOnBoardAnimation(int playerID, int tokenID);

  // Track.
  void TokenManageMovement(int playerIndex, int tokenIndex);
  void PutTokenOnBoard(int playerIndex, int tokenIndex);
  void DoStepNormal(int playerIndex, int tokenIndex);
  [[nodiscard]] bool GetIsGoingHome(int playerId, int tokenId, int stepIndex) const;
  void SetDidPassFirst6(int playerId, int tokenId);
  [[nodiscard]] int GetNextStepIndex(int fromStepIndex, int _diceNumber) const;
  [[nodiscard]] int GetStepOneAhead(int fromStepIndex) const;
  [[nodiscard]] bool IsInHomeEntryWindow(int playerId, int stepIndex) const;
  Sequence DoStepsByOne(int playerIndex, int tokenIndex, int currentStepIndex, int numberOfSteps,
                        double timeStep);
  void DoOneStep(int playerIndex, int tokenIndex, int nextStepIndex, bool isNextHome,
                 Vector2 overridePosition);
  [[nodiscard]] TokenButton* GetTokenButton(int playerId, int tokenId) const;

  // Home column.
  void GoHome(int playerIndex, int tokenIndex);
  void PutTokenToHome(int playerIndex, int tokenIndex, int homePositionIndex, int currPosIndex);
  void DoStepInHome(int playerIndex, int tokenIndex);
  [[nodiscard]] int ConverToHomeIndex(int playerIndex, int nextIndex) const;
  [[nodiscard]] int GetHomeIndexEntering(int playerIndex, int tokenIndex) const;
  [[nodiscard]] int GetHomeIndexFromInside(int playerIndex, int tokenIndex, int _diceNumber) const;
  Sequence DoStepsToHome(int playerIndex, int tokenIndex, int currentStep, int numberOfSteps,
                         double timeStep);
  Sequence DoStepsInHome(int playerIndex, int tokenIndex, int homeStepIndex, int numberOfSteps,
                         double timeStep);
  [[nodiscard]] const std::string& ArrivalClip(int playerIndex) const;

  // Finishing and the end of the match.
  void FinishToken(int playerIndex, int tokenIndex, float matchEndDelay);
  void UpdateFinishCounter(int playerId, float delay);
  void FinishGame(int winnerIndex, float delay);
  Sequence WinnerScreen(int winnerIndex, float delay);

  // Captures.
  void ManageKickAndSetupStacking(int playerId, int tokenId, int currentPosIndex, int nextPosIndex,
                                  bool puttingOnBoard);
  [[nodiscard]] bool FieldPositonIsFree(int fieldPosIndex) const;
  [[nodiscard]] bool IsTokenOnThisPosMine(int playerId, int fieldPosIndex) const;
  void KickTokens(int fieldPositionIndex, int thisPlayerId, int playerToKick, bool puttingOnBoard);
  Sequence KickAndRespawn(int fieldPositionIndex, int thisPlayerId, int playerToKick,
                          float animDelay, float respawnAfter);
  Sequence PiecesAnim(int fieldPositionIndex, int playerToKick, float turnOffAfter);

  // Stack counters.
  void StackingIndication(float f);
  void SetOrRaiseCounter(Vector2 spot, int n, float f);
  void ClearAllCounters(Vector2 spot);
  void ClearFirstCounter(Vector2 spot);
  void StackInstantiate(Vector2 position, int tokenCount, const ObjectRef& _parent, float f);
  Sequence WaitAndEnable(ObjectRef obj, float seconds);
  Sequence WaitAndStackChangeNumber(ObjectRef numberObject, int number, float seconds);
  [[nodiscard]] int StackCountUnder(const GameObject& counter) const;

  // Start-field arrangement.
  Sequence WaitAndOrderTokensIn_pStart(int playerId, int tokenId, int pStartOwnerId, float waitFor);
  void OrderTokensIn_pStart(int playerId, int tokenId, int pStartOwnerId);
  Sequence SetNumberObjectPosition_in_pStart(Vector2 correctPosition, int pStartOwner, int playerId,
                                             float secondsInactive);

  // Saved match.
  void _Save(int upNextPlayerId);
  void DeleteGameSave();
  // Whether a stored record may be resumed; a damaged one is deleted with one log line.
  [[nodiscard]] bool SavedMatchIsSound();
  [[nodiscard]] int LoadFinishedTokenCountSave(int playerId) const;
  [[nodiscard]] int LoadCurrentStepIndexFromSave(int playerId, int tokenId) const;
  [[nodiscard]] int LoadStepCountFromSave(int playerId, int tokenId) const;
  [[nodiscard]] int LoadHomeIndexSave(int playerId, int tokenId) const;
  [[nodiscard]] bool LoadBoolSave(std::string_view key, int playerId, int tokenId) const;
  void RestoreTokens();
  void ShowSavedDice();
  [[nodiscard]] Vector2 LoadedGameGetTokenPosition(int playerId, int tokenId) const;
  void PlaceRestoredTokens();
  void GiveResumedTurn();
  void ShowRestoredCounters();
};

}  // namespace homeward
