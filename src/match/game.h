#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/home_values.h"
#include "match/token_properties.h"
#include "net/room_client.h"
#include "persistence/saved_match_record.h"
#include "platform/behaviour.h"
#include "platform/object_ref.h"
#include "platform/sequence.h"
#include "platform/signal.h"
#include "platform/vector2.h"
#include "rules/match_variant.h"
#include "rules/position.h"
#include "rules/turn_step.h"

namespace homeward {

class Animator;
class Canvas;
class GameObject;
class ParticleSetup;
class TokenButton;

// The running match on the match screen: it presents a turn of the rules core. Each throw and
// each move goes through the core's turn step, which decides what the throw may move, what the
// move does and who plays next, and the match shows that: the dice, the marked tokens, the
// walks, captures, stack counters and hand-overs, each on the game clock.
// It also reads the board from the layout, saves the match after every move and resumes it.
// One object on the match screen owns it for the life of the screen; its member functions are
// spread over one source file per area (board, start, dice, turns, track, home column,
// captures, stacks, finish, save, resume). The overlay listens to it for the match's end; the
// tools and tests read the position and the turn through its accessors.
//
// In an online room (the screen opened with the online entry while the room client holds a
// started match) the match is the room's: its seats and names come from the start, the faces
// and what they may move from the referee's thrown events, and every move from its moved events,
// which go through the same path as a computer's choice. A person's tap on this device only
// sends the act; nothing changes until the room's event comes back. Events that arrive while the
// board still shows an earlier one wait for it. Nothing of a room is saved as a local match.
//
// Section index: constants and the engine's hooks; handlers and calls across objects; what the
// match shows; arranging; the operations by area; the layout's fields; the board and the turn.
class Game final : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "Game";
  // The entry the online screen opens the match screen with.
  static constexpr std::string_view kOnlineEntry = "online";

  // `room` is the game's room client, or none where the game has no online rooms.
  explicit Game(net::RoomClient* room = nullptr) : room(room) {}
  static constexpr int numberOfPlayers = rules::kSeats;
  static constexpr int tokensPerPlayer = rules::kTokens;
  static constexpr int homeSlotCount = rules::kHomeSlots;
  static constexpr std::array<int, numberOfPlayers> pStart = rules::kStartFields;

  template <class T>
  using PerSeat = rules::PerSeat<T>;
  template <class T>
  using PerToken = rules::PerToken<T>;

  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  void Fields(FieldVisitor& visitor) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  [[nodiscard]] std::string_view DumpName() const override { return "game"; }
  void Dump(nlohmann::json& out) const override;

  void ThrowDice(int playerId);
  [[nodiscard]] int GetDiceNumber() const { return turn.dice; }
  [[nodiscard]] Vector2 GetStartPosition(int playerId, int pStartOwnerId) const;
  void TokenButtonClick(int playerId, int tokenId);
  // Ends the match for the winning seat: nothing is saved or thrown any more, the saved match
  // goes, and the winner window is due after `delay` and 0.8 s.
  void FinishGame(int winnerIndex, float delay);
  // Names the winning seat to its listeners when the winner window is due.
  [[nodiscard]] Signal<int>& MatchWon() { return matchWon; }
  // How fast the game clock runs while the clock is not stopped: twice the normal speed while a
  // computer's seat plays, when the quicker computer is switched on; else the normal speed.
  [[nodiscard]] float Pace() const;

