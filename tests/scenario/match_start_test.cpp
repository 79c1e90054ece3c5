/*
 * Checks the state of a match right after its screen has opened: which seat begins, what the
 * stored roster and language turn into, and what the opening dice leave behind. Settings must be
 * in the store before Open(), since that call loads the screen and runs the frame in which the
 * match starts. The checks then read the game's dump, the objects on the screen or the trace.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "localization/localization_manager.h"
#include "match_session.h"

namespace homeward {
namespace {

using testing::ExpectAt;
using testing::MatchSession;
using testing::Roster;

constexpr int pc = Core::pc;
constexpr int ai = Core::ai;
constexpr int none = Core::none;

struct FirstSeatCase {
  // Becomes part of the test's name in gtest, so it must be unique and made of letters, digits and
  // underscores.
  std::string name;
  std::optional<Roster> roster;  // nothing: no roster keys in the store
  int firstSeat;
  // The seat types the started match reports, which differ from the roster when nobody is in play
  // and stand in for it when no keys are stored.
  Roster playsAs;
};

class MatchFirstSeat : public ::testing::TestWithParam<FirstSeatCase> {};

TEST_P(MatchFirstSeat, OnlyTheFirstSeatHasItsTurnAndNoTokenCanBeTapped) {
  const FirstSeatCase& c = GetParam();
  MatchSession match(c.roster ? &*c.roster : nullptr);
  match.Open();
  const nlohmann::json dump = match.Dump();
  EXPECT_EQ(dump["currentPlayer"], c.firstSeat);
  EXPECT_EQ(dump["playerTypes"].get<Roster>(), c.playsAs);
  // A computer that begins has neither blinking nor tappable dice, so both are expected just for a
  // person on the first seat.
  const bool person = c.playsAs[static_cast<size_t>(c.firstSeat)] == pc;
  for (int seat = 0; seat < 4; ++seat) {
    const bool onTurn = seat == c.firstSeat && person;
    EXPECT_EQ(match.DiceBlinking(seat), onTurn) << "seat " << seat;
    EXPECT_EQ(match.DiceTappable(seat), onTurn) << "seat " << seat;
    for (int t = 0; t < 4; ++t) EXPECT_FALSE(match.TokenTappable(seat, t));
  }
}

// The lowest seat with a person begins; without a person the lowest seat in play does, and with
// nobody in play seat 0 becomes a person. In {ai, none, pc, pc} that is seat 2, though a computer
// sits on seat 0.
INSTANTIATE_TEST_SUITE_P(
    Rosters, MatchFirstSeat,
    ::testing::Values(
        FirstSeatCase{"NoRosterKeysAllPlayAsPeople", std::nullopt, 0, {pc, pc, pc, pc}},
        FirstSeatCase{"SeatZeroPerson", Roster{pc, ai, ai, ai}, 0, {pc, ai, ai, ai}},
        FirstSeatCase{"FirstPersonAfterComputerAndEmptySeat",
                      Roster{ai, none, pc, pc},
                      2,
                      {ai, none, pc, pc}},
        FirstSeatCase{
            "FirstPersonAfterTwoComputers", Roster{ai, ai, pc, none}, 2, {ai, ai, pc, none}},
        FirstSeatCase{"PersonOnTheLastSeat", Roster{none, ai, none, pc}, 3, {none, ai, none, pc}},
        FirstSeatCase{
            "NoPersonLowestSeatInPlay", Roster{none, ai, none, ai}, 1, {none, ai, none, ai}},
        FirstSeatCase{"NobodyInPlaySeatZeroPlaysAsPerson",
                      Roster{none, none, none, none},
                      0,
                      {pc, none, none, none}}),
    [](const ::testing::TestParamInfo<FirstSeatCase>& info) { return info.param.name; });

TEST(MatchStart, AComputerThatBeginsThrowsByItselfAfterItsWait) {
  const Roster roster{ai, ai, none, ai};
  MatchSession match(&roster);
  match.Open();
  EXPECT_EQ(match.Dump()["currentPlayer"], 0);
  GameObject* sound = match.session().Select("Sound");
  ASSERT_TRUE(match.RunUntil([&] { return !match.Lines("audioPlay", *sound).empty(); }, 2.0));
  const nlohmann::json play = match.Lines("audioPlay", *sound).front();
  EXPECT_EQ(play["clip"], "dice_roll");
  ExpectAt(play["t"].get<double>(), match.StartTime() + 0.7, "the computer's first throw");
  EXPECT_TRUE(match.BlinkTimes(match.Dice(0), true).empty()) << "a computer's dice never blinks";
}

TEST(MatchStart, NewMatchDrawsFourDiceDigitsButTheDiceKeepTheirLayoutFaces) {
  MatchSession match(nullptr, {3, 5, 1, 6});
  match.Open();
  const nlohmann::json dump = match.Dump();
  EXPECT_TRUE(dump["isNewGame"].get<bool>());
  // The four faces are joined as decimal digits in the order drawn: 3, 5, 1 and 6 give 3516.
  EXPECT_EQ(dump["diceSave"], 3516);
  EXPECT_EQ(dump["finishedTokenCount"], nlohmann::json({0, 0, 0, 0}));
  EXPECT_EQ(dump["numberOfRoundsWithoutSix"], nlohmann::json({0, 0, 0, 0}));
  EXPECT_FALSE(dump["finished"].get<bool>());
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_EQ(match.Dice(seat).image()->Sprite(), "dice_1");
    EXPECT_TRUE(match.Sprites(match.Dice(seat)).empty());
  }
}

TEST(MatchStart, TextTableFollowsTheStoredLanguage) {
  struct Case {
    std::optional<int> stored;
    std::string code;
  };
  for (const Case& c : {Case{std::nullopt, "en"}, Case{1, "de"}, Case{6, "ru"}}) {
    MatchSession match;
    // Without a stored value the key stays absent, and the match must fall back to 0, the language
    // "en".
    if (c.stored) match.session().Prefs().SetInt("language", *c.stored);
    match.Open();
    EXPECT_EQ(match.Dump()["currentLanguage"], c.stored.value_or(0));
    EXPECT_EQ(LocalizationManager::i()._currentLanguage, c.code);
  }
}

}  // namespace
}  // namespace homeward
