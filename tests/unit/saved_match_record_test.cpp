/*
 * Checks how a whole match is stored as integers and digit strings in a preference store, and how
 * that record is read back and judged. One worked example runs through the tests: it is written
 * and compared character by character, read back token by token, deleted, and damaged in one place
 * at a time. CheckSavedMatch answers with nothing when it accepts a record and with a reason when
 * it refuses one, and each damage looks for its own words in that reason.
 */
#include "persistence/saved_match_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "persistence/saved_match_keys.h"
#include "platform/store/memory_preference_store.h"
#include "support/token_records.h"

namespace homeward {
namespace {

using testing::TokenRecord;

constexpr std::array<int, 4> kStarts{2, 15, 28, 41};

// The worked example: P1 on field 7 after 5 steps; P2 on 40 after 25 (passed its first six)
// and a token back in its yard after a capture; P3 in slot 2 after 49 steps and one finished
// after 50; everything else in its yard. Dice 3, 5, 1, 6; P2 to play.
SavedMatch WorkedExample() {
  SavedMatch match;
  match.currentPlayer = 1;
  match.diceSave = 3516;
  // TokenRecord takes the track field, the steps made, the home slot, then the flags for on board,
  // passed its first six, in the home column and finished; -1 means no field or no slot. Field and
  // steps agree with the seat's start: 2 + 5 = 7 here, and 15 + 25 = 40 for P2.
  match.position.Put(0, 0, TokenRecord(7, 5, -1, true, false, false, false));
  match.position.Put(1, 0, TokenRecord(40, 25, -1, true, true, false, false));
  match.position.Put(1, 1, TokenRecord(15, 0, -1, false, false, false, false));
  match.position.Put(2, 0, TokenRecord(-1, 49, 2, true, true, true, false));
  match.position.Put(2, 1, TokenRecord(-1, 50, 5, true, true, true, true));
  return match;
}

TEST(SavedMatchRecord, TheWorkedExampleIsWrittenByteForByte) {
  MemoryPreferenceStore prefs;
  WriteSavedMatch(prefs, WorkedExample());
  EXPECT_EQ(prefs.GetInt("currentPlayer"), 1);
  EXPECT_EQ(prefs.GetInt("diceSave"), 3516);
  // Flags take one character per token, at seat * 4 + token: the ones at 0, 4, 8 and 9 are P1's
  // first token, P2's first and P3's first two.
  EXPECT_EQ(prefs.GetString("isOnBoard"), "1000100011000000");
  EXPECT_EQ(prefs.GetString("didPass6"), "0000100011000000");
  EXPECT_EQ(prefs.GetString("isHome"), "0000000011000000");
  EXPECT_EQ(prefs.GetString("isInFinish"), "0000000001000000");
  EXPECT_EQ(prefs.GetString("finishedTokens"), "0010");
  // Fields and step counts take two digits per token, so seat 1's token 0 begins at character 8.
  // No field is written as 99 and no home slot as 9. P2's captured token keeps its start field 15
  // although it is in the yard.
  EXPECT_EQ(prefs.GetString("currentStepIndex"), "07999999401599999999999999999999");
  EXPECT_EQ(prefs.GetString("stepCount"), "05000000250000004950000000000000");
  EXPECT_EQ(prefs.GetString("homeIndex"), "9999999925999999");
  EXPECT_EQ(CheckSavedMatch(prefs, 52, kStarts), std::nullopt);
}

TEST(SavedMatchRecord, TheLoadersGiveBackWhatWasWritten) {
  MemoryPreferenceStore prefs;
  SavedMatch match = WorkedExample();
  WriteSavedMatch(prefs, match);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(LoadFinishedTokenCount(prefs, s), match.position.FinishedCount(s));
    for (int t = 0; t < 4; ++t) {
      const rules::TokenState& token = match.position.Token(s, t);
      EXPECT_EQ(LoadCurrentStepIndex(prefs, s, t), token.StepIndex());
      EXPECT_EQ(LoadStepCount(prefs, s, t), token.StepCount());
      EXPECT_EQ(LoadHomeIndex(prefs, s, t), token.HomeIndex());
      EXPECT_EQ(LoadBool(prefs, "isOnBoard", s, t), token.IsOnBoard());
      EXPECT_EQ(LoadBool(prefs, "didPass6", s, t), token.DidPassFirst6());
      EXPECT_EQ(LoadBool(prefs, "isHome", s, t), token.IsHome());
      EXPECT_EQ(LoadBool(prefs, "isInFinish", s, t), token.IsInFinish());
    }
  }
}

TEST(SavedMatchRecord, AnyCharacterOtherThanZeroReadsAsTrue) {
  MemoryPreferenceStore prefs;
  prefs.SetString("isHome", "0x#10000000000000");
  EXPECT_FALSE(LoadBool(prefs, "isHome", 0, 0));
  EXPECT_TRUE(LoadBool(prefs, "isHome", 0, 1));
  EXPECT_TRUE(LoadBool(prefs, "isHome", 0, 2));
  EXPECT_TRUE(LoadBool(prefs, "isHome", 0, 3));
}

TEST(SavedMatchRecord, DeletingLeavesTheFinishedCountsAndNoSavedMatch) {
  MemoryPreferenceStore prefs;
  WriteSavedMatch(prefs, WorkedExample());
  DeleteGameSaveKeys(prefs);
  // The finished counts alone do not make a saved match, so they can stay behind.
  EXPECT_FALSE(HasSavedMatch(prefs));
  std::vector<PreferenceStore::Entry> left = prefs.All();
  ASSERT_EQ(left.size(), 1U);
  EXPECT_EQ(left[0].key, "finishedTokens");
}

struct Damage {
  const char* what;
  std::function<void(PreferenceStore&)> apply;
  const char* reason;
};

std::function<void(PreferenceStore&)> SetText(const char* key, std::string value) {
  // The closure keeps the key as a pointer and the value as a copy, so the key has to outlive the
  // closure; the string literals passed below do.
  return [key, value](PreferenceStore& prefs) { prefs.SetString(key, value); };
}

std::function<void(PreferenceStore&)> Replace(const char* key, size_t at, std::string part) {
  return [key, at, part](PreferenceStore& prefs) {
    // Overwrites as many characters as part has, so the length stays right and the refusal has to
    // come from the content.
    std::string text = prefs.GetString(key);
    text.replace(at, part.size(), part);
    prefs.SetString(key, text);
  };
}

std::vector<Damage> Damages() {
  std::vector<Damage> damages;
  for (std::string_view key : kSavedMatchKeys) {
    std::string name(key);
    damages.push_back({"missing", [name](PreferenceStore& p) { p.DeleteKey(name); }, "is missing"});
  }
  damages.push_back({"seat out of range", [](PreferenceStore& p) { p.SetInt("currentPlayer", 4); },
                     "not a seat"});
  damages.push_back(
      {"negative seat", [](PreferenceStore& p) { p.SetInt("currentPlayer", -1); }, "not a seat"});
  damages.push_back({"dice digit 7", [](PreferenceStore& p) { p.SetInt("diceSave", 3517); },
                     "\"diceSave\" holds"});
  damages.push_back({"dice digit 0", [](PreferenceStore& p) { p.SetInt("diceSave", 3016); },
                     "\"diceSave\" holds"});
  // A value of the wrong kind is no value, never a 0 that might pass for seat 0.
  damages.push_back({"dice as text", SetText("diceSave", "3516"), "\"diceSave\" holds text"});
  damages.push_back(
      {"seat as text", SetText("currentPlayer", "1"), "\"currentPlayer\" holds text"});
  damages.push_back({"flags as an integer", [](PreferenceStore& p) { p.SetInt("isHome", 0); },
                     "\"isHome\" holds an integer"});
  damages.push_back({"short flags", SetText("isOnBoard", "100010001100000"), "15 characters"});
  // Read in pairs, nines are just empty fields, so it is the length, 34 instead of 32, that gives
  // this one away.
  damages.push_back(
      {"long fields", SetText("currentStepIndex", std::string(34, '9')), "34 characters"});
  damages.push_back({"letters in steps", Replace("stepCount", 4, "ab"), "other than digits"});
  damages.push_back(
      {"field past the track", Replace("currentStepIndex", 0, "52"), "stands on field 52"});
  damages.push_back({"home slot 6", Replace("homeIndex", 0, "6"), "home slot 6"});
  damages.push_back({"finished count 5", Replace("finishedTokens", 2, "5"), "already won"});
  damages.push_back(
      {"track token with a home slot", Replace("homeIndex", 0, "3"), "no possible state"});
  damages.push_back(
      {"finished outside the column", Replace("isInFinish", 0, "1"), "no possible state"});
  damages.push_back({"count without its token", Replace("finishedTokens", 0, "1"),
                     "counts 1 finished tokens but has 0"});
  // Character 8 begins seat 1's token 0: it goes from field 40 to field 7, where seat 0's first
  // token stands.
  damages.push_back({"two seats on one field", Replace("currentStepIndex", 8, "07"),
                     "field 7 is held by seats 0 and 1"});
  return damages;
}

TEST(SavedMatchRecord, ADamagedRecordIsRefusedWithItsReason) {
  for (const Damage& damage : Damages()) {
    // Each damage gets a fresh store, so an earlier one cannot supply the reason.
    MemoryPreferenceStore prefs;
    WriteSavedMatch(prefs, WorkedExample());
    damage.apply(prefs);
    std::optional<std::string> reason = CheckSavedMatch(prefs, 52, kStarts);
    ASSERT_TRUE(reason.has_value()) << damage.what;
    EXPECT_NE(reason->find(damage.reason), std::string::npos) << damage.what << ": " << *reason;
  }
}

TEST(SavedMatchRecord, TwoSeatsMayShareAStartField) {
  MemoryPreferenceStore prefs;
  SavedMatch match = WorkedExample();
  // P1 reaches field 15 with 13 steps from 2, and P2 has a token there with no steps made, because
  // 15 is P2's start field. On field 7, which is no seat's start, the damage list has the same
  // kind of meeting refused.
  match.position.Put(0, 1, TokenRecord(15, 13, -1, true, true, false, false));
  match.position.Put(1, 2, TokenRecord(15, 0, -1, true, false, false, false));
  WriteSavedMatch(prefs, match);
  EXPECT_EQ(CheckSavedMatch(prefs, 52, kStarts), std::nullopt);
}

}  // namespace
}  // namespace homeward
