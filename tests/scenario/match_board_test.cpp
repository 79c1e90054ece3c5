/*
 * Checks the geometry of the board on the match screen and the tables the game keeps of it. The
 * fixture opens a match for each test and reads marker positions through Field and Slot, while
 * Dump gives the game's own values as JSON to compare with them. Seats count from 0 to 3 and each
 * has a block of 13 track fields, so many expected indices follow from 13 * seat.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "match_session.h"
#include "support/field_values.h"

namespace homeward {
namespace {

using testing::MatchSession;

// The distance between neighbouring places. It is compared without a tolerance, so a marker
// shifted by a fraction of a unit fails.
constexpr float kCell = 44.0F;

// One axis must differ by a full cell and the other not at all: from (0, 0), the point (44, 0)
// passes, while (44, 44) and (0, 0) itself do not.
bool OneCellApart(Vector2 a, Vector2 b) {
  const float dx = std::fabs(a.x - b.x);
  const float dy = std::fabs(a.y - b.y);
  return (dx == kCell && dy == 0.0F) || (dx == 0.0F && dy == kCell);
}

bool OneCellDiagonal(Vector2 a, Vector2 b) {
  return std::fabs(a.x - b.x) == kCell && std::fabs(a.y - b.y) == kCell;
}

Vector2 AsVector(const nlohmann::json& p) {
  return {p["x"].get<float>(), p["y"].get<float>()};
}

class MatchBoard : public ::testing::Test {
 protected:
  void SetUp() override { match.Open(); }

  Vector2 Field(int i) {
    return match.session().Select("Game.fieldPositionsTFs[" + std::to_string(i) + "]")->Position();
  }
  // The object names count seats from 1, so seat 0 reads homes1Parent; k runs from 0, next to the
  // track, to 5.
  Vector2 Slot(int seat, int k) {
    return match.session()
        .Select("Game.homes" + std::to_string(seat + 1) + "Parent")
        ->Child(k)
        ->Position();
  }

  MatchSession match;
};

TEST_F(MatchBoard, TrackIsFiftyTwoFieldsEachOneCellOnTurningDiagonallyAtTheInnerCorners) {
  ASSERT_EQ(testing::FieldValues(match.game(), "fieldPositionsTFs").objects.size(), 52U);
  for (int i = 0; i < 52; ++i) {
    // The modulo closes the ring, so field 51 is checked against field 0.
    const int next = (i + 1) % 52;
    // Seat s's block ends its exit lane at 13s + 6; the next field lies on the next arm.
    if (i % 13 == 6) {
      // These are the steps 6 to 7, 19 to 20, 32 to 33 and 45 to 46.
      EXPECT_TRUE(OneCellDiagonal(Field(i), Field(next))) << "field " << i << " -> " << next;
    } else {
      EXPECT_TRUE(OneCellApart(Field(i), Field(next))) << "field " << i << " -> " << next;
    }
  }
}

TEST_F(MatchBoard, ArmsOfSeatsZeroAndTwoRunVerticallyAndOfOneAndThreeHorizontally) {
  for (int seat = 0; seat < 4; ++seat) {
    // The first field of the seat's entry lane. For seat 1 it is 14, and fields 15 to 19 must
    // share its y.
    const int first = 13 * seat + 1;
    for (int i = first + 1; i <= first + 5; ++i) {
      if (seat % 2 == 0) {
        EXPECT_EQ(Field(i).x, Field(first).x) << "seat " << seat << " field " << i;
      } else {
        EXPECT_EQ(Field(i).y, Field(first).y) << "seat " << seat << " field " << i;
      }
    }
  }
}

TEST_F(MatchBoard, HomeColumnLeadsFromTheTurnFieldSlotBySlot) {
  for (int seat = 0; seat < 4; ++seat) {
    ASSERT_EQ(
        match.session().Select("Game.tokenParents[" + std::to_string(seat) + "]")->ChildCount(), 4);
    // The turn fields are 0, 13, 26 and 39, each one before the first field of its seat's lane.
    EXPECT_TRUE(OneCellApart(Slot(seat, 0), Field(13 * seat))) << "seat " << seat << " slot 0";
    for (int k = 1; k < 6; ++k) {
      EXPECT_TRUE(OneCellApart(Slot(seat, k), Slot(seat, k - 1)))
          << "seat " << seat << " slot " << k;
    }
  }
}

TEST_F(MatchBoard, TablesAreCopiedFromTheMarkers) {
  const nlohmann::json dump = match.Dump();
  ASSERT_EQ(dump["fieldPositions"].size(), 52U);
  for (int i = 0; i < 52; ++i) {
    EXPECT_EQ(AsVector(dump["fieldPositions"][static_cast<size_t>(i)]), Field(i)) << i;
    // A new match has no token on the track, so all 52 entries must hold -1.
    EXPECT_EQ(dump["playerOnThisFieldPosition"][static_cast<size_t>(i)], -1);
  }
  for (int seat = 0; seat < 4; ++seat) {
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(AsVector(dump["homePositions"][static_cast<size_t>(seat)][static_cast<size_t>(k)]),
                Slot(seat, k));
    }
  }
}

TEST_F(MatchBoard, SharedStartPlacesSpreadAcrossTheLane) {
  // `offsets` is indexed by the seat standing on the field, not by the seat that owns it.
  struct Case {
    int owner;
    Vector2 offsets[4];
  };
  // The places spread across the arm's direction: along x on the vertical arms of seats 0 and 2,
  // along y on the horizontal arms of 1 and 3. Seat 0 on the start field of seat 1 stands at its
  // centre plus (0, -18).
  const Case cases[] = {
      {0, {{-28, 0}, {-9, 0}, {9, 0}, {28, 0}}},
      {1, {{0, -18}, {0, -9}, {0, 9}, {0, 18}}},
      {2, {{-28, 0}, {-9, 0}, {9, 0}, {28, 0}}},
      {3, {{0, -18}, {0, -9}, {0, 9}, {0, 18}}},
  };
  const nlohmann::json dump = match.Dump();
  for (const Case& c : cases) {
    const Vector2 centre = Field(Game::pStart[static_cast<size_t>(c.owner)]);
    for (int seat = 0; seat < 4; ++seat) {
      const auto& place = dump["pos_in_pStart"][static_cast<size_t>(c.owner)];
      EXPECT_EQ(AsVector(place[static_cast<size_t>(seat)]), centre + c.offsets[seat])
          << "start field of seat " << c.owner << ", place of seat " << seat;
    }
  }
}

TEST_F(MatchBoard, StartFieldCentreServesASeatAloneAndSharedPlacesServeMixedFields) {
  Game& game = match.game();
  const Vector2 centre = Field(Game::pStart[0]);
  match.PutOnTrack(0, 0, Game::pStart[0], false);
  match.PutOnTrack(0, 1, Game::pStart[0], false);
  EXPECT_EQ(game.GetStartPosition(0, 0), centre) << "own tokens never count";
  // GetStartPosition takes the seat and then the field's owner, SharedStartPosition the owner and
  // then the seat. Seat 2 finds seat 0's tokens there, so it gets a shared place.
  EXPECT_EQ(game.GetStartPosition(2, 0), game.SharedStartPosition(0, 2));
  match.PutOnTrack(3, 0, Game::pStart[0], false);
  // Seat 0 has not moved, but the arrival of seat 3 turns its answer from the centre into its
  // shared place.
  EXPECT_EQ(game.GetStartPosition(0, 0), (centre + Vector2{-28, 0}));
  EXPECT_EQ(game.GetStartPosition(3, 0), (centre + Vector2{28, 0}));
}

TEST_F(MatchBoard, NewMatchTokensWaitOnTheirYardPlaces) {
  const nlohmann::json dump = match.Dump();
  std::vector<Vector2> yards[4];
  for (int seat = 0; seat < 4; ++seat) {
    // The field names count from 1, so seat 0 reads spawnP1.
    yards[seat] = testing::FieldValues(match.game(), "spawnP" + std::to_string(seat + 1)).positions;
  }
  for (int seat = 0; seat < 4; ++seat) {
    for (int t = 0; t < 4; ++t) {
      const nlohmann::json& token =
          dump["tokens"][static_cast<size_t>(seat)][static_cast<size_t>(t)];
      const Vector2 yard = yards[seat][static_cast<size_t>(t)];
      // A waiting token stands on neither a track field nor a home slot, so both indices are -1.
      EXPECT_EQ(token["currentStepIndex"], -1);
      EXPECT_EQ(token["currentHomeIndex"], -1);
      EXPECT_EQ(token["stepCount"], 0);
      EXPECT_FALSE(token["isOnBoard"].get<bool>());
      EXPECT_FALSE(token["isHome"].get<bool>());
      EXPECT_EQ(AsVector(token["spawnPosition"]), yard);
      // The recorded place and the object's real position are checked apart, since one could be
      // right without the other.
      EXPECT_EQ(match.Token(seat, t).Position(), yard) << "seat " << seat << " token " << t;
    }
  }
}

}  // namespace
}  // namespace homeward
