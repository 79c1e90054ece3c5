/*
 * Keeps a board position in two forms at once: a record for each token, and lists drawn from the
 * records that tell who stands on a field or home slot, which seat holds a field and how many
 * tokens have finished. The lists let a move find blocked slots and captures without scanning
 * every token. FromRecords and Put derive them from records, while Apply changes both forms
 * together. LegalMoves names the tokens a throw can move, and Apply expects one of them. Problem
 * compares the two forms and describes the first fault it meets.
 */
#include "rules/position.h"

#include <algorithm>

namespace homeward::rules {

// Section index: construction; queries; legal moves; applying a move; arranging; the check.

namespace {

std::string Who(int seat, int token) {
  return "token " + std::to_string(token) + " of seat " + std::to_string(seat);
}

}  // namespace

// Neither number is checked here; Problem reports one that is out of range.
Position::Position(int trackLength, int tokensPerSeat)
    : trackLength_(static_cast<std::int8_t>(trackLength)),
      tokensPerSeat_(static_cast<std::int8_t>(tokensPerSeat)) {
  // -1 stands for nobody, since 0 would make seat 0 the holder of every field.
  holder_.fill(-1);
}

Position Position::FromRecords(const Records& records, int trackLength, int tokensPerSeat) {
  Position position(trackLength, tokensPerSeat);
  for (int s = 0; s < kSeats; ++s) {
    // All four records are taken over even when a seat plays two tokens, so that Problem can name
    // a surplus token that has left its yard.
    for (int t = 0; t < kTokens; ++t) {
      const TokenState& token = records[s][t];
      position.tokens_[s][t] = token;
      if (token.IsOnBoard() && !token.IsHome()) {
        position.holder_[token.StepIndex()] = static_cast<std::int8_t>(s);
        position.onField_[token.StepIndex()][s].Add(t);
      }
      // A finished token is still on the board and home, so it is listed in the last slot as well
      // as counted in finished_.
      if (token.IsOnBoard() && token.IsHome()) position.inSlot_[s][token.HomeIndex()].Add(t);
      if (token.Where() == TokenState::Place::Finish) ++position.finished_[s];
    }
  }
  return position;
}

bool Position::HasTokensOut(int seat) const {
  return std::any_of(tokens_[seat].begin(), tokens_[seat].end(),
                     [](const TokenState& token) { return token.IsOnBoard(); });
}

// The start field and the four after it lie in the window too, so the flag keeps a token that has
// just entered from turning home at once: seat 0 entering on field 2 and throwing 3 reaches field
// 5, inside its window of 1 to 6, but stays on the track.
bool Position::GoesHome(int seat, int token, int dice) const {
  const TokenState& record = tokens_[seat][token];
  return record.DidPassFirst6() && InHomeWindow(seat, FieldAhead(record.StepIndex(), dice));
}

// Counts from the field before the start: for seat 1, whose window begins at 14, a token on field
// 12 throwing 4 reaches 16 and so slot 2. Past the finish gives -1, short of the window 0; Apply
// asks only after GoesHome, when the result is 0 to 5.
int Position::EnteringSlot(int seat, int token, int dice) const {
  const int slot = FieldAhead(tokens_[seat][token].StepIndex(), dice) - (kStartFields[seat] - 1);
  if (slot > kFinishSlot) return -1;
  return slot < 0 ? 0 : slot;
}

// A throw past the finish leaves the token where it is: from slot 3, a 2 reaches the finish at 5,
// but a 4 stays on 3.
int Position::SlotFromInside(int seat, int token, int dice) const {
  const int from = tokens_[seat][token].HomeIndex();
  return from + dice > kFinishSlot ? from : from + dice;
}

TokenList Position::LegalMoves(int seat, int dice) const {
  const PerToken<TokenState>& own = tokens_[seat];
  TokenList movable;
  // A six brings a token out of the yard or moves one on the track. It never fits in the column,
  // where even slot 0 is only five short of the finish.
  if (dice == 6) {
    for (int t = 0; t < tokensPerSeat_; ++t) {
      if (!own[t].IsOnBoard() || own[t].OnTheTrack()) movable.Add(t);
    }
    return movable;
  }
  if (!HasTokensOut(seat)) return movable;
  // Each token's answer is worked out whole, joined with bitwise ands rather than cut short: which
  // way such branches go follows the dice, and guessing them wrong costs more than the sums.
  const int windowStart = kStartFields[seat] - 1;
  // For example, a token of seat 0 that has come round to field 50 and throws 5 wraps to field 3,
  // which is slot 2 of its column; it may move only if no other token of its seat stands in that
  // slot.
  for (int t = 0; t < tokensPerSeat_; ++t) {
    const TokenState& token = own[t];
    const bool onTrack = token.OnTheTrack();
    const bool home = token.IsHome();
    const bool finished = token.IsInFinish();
    const bool passed = token.DidPassFirst6();
    const bool unfinished = !finished;
    const bool inColumn = home & unfinished;
    const int target = FieldAhead(token.StepIndex(), dice);
    const bool pastStart = target >= windowStart;
    const bool beforeEnd = target <= windowStart + kFinishSlot;
    const bool turnsHome = onTrack & passed & pastStart & beforeEnd;
    const int upColumn = token.HomeIndex() + dice;
    const bool fits = upColumn <= kFinishSlot;
    // The home slot the move reaches; the finish, never blocked, when it reaches none.
    const int slot = turnsHome ? target - windowStart : inColumn ? upColumn : kFinishSlot;
    // Two tokens never share a home slot short of the finish.
    const bool blocked = slot < kFinishSlot && !inSlot_[seat][slot].Empty();
    const bool free = !blocked;
    // A token on the track can go on whenever its slot is free, while one in the column must also
    // reach the finish or stop short of it.
    if ((onTrack | (inColumn & fits)) & free) movable.Add(t);
  }
  return movable;
}

bool Position::MoveAlike(int seat, const TokenList& tokens) const {
  if (tokens.Empty()) return false;
  const TokenState& first = tokens_[seat][tokens[0]];
  for (int token : tokens) {
    const TokenState& other = tokens_[seat][token];
    // A yard keeps no order: a token sent back there remembers its start field, one that never
    // left it does not, and both enter alike.
    const bool alike =
        first.Where() == TokenState::Place::Yard ? other.Where() == first.Where() : other == first;
    if (!alike) return false;
  }
  return true;
}

// A yard token without a six changes nothing on the board, and the result keeps its default kind.
MoveResult Position::Apply(int seat, int token, int dice) {
  MoveResult result;
  TokenState& record = tokens_[seat][token];
  if (record.IsOnBoard()) {
    if (record.IsHome()) {
      StepInColumn(seat, token, dice, result);
    } else if (GoesHome(seat, token, dice)) {
      TurnIntoColumn(seat, token, dice, result);
    } else {
      StepAlongTrack(seat, token, dice, result);
    }
  } else if (dice == 6 && !record.IsHome()) {
    const int start = kStartFields[seat];
    record.SetStepIndex(start);
    // Leave may clear the field's holder, so the seat is written as holder only afterwards.
    // Entering captures nothing: tokens of other seats stay listed on the start field, though the
    // holder is now this seat.
    Leave(start, seat, token);
    holder_[start] = static_cast<std::int8_t>(seat);
    if (!onField_[start][seat].Contains(token)) onField_[start][seat].Add(token);
    record.SetIsOnBoard(true);
    result.kind = MoveResult::Kind::Entered;
    result.to = start;
  }
  // Worked out after the move, so the flag first counts for the next throw. By six steps a token
  // is beyond the part of the window that follows its start field, so from then on reaching the
  // window means it has come round.
  record.SetDidPassFirst6(record.StepCount() > 5);
  result.extraThrow = dice == 6 || !result.captured.Empty();
  return result;
}

// The seat's list of the field loses the token, and the field its holder once the seat has no
// token left there, even while other seats still stand on it (which only a start field allows).
void Position::Leave(int field, int seat, int token) {
  TokenList& leaving = onField_[field][seat];
  leaving.Remove(token);
  if (leaving.Empty()) holder_[field] = -1;
}

// Start fields protect whoever stands there, whichever seat they belong to. Elsewhere a landing
// sends back every token of the other seat, so a field off the starts never keeps two seats and
// its single holder is enough to find a capture.
void Position::StepAlongTrack(int seat, int token, int dice, MoveResult& result) {
  TokenState& record = tokens_[seat][token];
  const int from = record.StepIndex();
  const int to = FieldAhead(from, dice);
  Leave(from, seat, token);
  const int held = holder_[to];
  if (held != -1 && held != seat && StartFieldOwner(to) == -1) {
    result.capturedSeat = held;
    // Copied before the field's list is cleared, because the loop below and the caller still need
    // to know which tokens were sent back.
    result.captured = onField_[to][held];
    onField_[to][held].Clear();
    for (int t : result.captured) tokens_[held][t] = TokenState::InYard(kStartFields[held]);
  }
  holder_[to] = static_cast<std::int8_t>(seat);
  if (!onField_[to][seat].Contains(token)) onField_[to][seat].Add(token);
  record.SetStepIndex(to);
  record.SetStepCount(record.StepCount() + dice);
  result.kind = MoveResult::Kind::Track;
  result.from = from;
  result.to = to;
}

// Turning into the column captures nothing and adds nothing to the fields travelled.
void Position::TurnIntoColumn(int seat, int token, int dice, MoveResult& result) {
  TokenState& record = tokens_[seat][token];
  const int from = record.StepIndex();
  Leave(from, seat, token);
  // Must come before the step index is set to -1, since the slot is worked out from the field the
  // token leaves.
  const int slot = EnteringSlot(seat, token, dice);
  inSlot_[seat][slot].Add(token);
  record.SetHomeIndex(slot);
  record.SetIsHome(true);
  record.SetStepIndex(-1);
  result.kind = MoveResult::Kind::IntoColumn;
  result.from = from;
  result.to = slot;
  if (slot == kFinishSlot) Finish(seat, token, result);
}

void Position::StepInColumn(int seat, int token, int dice, MoveResult& result) {
  TokenState& record = tokens_[seat][token];
  const int from = record.HomeIndex();
  const int to = SlotFromInside(seat, token, dice);
  inSlot_[seat][from].Remove(token);
  inSlot_[seat][to].Add(token);
  record.SetHomeIndex(to);
  result.kind = MoveResult::Kind::InColumn;
  result.from = from;
  result.to = to;
  if (to == kFinishSlot) Finish(seat, token, result);
}

// Called once the token is listed in the last slot. The count is raised before it is compared, so
// with two tokens a seat the second one home wins.
void Position::Finish(int seat, int token, MoveResult& result) {
  tokens_[seat][token].SetIsInFinish(true);
  result.finished = true;
  result.won = ++finished_[seat] == tokensPerSeat_;
}

// Reads the old record to find which lists hold the token, so it has to run before that record is
// overwritten.
void Position::Unlist(int seat, int token) {
  const TokenState& record = tokens_[seat][token];
  if (record.IsOnBoard() && !record.IsHome()) Leave(record.StepIndex(), seat, token);
  if (record.IsOnBoard() && record.IsHome()) inSlot_[seat][record.HomeIndex()].Remove(token);
  if (record.Where() == TokenState::Place::Finish) --finished_[seat];
}

// The counterpart of Unlist; it adds without looking for an earlier entry, so the token must be in
// no list yet.
void Position::List(int seat, int token) {
  const TokenState& record = tokens_[seat][token];
  if (record.IsOnBoard() && !record.IsHome()) {
    holder_[record.StepIndex()] = static_cast<std::int8_t>(seat);
    onField_[record.StepIndex()][seat].Add(token);
  }
  if (record.IsOnBoard() && record.IsHome()) inSlot_[seat][record.HomeIndex()].Add(token);
  if (record.Where() == TokenState::Place::Finish) ++finished_[seat];
}

void Position::Put(int seat, int token, const TokenState& state) {
  Unlist(seat, token);
  tokens_[seat][token] = state;
  List(seat, token);
}

// Returns an empty string when everything agrees. The track length is judged first because later
// loops run up to it: the last seat's window ends on field 45, so a track needs at least 46
// fields.
std::string Position::Problem() const {
  if (trackLength_ <= kStartFields[kSeats - 1] + 4 || trackLength_ > kMaxTrackLength) {
    return "a track of " + std::to_string(trackLength_) + " fields cannot hold every home window";
  }
  if (tokensPerSeat_ < 1 || tokensPerSeat_ > kTokens) {
    return "a seat cannot play " + std::to_string(tokensPerSeat_) + " tokens";
  }
  for (int s = 0; s < kSeats; ++s) {
    int finishedTokens = 0;
    for (int t = 0; t < kTokens; ++t) {
      const TokenState& token = tokens_[s][t];
      const TokenState::Place place = token.Where();
      if (place == TokenState::Place::Impossible) return Who(s, t) + " is in no possible state";
      if (t >= tokensPerSeat_ && place != TokenState::Place::Yard) {
        return Who(s, t) + " has left its yard, but its seat plays " +
               std::to_string(tokensPerSeat_) + " tokens";
      }
      // Has to precede the listing check, which uses the step index to look up a field.
      if (place == TokenState::Place::Track &&
          (token.StepIndex() < 0 || token.StepIndex() >= trackLength_)) {
        return Who(s, t) + " stands on field " + std::to_string(token.StepIndex());
      }
      int listedOnFields = 0;
      int listedInSlots = 0;
      for (int f = 0; f < trackLength_; ++f) listedOnFields += onField_[f][s].Contains(t) ? 1 : 0;
      for (int k = 0; k < kHomeSlots; ++k) listedInSlots += inSlot_[s][k].Contains(t) ? 1 : 0;
      // The counts catch a token listed twice, and the lookup catches one listed once but in the
      // wrong place.
      const bool listedRight =
          place == TokenState::Place::Yard    ? listedOnFields + listedInSlots == 0
          : place == TokenState::Place::Track ? listedOnFields == 1 && listedInSlots == 0 &&
                                                    onField_[token.StepIndex()][s].Contains(t)
                                              : listedOnFields == 0 && listedInSlots == 1 &&
                                                    inSlot_[s][token.HomeIndex()].Contains(t);
      if (!listedRight) return Who(s, t) + " is not listed where its record says it is";
      if (place == TokenState::Place::Finish) ++finishedTokens;
    }
    if (finishedTokens != finished_[s]) {
      return "seat " + std::to_string(s) + " counts " + std::to_string(finished_[s]) +
             " finished tokens but has " + std::to_string(finishedTokens);
    }
  }
  for (int f = 0; f < trackLength_; ++f) {
    int seats = 0;
    int standing = -1;
    for (int s = 0; s < kSeats; ++s) {
      if (onField_[f][s].Empty()) continue;
      ++seats;
      standing = s;
    }
    // Several seats may share a start field, and its holder may be -1 while some still stand
    // there, so neither check below applies to it.
    if (StartFieldOwner(f) != -1) continue;
    if (seats > 1) return "field " + std::to_string(f) + " holds tokens of two seats";
    // With nobody on the field, standing is still -1, so a holder left behind on an empty field is
    // reported too.
    if (holder_[f] != standing) {
      return "field " + std::to_string(f) + " is held by seat " + std::to_string(holder_[f]) +
             " but seat " + std::to_string(standing) + " stands there";
    }
  }
  return "";
}

}  // namespace homeward::rules
