#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "rules/board.h"
#include "rules/token_list.h"
#include "rules/token_state.h"

namespace homeward::rules {

// What one move did, in the order the match screen shows it and a computer weighs it.
struct MoveResult {
  enum class Kind : std::uint8_t {
    None,        // nothing moved (a token the throw cannot move)
    Entered,     // from the yard onto the seat's start field
    Track,       // along the track
    IntoColumn,  // from the track into the home column, or straight onto the finish
    InColumn,    // up the home column
  };

  Kind kind = Kind::None;
  // The field left (Track, IntoColumn) or the home slot left (InColumn); -1 otherwise.
  int from = -1;
  // The field reached (Entered, Track) or the home slot reached (IntoColumn, InColumn).
  int to = -1;
  // The seat whose tokens the move sent back to their yard, and those tokens in the order they
  // had come onto the field; -1 and empty when it captured nothing.
  int capturedSeat = -1;
  TokenList captured;
  // The token reached the finish; `won` when it was the seat's fourth.
  bool finished = false;
  bool won = false;
  // A six, or a capture, gives the same seat another throw.
  bool extraThrow = false;
};

// A board position: every token's record and the tables that say who stands where, updated
// together by the moves and nothing else. It knows no screen, clock or store: the match screen
// asks it what a throw may move and what a move does, and animates that; the computer seats and
// the long runs copy it and play it forward thousands of times a second.
//
// The tables keep the game's own bookkeeping to the letter, since the saved match and the
// match screen's dumps show it: the tokens of a seat on a field or home slot in the order they
// came, and the seat recorded as holding each field. That holder is the seat that last arrived,
// cleared when the last token of the seat that leaves goes; on a start field, which several
// seats may share, it can therefore name a seat that has gone or none while others stand
// there. Captures never happen on start fields, so it decides nothing there.
class Position {
 public:
  using Records = PerSeat<PerToken<TokenState>>;

  // Every token in its yard, never entered. A seat plays its first `tokensPerSeat` tokens (1 to
  // 4); the others stay in the yard all match, never move and count for nothing, so a quicker
  // match of fewer tokens keeps the records, tables and saved match of the full one.
  explicit Position(int trackLength = kTrackLength, int tokensPerSeat = kTokens);
  // The position a resumed match rebuilds from the records alone: seats in order, so a shared
  // start field is held by the highest seat on it. The records must have passed the saved
  // match's check (fields and slots in range).
  [[nodiscard]] static Position FromRecords(const Records& records, int trackLength,
                                            int tokensPerSeat = kTokens);

  [[nodiscard]] int TrackLength() const { return trackLength_; }
  // How many tokens each seat plays, and brings to the finish to win.
  [[nodiscard]] int TokensPerSeat() const { return tokensPerSeat_; }
  [[nodiscard]] const TokenState& Token(int seat, int token) const { return tokens_[seat][token]; }
  [[nodiscard]] const Records& AllTokens() const { return tokens_; }
  [[nodiscard]] const TokenList& OnField(int field, int seat) const {
    return onField_[field][seat];
  }
  // The seat recorded as holding the field, or -1.
  [[nodiscard]] int Holder(int field) const { return holder_[field]; }
  [[nodiscard]] const TokenList& InSlot(int seat, int slot) const { return inSlot_[seat][slot]; }
  [[nodiscard]] int FinishedCount(int seat) const { return finished_[seat]; }
  // Whether any of the seat's tokens has left its yard (the column and the finish count).
  [[nodiscard]] bool HasTokensOut(int seat) const;

  [[nodiscard]] int FieldAhead(int from, int steps) const {
    return rules::FieldAhead(from, steps, trackLength_);
  }
  // Whether the throw takes the token from the track into its home column: only once it has
  // travelled more than five fields, so that a token that has just entered does not turn into
  // the column right beside its own start field.
  [[nodiscard]] bool GoesHome(int seat, int token, int dice) const;
  // The slot such a move reaches; past the window -1, before it 0.
  [[nodiscard]] int EnteringSlot(int seat, int token, int dice) const;
  // The slot a token in the column reaches, or its own slot when the throw would pass the
  // finish.
  [[nodiscard]] int SlotFromInside(int seat, int token, int dice) const;

  // The tokens the throw may move, in index order. A six brings yard tokens in and moves track
  // tokens but never those in the column; 1 to 5 moves track and column tokens, none at all
  // while every token waits in the yard, and no token into a slot short of the finish that one
  // of the seat's tokens already holds.
  [[nodiscard]] TokenList LegalMoves(int seat, int dice) const;
  // Whether the tokens stand on one place and have come equally far: all in the yard, or on one
  // field, or in one home slot. Whichever of them a throw moves, the position that follows is
  // then the same but for which token is which.
  [[nodiscard]] bool MoveAlike(int seat, const TokenList& tokens) const;
  // Plays one of LegalMoves. The moved token's DidPassFirst6 is brought up to date last.
  MoveResult Apply(int seat, int token, int dice);

  // Arranges a position: the token takes `state` and is listed where that state puts it, as if
  // it had arrived there last.
  void Put(int seat, int token, const TokenState& state);

  // What is wrong with the tables, or "" when they agree: every token in one of its four
  // places and listed exactly there, the tokens a seat does not play in their yard, no field but a
  // start field held by two seats, every other field's holder the seat standing on it, and the
  // finished counts those of the tokens.
  [[nodiscard]] std::string Problem() const;

  friend bool operator==(const Position&, const Position&) = default;

 private:
  void Leave(int field, int seat, int token);
  void Unlist(int seat, int token);
  void List(int seat, int token);
  void Finish(int seat, int token, MoveResult& result);
  void StepAlongTrack(int seat, int token, int dice, MoveResult& result);
  void TurnIntoColumn(int seat, int token, int dice, MoveResult& result);
  void StepInColumn(int seat, int token, int dice, MoveResult& result);

  Records tokens_{};
  std::array<PerSeat<TokenList>, kMaxTrackLength> onField_{};
  std::array<std::int8_t, kMaxTrackLength> holder_{};
  PerSeat<std::array<TokenList, kHomeSlots>> inSlot_{};
  PerSeat<std::int8_t> finished_{};
  std::int8_t trackLength_;
  std::int8_t tokensPerSeat_;
};

}  // namespace homeward::rules
