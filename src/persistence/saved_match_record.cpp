/*
 * Converts between a board position and ten preference keys, eight of which hold fixed-width
 * strings indexed by seat and token. WriteSavedMatch builds all the strings before it opens the
 * write group. ReadSavedMatch goes the other way: it copies the keys into a memory store, runs
 * CheckSavedMatch on the copy and decodes the copy through the Load functions. The check uses most
 * of those same functions, so it judges values as they will be decoded. A change to a string's
 * width or to a marker for "none" must be made in writer, readers and check alike.
 */
#include "persistence/saved_match_record.h"

#include <set>
#include <string>
#include <variant>

#include "persistence/saved_match_keys.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"

namespace homeward {

namespace {

constexpr int kSeats = 4;
constexpr int kTokens = 4;

// Gives a digit only for 0 to 9; larger values need AppendTwoDigits.
char Digit(int value) {
  return static_cast<char>('0' + value);
}

// Pads to two characters, 7 to "07", because readers find a pair by its position alone. Only the
// last two decimal digits are kept.
void AppendTwoDigits(std::string& out, int value) {
  out.push_back(Digit(value / 10 % 10));
  out.push_back(Digit(value % 10));
}

// Reads a place past the end, or a character that is no digit, as 0, so decoding a short text
// stays within bounds.
int DigitAt(const std::string& text, size_t index) {
  if (index >= text.size()) return 0;
  char c = text[index];
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

// Every value of a one-character-per-token string, decoded before one is picked.
std::array<int, 16> DecodeDigits(const std::string& text) {
  std::array<int, 16> values{};
  for (size_t i = 0; i < values.size(); ++i) values[i] = DigitAt(text, i);
  return values;
}

// Value i sits at characters 2i and 2i+1: "0799..." gives 7, then 99.
std::array<int, 16> DecodePairs(const std::string& text) {
  std::array<int, 16> values{};
  for (size_t i = 0; i < values.size(); ++i) {
    values[i] = DigitAt(text, 2 * i) * 10 + DigitAt(text, 2 * i + 1);
  }
  return values;
}

bool AllDigits(const std::string& text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Tokens are laid out seat by seat: token 3 of seat 2 is at 2 * 4 + 3 = 11. The loops in
// WriteSavedMatch append in this same order.
size_t TokenIndex(int playerId, int tokenId) {
  return static_cast<size_t>(playerId * kTokens + tokenId);
}

}  // namespace

void WriteSavedMatch(PreferenceStore& prefs, const SavedMatch& match) {
  std::string isOnBoard, didPass6, isHome, isInFinish, finished, stepIndex, stepCount, homeIndex;
  for (int s = 0; s < kSeats; ++s) {
    finished.push_back(Digit(match.position.FinishedCount(s)));
    for (int t = 0; t < kTokens; ++t) {
      const rules::TokenState& token = match.position.Token(s, t);
      isOnBoard.push_back(token.IsOnBoard() ? '1' : '0');
      didPass6.push_back(token.DidPassFirst6() ? '1' : '0');
      isHome.push_back(token.IsHome() ? '1' : '0');
      isInFinish.push_back(token.IsInFinish() ? '1' : '0');
      // A token on no field has index -1, which two digits cannot hold, so 99 stands for it and
      // LoadCurrentStepIndex turns it back.
      AppendTwoDigits(stepIndex, token.StepIndex() == -1 ? 99 : token.StepIndex());
      AppendTwoDigits(stepCount, token.StepCount());
      // The same for the home slot, with 9 as the marker; real slots end at 5, so the two never
      // meet.
      homeIndex.push_back(token.HomeIndex() == -1 ? '9' : Digit(token.HomeIndex()));
    }
  }
  PreferenceWriteGroup group(prefs);
  prefs.SetInt(kCurrentPlayerKey, match.currentPlayer);
  prefs.SetInt(kDiceSaveKey, match.diceSave);
  prefs.SetString(kIsOnBoardKey, isOnBoard);
  prefs.SetString(kDidPass6Key, didPass6);
  prefs.SetString(kIsHomeKey, isHome);
  prefs.SetString(kIsInFinishKey, isInFinish);
  prefs.SetString(kFinishedTokensKey, finished);
  prefs.SetString(kCurrentStepIndexKey, stepIndex);
  prefs.SetString(kStepCountKey, stepCount);
  prefs.SetString(kHomeIndexKey, homeIndex);
}

int LoadFinishedTokenCount(const PreferenceStore& prefs, int playerId) {
  // This string has one character per seat, not per token; the twelve places after the fourth
  // decode as 0 and go unused.
  std::array<int, 16> counts = DecodeDigits(prefs.GetString(kFinishedTokensKey));
  return counts[static_cast<size_t>(playerId)];
}

int LoadCurrentStepIndex(const PreferenceStore& prefs, int playerId, int tokenId) {
  int value = DecodePairs(prefs.GetString(kCurrentStepIndexKey))[TokenIndex(playerId, tokenId)];
  return value == 99 ? -1 : value;
}

int LoadStepCount(const PreferenceStore& prefs, int playerId, int tokenId) {
  return DecodePairs(prefs.GetString(kStepCountKey))[TokenIndex(playerId, tokenId)];
}

int LoadHomeIndex(const PreferenceStore& prefs, int playerId, int tokenId) {
  int value = DecodeDigits(prefs.GetString(kHomeIndexKey))[TokenIndex(playerId, tokenId)];
  return value == 9 ? -1 : value;
}

// A place past the end also reads as true, so the length check has to come before this is relied
// on.
bool LoadBool(const PreferenceStore& prefs, std::string_view key, int playerId, int tokenId) {
  std::string text = prefs.GetString(key);
  size_t index = TokenIndex(playerId, tokenId);
  return index >= text.size() || text[index] != '0';
}

std::optional<std::string> CheckSavedMatch(const PreferenceStore& prefs, int trackLength,
                                           const std::array<int, 4>& startFields) {
  // Presence and kind are settled for all keys first, because the rest of the check reads them
  // with GetInt and GetString.
  for (std::string_view key : kSavedMatchKeys) {
    const std::optional<PreferenceStore::Value> value = prefs.Get(key);
    if (!value) return "\"" + std::string(key) + "\" is missing";
    const bool number = key == kCurrentPlayerKey || key == kDiceSaveKey;
    if (std::holds_alternative<int>(*value) != number) {
      return "\"" + std::string(key) + "\" holds " + (number ? "text" : "an integer") + ", not " +
             (number ? "an integer" : "text");
    }
  }
  int currentPlayer = prefs.GetInt(kCurrentPlayerKey);
  if (currentPlayer < 0 || currentPlayer >= kSeats) {
    return "\"currentPlayer\" holds " + std::to_string(currentPlayer) + ", not a seat";
  }
  int dice = prefs.GetInt(kDiceSaveKey);
  // The range fixes the number at four digits, and the loop then tests each from the right: 1705
  // is in range, but its 0 is no die face.
  if (dice < 1111 || dice > 6666) return "\"diceSave\" holds " + std::to_string(dice);
  for (int rest = dice; rest > 0; rest /= 10) {
    if (rest % 10 < 1 || rest % 10 > 6) return "\"diceSave\" holds " + std::to_string(dice);
  }
  struct Shape {
    std::string_view key;
    size_t length;
    bool digits;
  };
  // Lengths follow from 16 tokens at one or two characters each, and four seats for the finished
  // counts. The flag strings skip the digit test because LoadBool gives any character a meaning.
  const Shape shapes[] = {
      {kIsOnBoardKey, 16, false},  {kDidPass6Key, 16, false},     {kIsHomeKey, 16, false},
      {kIsInFinishKey, 16, false}, {kFinishedTokensKey, 4, true}, {kCurrentStepIndexKey, 32, true},
      {kStepCountKey, 32, true},   {kHomeIndexKey, 16, true},
  };
  for (const Shape& shape : shapes) {
    std::string text = prefs.GetString(shape.key);
    if (text.size() != shape.length) {
      return "\"" + std::string(shape.key) + "\" has " + std::to_string(text.size()) +
             " characters, not " + std::to_string(shape.length);
    }
    if (shape.digits && !AllDigits(text)) {
      return "\"" + std::string(shape.key) + "\" holds characters other than digits";
    }
  }

  std::set<int> starts(startFields.begin(), startFields.end());
  // Maps a field to the seat seen on it, -1 for none. A hundred entries are enough: two digits
  // reach 99 at most, and 99 itself is read as -1.
  std::array<int, 100> holder{};
  holder.fill(-1);
  for (int s = 0; s < kSeats; ++s) {
    int finished = LoadFinishedTokenCount(prefs, s);
    // Four finished tokens mean the seat has won, so there is no match left to resume.
    if (finished > 3) return "seat " + std::to_string(s) + " has already won";
    int finishedTokens = 0;
    for (int t = 0; t < kTokens; ++t) {
      std::string where = "token " + std::to_string(t) + " of seat " + std::to_string(s);
      bool onBoard = LoadBool(prefs, kIsOnBoardKey, s, t);
      bool home = LoadBool(prefs, kIsHomeKey, s, t);
      bool inFinish = LoadBool(prefs, kIsInFinishKey, s, t);
      int field = LoadCurrentStepIndex(prefs, s, t);
      int slot = LoadHomeIndex(prefs, s, t);
      if (field >= trackLength) return where + " stands on field " + std::to_string(field);
      if (slot > 5) return where + " stands in home slot " + std::to_string(slot);
      // The flags and the slot must agree on one place. A token with onBoard and home set, slot 3
      // and field -1 is in the column; with slot 5 it must also have inFinish set. The yard puts
      // no demand on the field.
      bool yard = !onBoard && !home && !inFinish && slot == -1;
      bool track = onBoard && !home && !inFinish && slot == -1 && field >= 0;
      bool column = onBoard && home && !inFinish && slot >= 0 && slot <= 4 && field == -1;
      bool finish = onBoard && home && inFinish && slot == 5 && field == -1;
      if (!yard && !track && !column && !finish) return where + " is in no possible state";
      if (finish) ++finishedTokens;
      // Start fields are left out because seats may share them; elsewhere a seat may stack its own
      // tokens, but a second seat is refused.
      if (track && !starts.contains(field)) {
        int& seat = holder[static_cast<size_t>(field)];
        if (seat != -1 && seat != s) {
          return "field " + std::to_string(field) + " is held by seats " + std::to_string(seat) +
                 " and " + std::to_string(s);
        }
        seat = s;
      }
    }
    if (finishedTokens != finished) {
      return "seat " + std::to_string(s) + " counts " + std::to_string(finished) +
             " finished tokens but has " + std::to_string(finishedTokens);
    }
  }
  return std::nullopt;
}

std::optional<SavedMatch> ReadSavedMatch(PreferenceStore& prefs, int trackLength,
                                         const std::array<int, 4>& startFields,
                                         std::string& problem) {
  MemoryPreferenceStore record;
  {
    // The group spans only the copying; the check and the decoding below work on `record` and need
    // no hold on the store.
    PreferenceWriteGroup transaction(prefs);
    // Each value keeps its kind, so that the check sees a value of the wrong kind as it is.
    for (std::string_view key : kSavedMatchKeys) {
      std::optional<PreferenceStore::Value> value = prefs.Get(key);
      // An absent key stays absent in the copy, so the check can name it as missing.
      if (!value) continue;
      if (const int* number = std::get_if<int>(&*value)) {
        record.SetInt(key, *number);
      } else {
        record.SetString(key, std::get<std::string>(*value));
      }
    }
  }
  if (std::optional<std::string> refused = CheckSavedMatch(record, trackLength, startFields)) {
    problem = *refused;
    return std::nullopt;
  }
  // Finished counts are not handed over: the check has already matched them to the tokens in the
  // finish.
  rules::Position::Records tokens;
  for (int s = 0; s < kSeats; ++s) {
    for (int t = 0; t < kTokens; ++t) {
      rules::TokenState& token = tokens[s][t];
      token.SetStepIndex(LoadCurrentStepIndex(record, s, t));
      token.SetIsOnBoard(LoadBool(record, kIsOnBoardKey, s, t));
      token.SetDidPassFirst6(LoadBool(record, kDidPass6Key, s, t));
      token.SetIsHome(LoadBool(record, kIsHomeKey, s, t));
      token.SetIsInFinish(LoadBool(record, kIsInFinishKey, s, t));
      token.SetStepCount(LoadStepCount(record, s, t));
      token.SetHomeIndex(LoadHomeIndex(record, s, t));
    }
  }
  return SavedMatch{record.GetInt(kCurrentPlayerKey), record.GetInt(kDiceSaveKey),
                    rules::Position::FromRecords(tokens, trackLength)};
}

}  // namespace homeward