  // The position of the rules core and the turn, as the match plays them.
  [[nodiscard]] const rules::Position& Board() const { return turn.position; }
  [[nodiscard]] const rules::TurnState& Turn() const { return turn; }
  // A token as shown: its record, or, for a token on its way back to its yard after a capture,
  // the record it had on the field until it arrives there.
  [[nodiscard]] TokenProperties GetToken(int playerId, int tokenId) const;
  [[nodiscard]] PerSeat<int> FinishedTokenCount() const;
  [[nodiscard]] int CurrentPlayer() const { return currentPlayer; }
  [[nodiscard]] int DiceSave() const { return diceSave; }
  [[nodiscard]] bool IsNewGame() const { return isNewGame; }
  [[nodiscard]] bool IsFinished() const { return finished; }
  [[nodiscard]] bool DidKick() const { return didKick; }
  [[nodiscard]] const PerSeat<int>& GetPlayerTypes() const { return playerTypes; }
  [[nodiscard]] const PerSeat<int>& ComputerLevels() const { return computerLevels; }
  // The rules the match is played by: the settings' for a new match, the record's for a resumed
  // one.
  [[nodiscard]] rules::MatchVariant Variant() const { return variant; }
  // Where the board's places are on screen, read from the layout when the screen opens.
  [[nodiscard]] const std::vector<Vector2>& FieldPositions() const { return fieldPositions; }
  // The person's token the keyboard's focus is on, or -1.
  [[nodiscard]] int KeyFocus() const { return keyFocus; }
  [[nodiscard]] Vector2 HomePosition(int playerId, int slot) const {
    return homePositions[playerId][slot].Position();
  }
  // Where a seat's tokens stand on the start field of `owner` while another seat shares it.
  [[nodiscard]] Vector2 SharedStartPosition(int owner, int playerId) const {
    return pos_in_pStart[owner][playerId];
  }
  // The parents of the stack counters on the track and of those over the finishes.
  [[nodiscard]] const GameObject* TrackCounters() const { return tokenCountParent.TryGet(); }
  [[nodiscard]] const GameObject* FinishCounters() const { return tokenHomeCountParent.TryGet(); }

  // Whether the match is an online room's, and its start (nothing for a local match).
  [[nodiscard]] bool Online() const;
  [[nodiscard]] const net::Event* RoomStart() const;
  // Whether a person on this device plays the seat: every person's seat of a local match, only
  // the seats this device holds in a room.
  [[nodiscard]] bool SeatHere(int playerId) const;
  // The board is left for the main menu: a room still under way waits there to be come back to,
  // one that is over is forgotten.
  void LeaveRoomBoard();
  // In a room: whether the computer plays the seat for its absent person.
  [[nodiscard]] bool HandedOver(int playerId) const { return handedOver[playerId]; }

  // Arranging a match, for tests and long runs: a position to go on from (the token objects
  // stay where they are), and the strength a computer seat plays at.
  void SetBoard(const rules::Position& position) { turn.position = position; }
  void SetComputerLevel(int playerId, int level) { computerLevels[playerId] = level; }

 private:
  // One field or slot of a token's walk on screen.
  struct Step {
    int index;
    bool isHome;
  };
  struct Walk {
    std::array<Step, 6> steps{};
    int count = 0;
  };

  // Board model.
  void SetupFieldPositions();
  void SetupHomePositions();
  void Setup_pStartMulti();
  void SetupTokens(bool isNewGame);
  void SetupVariant(bool isNewGame);
  [[nodiscard]] Vector2 GetSpawnPosition(int playerId, int tokenId) const;
  void ResetToken(int playerId, int tokenId);
  [[nodiscard]] rules::SeatsInPlay InPlay() const;

  // Match start.
  void SetupDiceNumbers(bool isNewGame);
  void SetupPlayers(bool isNewGame);
  void SetCurrentPlayer(bool isNewGame);

  // Dice.
  void RollDice(int playerId);
  Sequence DoDiceThrow(int playerId);

  // Turns.
  void TurnOnPlayer(int playerId);
  void TurnOffPlayer(int playerId);
  void SwitchPlayer(int currentPlayerId, int nextPlayerId);
  Sequence TurnOnAIPlayer(int playerId, double seconds);
  Sequence AITokenClick(int playerId, int tokenId, double seconds);
  Sequence WaitAndGoAgain(double seconds);
  Sequence WaitAndSwitchPlayer(double seconds, int nextPlayerId);
  [[nodiscard]] int GetNextPlayer(int playerId) const;
  [[nodiscard]] int GetStartPlayer(int playerId) const;
  void SetTokensBlinking(int playerId, bool animating);
  void SetTokenAnimatingBlinking(int playerId, int tokenId, bool animating);
  void SetTokensInteractable(int playerId, bool interactable);
  void SetTokenInteractable(int playerId, int tokenId, bool interactable);
  [[nodiscard]] Animator* GetTokenAnimator(int playerId, int tokenId) const;
  [[nodiscard]] Canvas* GetTokenCanvas(int playerId, int tokenId) const;
  void TriggerOnBoardAnimation(int playerID, int tokenID);

