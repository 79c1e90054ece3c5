// The switches for quicker matches: a person's token that is the only choice moves by itself,
// and a computer's turn runs on a clock twice as fast. Both are off unless stored on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match_session.h"

namespace homeward {
namespace {

using testing::ExpectAt;
using testing::kFrame;
using testing::MatchSession;
using testing::Roster;

// Short names for the kinds of seat, so that a roster reads as one line.
constexpr int pc = Core::pc;
constexpr int ai = Core::ai;
constexpr int none = Core::none;

// A throw made by seat 0, and whether the switch lets it go without a tap.
struct AutoCase {
  std::string name;
  std::vector<int> fields;  // where seat 0's tokens 0, 1, ... stand; -1 for the yard
  int face;
  bool byItself;  // with the switch on
};

class AutoMove : public ::testing::TestWithParam<AutoCase> {};

// A throw whose movable tokens would all make the same move goes by itself 0.33 s after the
// face shows, unmarked, as a computer's pick does; any other throw waits for a tap, as always.
TEST_P(AutoMove, MovesAPersonsOnlyChoiceByItselfWhenSwitchedOn) {
  const AutoCase& c = GetParam();
  // Each case runs in a fresh match with the switch off and on, so the same throw also shows that
  // nothing moves by itself by default.
  for (const bool on : {false, true}) {
    const std::string what = c.name + (on ? ", on" : ", off");
    MatchSession match;
    // The switch is stored before the match is opened, as the other tests of the switches do too.
    if (on) match.session().Prefs().SetInt("autoMove", 1);
    match.Open();
    // Tokens beyond the end of the list are not placed and stay in the yard, so an empty list
    // means all four are there.
    for (size_t t = 0; t < c.fields.size(); ++t) {
      if (c.fields[t] >= 0) match.PutOnTrack(0, static_cast<int>(t), c.fields[t], false);
    }
    // Held by value as the position before the throw; comparing it with the board later tells
    // whether anything moved, and it still answers which moves were legal.
    const rules::Position before = match.game().Board();
    const double tap = match.TapDice(0);
    match.QueueDice(c.face);
    match.Run(1.5);
    // The last picture since the tap is the face itself, and the wait of 0.33 s counts from there,
    // not from the tap.
    const double face = match.Sprites(match.Dice(0), tap).back().first;
    const bool moved = !(match.game().Board() == before);
    EXPECT_EQ(moved, on && c.byItself) << what;
    // A token may be marked or tappable just when nothing has moved and the throw allows its move.
    // After an automatic move none may be, also not the equal ones that stayed behind.
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(match.TokenBlinking(0, t) || match.TokenTappable(0, t),
                !moved && before.LegalMoves(0, c.face).Contains(t))
          << what << ": token " << t << " marked only when it waits for a tap";
    }
    if (moved) {
      const GameObject& token = match.Token(0, 0);
      // A token on the track starts with a step and one from the yard with its entry, so the
      // trigger to look for depends on where the tokens stood. Token 0 is looked at because the
      // first of several equal choices goes.
      const std::vector<double> started = !c.fields.empty()
                                              ? match.TriggerTimes(token, "step", tap)
                                              : match.TriggerTimes(token, "moveToBoard", tap);
      ASSERT_FALSE(started.empty()) << what << ": the first of them moves";
      ExpectAt(started.front(), face + 0.33, what);
    }
  }
}

// What counts is the number of different moves, not of tokens. Two tokens on field 30 both lead to
// 33 and go by themselves, while tokens on 30 and 31 lead to 33 and 34 and wait. With a six, four
// tokens in the yard share one move, but one on the track adds a second.
INSTANTIATE_TEST_SUITE_P(
    Throws, AutoMove,
    ::testing::Values(AutoCase{"one token out", {30}, 3, true},
                      AutoCase{"two on one field", {30, 30}, 3, true},
                      AutoCase{"two on two fields", {30, 31}, 3, false},
                      AutoCase{"a six with all four in the yard", {}, 6, true},
                      AutoCase{"a six with one out and three in the yard", {30}, 6, false}),
    [](const ::testing::TestParamInfo<AutoCase>& info) {
      std::string name;
      // Test names may hold letters, digits and underscores, so "one token out" becomes
      // "one_token_out".
      for (char ch : info.param.name) name += ch == ' ' || ch == ',' ? '_' : ch;
      return name;
    });

// Seat 0 has its tokens in the yard and cannot use a two, so the turn goes on to seat 1. That seat
// can go from 30 to 32 or from 40 to 42, and with the switch on both tokens must still wait for a
// tap.
TEST(AutoMoveSwitch, LeavesTheComputersOwnPickAndAnOpenChoiceAsTheyWere) {
  const Roster roster{pc, pc, none, none};
  MatchSession match(&roster);
  match.session().Prefs().SetInt("autoMove", 1);
  match.Open();
  match.PutOnTrack(1, 0, 30, false);
  match.PutOnTrack(1, 1, 40, false);
  match.Throw(0, 2);
  ASSERT_TRUE(match.RunUntil([&] { return match.DiceTappable(1); }, 1.0));
  match.Throw(1, 2);
  match.Run(1.0);
  EXPECT_TRUE(match.TokenTappable(1, 0) && match.TokenTappable(1, 1)) << "two different moves";
}

// The trace's times are the game clock's; the frames, of a fixed length, are the real time.
struct Moment {
  double t;
  long long frame;
};
// Takes both clocks from one trace line, so a pair of moments can be measured in game time and in
// frames.
Moment MomentOf(const nlohmann::json& line) {
  return {line["t"].get<double>(), line["frame"].get<long long>()};
}

// One computer turn between two of a person's: the person passes with nothing to move, the
// computer throws 0.7 s into its turn, moves its token 0.33 s after the face, and hands over
// after the move's wait; then the person throws again.
struct TurnMoments {
  // Each moment is named after the seat it belongs to; On is when the seat's plate lights up.
  Moment computerOn, computerThrow, computerFace, computerPick, personOn, personThrow, personFace;
  std::vector<float> scales;
};

// Plays the round described above and gathers its moments from the trace afterwards. The checks
// inside are EXPECTs, because googletest's ASSERTs can be used only in functions that return
// nothing; at() then throws if a line is absent instead of reading past the end.
TurnMoments PlayOneRound(bool fastComputer) {
  const Roster roster{pc, ai, none, none};
  MatchSession match(&roster);
  if (fastComputer) match.session().Prefs().SetInt("fastComputer", 1);
  match.Open();
  match.PutOnTrack(1, 0, 20, false);
  match.Throw(0, 3);
  // The computer's face is queued before its turn comes round: it throws by itself, without a call
  // from the test.
  match.QueueDice(2);
  EXPECT_TRUE(match.RunUntil([&] { return match.DiceTappable(0); }, 6.0));
  match.Throw(0, 1);

  TurnMoments m{};
  GameObject& sound = match.Sound();
  std::vector<Moment> throws;
  for (const nlohmann::json& line : match.Lines("audioPlay", sound)) {
    if (line["clip"] == "dice_roll") throws.push_back(MomentOf(line));
  }
  EXPECT_EQ(throws.size(), 3U);
  // The three throws are the person's, the computer's and the person's again, so the second and
  // third are the ones measured.
  m.computerThrow = throws.at(1);
  m.personThrow = throws.at(2);
  const std::vector<nlohmann::json> litOne =
      match.Lines("animBool", *match.session().Select("Game.seatPlates[1]"));
  m.computerOn = MomentOf(litOne.at(0));
  // Seat 0's plate is lit, goes out for the computer's turn and is lit again; the third line,
  // index 2, is the person's second turn.
  m.personOn =
      MomentOf(match.Lines("animBool", *match.session().Select("Game.seatPlates[0]")).at(2));
  m.computerFace = MomentOf(match.Lines("sprite", match.Dice(1)).back());
  m.personFace = MomentOf(match.Lines("sprite", match.Dice(0)).back());
  m.computerPick = MomentOf(match.Lines("animTrigger", match.Token(1, 0)).at(0));
  for (const nlohmann::json& line : testing::LinesOf(match.session(), "timeScale")) {
    m.scales.push_back(line["scale"].get<float>());
  }
  return m;
}

// Game time, which the clock's speed does not change for a given wait.
double Seconds(Moment from, Moment to) {
  return to.t - from.t;
}
// Real time, counted in frames of equal length: at double speed the same wait takes half as many.
long long Frames(Moment from, Moment to) {
  return to.frame - from.frame;
}

// The same round is played with the switch off and on, and five spans of it are compared twice. In
// game time each span must last the same in both rounds. In frames the computer's four must shrink
// to half, and the person's one must not.
TEST(FastComputer, HalvesTheRealTimeOfAComputersTurnAndLeavesAPersonsAsItWas) {
  const TurnMoments normal = PlayOneRound(false);
  const TurnMoments fast = PlayOneRound(true);
  EXPECT_TRUE(normal.scales.empty()) << "switched off, the clock is never touched";
  // The clock is set just twice, to double speed for the computer's turn and back to normal for
  // the person's.
  EXPECT_EQ(fast.scales, (std::vector<float>{2.0F, 1.0F}));

  struct Span {
    const char* what;
    // Pointers to members let one loop read the same pair of moments from either round.
    Moment TurnMoments::*from;
    Moment TurnMoments::*to;
    double seconds;
    bool computers;
  };
  for (const Span& span :
       {Span{"turn to throw", &TurnMoments::computerOn, &TurnMoments::computerThrow, 0.7, true},
        Span{"throw to face", &TurnMoments::computerThrow, &TurnMoments::computerFace, 0.3, true},
        Span{"face to pick", &TurnMoments::computerFace, &TurnMoments::computerPick, 0.33, true},
        Span{"pick to the person's turn", &TurnMoments::computerPick, &TurnMoments::personOn,
             testing::HandOverWait(2), true},
        Span{"the person's throw to face", &TurnMoments::personThrow, &TurnMoments::personFace, 0.3,
             false}}) {
    for (const TurnMoments* run : {&normal, &fast}) {
      // An event is seen at a frame, so a span may be off by one frame; the tiny addition absorbs
      // rounding.
      EXPECT_NEAR(Seconds(run->*span.from, run->*span.to), span.seconds, kFrame + 1e-6)
          << span.what << ": the game clock's waits stay as they are";
    }
    const double frames = static_cast<double>(Frames(normal.*span.from, normal.*span.to));
    const double expected = span.computers ? frames / 2 : frames;
    EXPECT_NEAR(static_cast<double>(Frames(fast.*span.from, fast.*span.to)), expected, 1.0)
        << span.what << ": real time";
  }
}

TEST(FastComputer, APauseStopsTheFastClockAndResumingGoesOnAtThePaceOfTheSeatToPlay) {
  const Roster roster{pc, ai, none, none};
  MatchSession match(&roster);
  match.session().Prefs().SetInt("fastComputer", 1);
  match.Open();
  // A three moves nothing out of the yard, so the turn passes to the computer within the 0.3 s
  // that follow and before it throws, 0.7 s into its turn.
  match.Throw(0, 3);
  match.Run(0.3);
  const Engine& engine = match.session().engine();
  ASSERT_EQ(engine.Clock().TimeScale(), 2.0F) << "the computer's turn";
  ASSERT_TRUE(match.session().Tap("Canvas/PauseButton"));
  // One frame is run after the tap before the clock is read, here and after resuming.
  match.session().RunFrames(1);
  EXPECT_EQ(engine.Clock().TimeScale(), 0.0F);
  match.Run(2.0);
  EXPECT_FALSE(match.game().Board().HasTokensOut(1)) << "nothing happens under the pause";
  ASSERT_TRUE(match.session().Tap("Canvas/Resume"));
  match.session().RunFrames(1);
  // Resuming must bring back the computer's double speed and not simply a speed of one.
  EXPECT_EQ(engine.Clock().TimeScale(), 2.0F);
}

TEST(FastComputer, AComputersWinStillStopsTheClockUnderTheWinnerWindow) {
  const Roster roster{ai, ai, none, none};
  MatchSession match(&roster);
  match.session().Prefs().SetInt("fastComputer", 1);
  match.Open();
  // Three tokens stand on the finish and the fourth one slot before it, so the queued one wins at
  // once.
  for (int t = 1; t < 4; ++t) match.PutInHome(0, t, Game::homeSlotCount - 1);
  match.PutInHome(0, 0, 4);
  match.QueueDice(1);
  ASSERT_TRUE(match.RunUntil([&] { return match.game().IsFinished(); }, 3.0));
  // The win itself leaves the fast clock running; it stops at zero later, together with the winner
  // window.
  EXPECT_EQ(match.session().engine().Clock().TimeScale(), 2.0F);
  ASSERT_TRUE(
      match.RunUntil([&] { return match.session().engine().Clock().TimeScale() == 0.0F; }, 5.0));
  EXPECT_TRUE(match.session().Select("Canvas/WinnerWindow")->ActiveSelf());
}

}  // namespace
}  // namespace homeward