  // What shows whose turn it is.
  void LightSeat(int playerId, bool lit);
  void ShowNoMove(int playerId, bool shown);
  void CueTurn(int playerId);
  void KeepPace();
  [[nodiscard]] bool MovesByItself(int playerId, const rules::TokenList& movable) const;

  // What the keyboard shows and picks among a person's marked tokens.
  void FollowKeyboard();
  [[nodiscard]] unsigned MarkedTokens() const;
  [[nodiscard]] rules::TokenList KeyChoices(unsigned marked) const;
  void MoveKeyFocus(const rules::TokenList& choices, bool forward);
  void ShowKeyNumbers(bool shown);
  void ShowKeyFocus();

  // Online rooms: the events applied as they come, once the board is ready for each; the acts of
  // this device's people; what the room's line tells.
  void SetupRoom();
  void CatchUpRoom();
  void GiveRoomTurn();
  void PlayRoomEvents();
  [[nodiscard]] bool ApplyRoomEvent(const net::Event& event);
  void SendThrow(int playerId);
  void SendMove(int playerId, int tokenId);
  [[nodiscard]] bool PersonActsHere(int playerId) const;
  void ShowRoomNotice(const std::string& text, bool lasting);
  void FollowConnection();
  Sequence HideRoomNotice(int serial);
  [[nodiscard]] std::string SeatName(int playerId) const;

  // Moves, as the core decided them.
  void MoveToken(int playerId, int tokenId);
  void TokenManageMovement(int playerIndex, int tokenIndex, const rules::MoveResult& move,
                           const rules::Position& before);
  void PutTokenOnBoard(int playerIndex, int tokenIndex);
  void DoStepNormal(int playerIndex, int tokenIndex, const rules::MoveResult& move,
                    const rules::Position& before);
  void GoHome(int playerIndex, int tokenIndex, const rules::MoveResult& move);
  void DoStepInHome(int playerIndex, int tokenIndex, const rules::MoveResult& move);
  Sequence DoStepsByOne(int playerIndex, int tokenIndex, int currentStepIndex, int numberOfSteps,
                        double timeStep);
  Sequence DoStepsToHome(int playerIndex, int tokenIndex, int currentStep, int numberOfSteps,
                         double timeStep);
  Sequence DoStepsInHome(int playerIndex, int tokenIndex, int homeStepIndex, int numberOfSteps,
                         double timeStep);
  Sequence WalkSteps(int playerIndex, int tokenIndex, Walk walk, double timeStep);
  void DoOneStep(int playerIndex, int tokenIndex, int nextStepIndex, bool isNextHome,
                 Vector2 overridePosition);
  [[nodiscard]] TokenButton* GetTokenButton(int playerId, int tokenId) const;
  [[nodiscard]] const std::string& ArrivalClip(int playerIndex) const;

  // Finishing and the end of the match.
  void FinishToken(int playerIndex, float matchEndDelay, bool won);
  void UpdateFinishCounter(int playerId, float delay);
  Sequence WinnerScreen(int winnerIndex, float delay);

  // Captures.
  void KickTokens(int fieldPositionIndex, int thisPlayerId, const rules::MoveResult& move,
                  const rules::Position& before);
  Sequence KickAndRespawn(int fieldPositionIndex, int thisPlayerId, int playerToKick,
                          rules::TokenList tokensOnThisPos, float animDelay, float respawnAfter);
  Sequence PiecesAnim(int fieldPositionIndex, int playerToKick, float turnOffAfter);

  // Stack counters.
  void StackingIndication(float f);
  void SetOrRaiseCounter(const ObjectRef& parent, Vector2 spot, int n, float f);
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
  void ShowSavedDice();
  [[nodiscard]] Vector2 LoadedGameGetTokenPosition(int playerId, int tokenId) const;
  void PlaceRestoredTokens();
  void GiveResumedTurn();
  void ShowRestoredCounters();

  // What the layout provides. Markers, slots and yards are in the board's frame; the per-seat
  // fields the layout names p1... to p4... (or ...1 to ...4) are kept by seat.
  std::vector<ObjectRef> fieldPositionsTFs;
  PerSeat<ObjectRef> homesParent;
  PerSeat<std::vector<Vector2>> homes;
  PerSeat<std::vector<Vector2>> spawnP;
  std::vector<ObjectRef> tokenParents;
  PerSeat<std::vector<ObjectRef>> tokenAnimators;
  PerSeat<std::vector<ObjectRef>> tokenCanvases;
  // The ring over a token that may be moved, shown beside its blinking; on it, the token's key
  // number while the keyboard is in use, and the ring of the keyboard's focus.
  PerSeat<std::vector<ObjectRef>> tokenMarkers;
  PerSeat<std::vector<ObjectRef>> tokenKeys;
  PerSeat<std::vector<ObjectRef>> tokenFocus;
  // Per seat: the name plate with the dice, lit while the seat has its turn, its glow, and the
  // line at its dice that says a throw left nothing to move.
  std::vector<ObjectRef> seatPlates;
  std::vector<ObjectRef> seatGlows;
  std::vector<ObjectRef> noMoveTexts;
  // Its own voice, so that the cue never cuts off the sound of the move before it.
  ObjectRef turnCue;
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
  // The line that tells what the room does (a seat timed out, the connection lost), and its text.
  ObjectRef roomNotice;
  ObjectRef roomNoticeText;
  // Looked up by name, since the sound player may be one that survives screen loads.
  ObjectRef sound;

  // The turn of the rules core, with its position, and where the board's places are on screen.
  rules::TurnState turn;
  std::vector<Vector2> fieldPositions;
  PerSeat<PerSeat<Vector2>> pos_in_pStart{};
  PerSeat<std::array<HomeValues, homeSlotCount>> homePositions;
  // The records captured tokens had on their field, shown until they are back in their yard;
  // the core has them in the yard from the capture on, and its turn keeps them from moving
  // meanwhile.
  PerSeat<PerToken<std::optional<rules::TokenState>>> returningTokens{};
  PerSeat<int> playerTypes{};
  PerSeat<int> computerLevels{};
  // The switches for quicker matches, read when the screen opens.
  bool autoMove = false;
  bool fastComputer = false;
  rules::MatchVariant variant;

  // The turn and the match.
  // The seat whose turn the match shows: it follows the turn's seat after each hand-over's wait.
  int currentPlayer = 0;
  int diceSave = 0;
  bool isNewGame = true;
  bool finished = false;
  bool didKick = false;
  int currentLanguage = 0;
  // The record read and checked when the screen opened, resumed just before the first frame.
  std::optional<SavedMatch> savedMatch;
  // While a tap is handled, the moved token's DidPassFirst6 as it stood before the move: the
  // save inside the tap holds that flag, as saved matches always have.
  struct HeldFlag {
    int playerId;
    int tokenId;
    bool didPassFirst6;
  };
  std::optional<HeldFlag> flagBeforeMove;
  Signal<int> matchWon;

  // The keyboard's view of the person's choice: the marked tokens it last saw (one bit each),
  // the token its focus is on (-1 for none), and what it shows.
  unsigned keyMarked = 0;
  int keyFocus = -1;
  bool keyNumbersShown = false;
  struct ShownFocus {
    int playerId = -1;
    int tokenId = -1;
    friend bool operator==(const ShownFocus&, const ShownFocus&) = default;
  };
  ShownFocus keyFocusShown;

  // The online room, when the match is one: the client (the game's, for the whole run), the
  // seats this device plays, the computer playing a seat's throw for its absent person
  // (timedOut) or the whole seat (toComputer), and the state of the room's turn on this board.
  net::RoomClient* room = nullptr;
  bool online = false;
  PerSeat<bool> seatHere{};
  PerSeat<bool> computerThrow{};
  PerSeat<bool> handedOver{};
  // The seat to play shows its dice, waiting for its throw to come from the room.
  bool awaitingThrow = false;
  // A person here acted; the board waits for the room's event.
  bool actSent = false;
  // Inside the application of a room's event: a throw or move goes on to the board.
  bool applyingRoomEvent = false;
  // The throw of the event being applied: the dice show it instead of drawing one.
  struct RoomThrow {
    int face;
    rules::TokenList movable;
  };
  std::optional<RoomThrow> roomThrow;
  std::uint64_t roomMemoryWritten = 0;
  int roomNoticeSerial = 0;
  bool roomNoticeLasting = false;
  bool showingReconnect = false;
};

}  // namespace homeward
