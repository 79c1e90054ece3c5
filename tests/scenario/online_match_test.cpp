#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "match/game.h"
#include "net/room_client.h"
#include "persistence/online_keys.h"
#include "persistence/saved_match_keys.h"
#include "screens/game_behaviours.h"
#include "support/memory_rooms.h"
#include "support/room_replay.h"
#include "support/test_session.h"
#include "tools/room_autoplay.h"

namespace homeward::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// One device of a room: the game on the headless backend with its own room client.
struct RoomDevice {
  RoomDevice(MemoryRooms& rooms, int number)
      : keys(number),
        connector(rooms.broker),
        client(connector, keys, [&rooms] { return rooms.now; }) {
    client.Configure({"nats://memory"}, MemoryRooms::kLobbyCreds);
    HeadlessOptions options;
    options.assets = HOMEWARD_ASSETS;
    options.keepTrace = true;
    options.frameTime = kFrame;
    options.seed = static_cast<std::uint64_t>(number);
    OnlineServices online;
    online.room = &client;
    options.registerBehaviours = GameBehavioursOnline(std::move(online));
    session = std::make_unique<HeadlessSession>(std::move(options));
    session->LoadScreen("menu");
  }

  [[nodiscard]] Game* game() const {
    return dynamic_cast<Game*>(session->engine().FindBehaviour(Game::kTypeName));
  }
  [[nodiscard]] nlohmann::json Dump() const { return *session->Dump("game"); }

  FakeDeviceKeys keys;
  MemoryConnector connector;
  net::RoomClient client;
  std::unique_ptr<HeadlessSession> session;
  bool autoplay = true;
};

struct OnlineMatch : ::testing::Test {
  MemoryRooms rooms{5};
  std::vector<std::unique_ptr<RoomDevice>> devices;

  RoomDevice& AddDevice() {
    devices.push_back(std::make_unique<RoomDevice>(rooms, static_cast<int>(devices.size()) + 1));
    return *devices.back();
  }

  // One frame of every device, with the referee's clock running beside the game's.
  void Step() {
    rooms.now += kFrame;
    rooms.PollReferee();
    for (auto& device : devices) {
      device->client.Poll();
      if (device->autoplay) AutoplayRoomSeats(device->session->engine());
      device->session->RunFrames(1);
    }
  }

  template <class Done>
  bool StepUntil(Done done, double seconds) {
    for (double end = rooms.now + seconds; rooms.now < end;) {
      Step();
      if (done()) return true;
    }
    return done();
  }

  // Ann hosts on this device's seat 0 with a friend's seat 1 and the computer on seat 2; Bob
  // joins; Ann starts; both boards open.
  void HostJoinAndStart(RoomDevice& ann, RoomDevice& bob) {
    ann.client.Host({net::SeatKind::Person, net::SeatKind::Friend, net::SeatKind::Computer,
                     net::SeatKind::Empty},
                    {"Ann", "", "", ""}, 1);
    ASSERT_TRUE(StepUntil([&] { return !ann.client.Code().empty(); }, 2.0));
    bob.client.Join(ann.client.Code(), "Bob");
    ASSERT_TRUE(StepUntil([&] { return ann.client.LobbySeats()[1].name == "Bob"; }, 2.0));
    ann.client.Start();
    ASSERT_TRUE(
        StepUntil([&] { return ann.client.StartedEvent() && bob.client.StartedEvent(); }, 2.0));
    for (RoomDevice* device : {&ann, &bob}) {
      device->session->engine().LoadScreen("match", std::string(Game::kOnlineEntry));
    }
    // The screen loads at the end of one frame and starts at the beginning of the next.
    Step();
    Step();
    ASSERT_NE(ann.game(), nullptr);
    ASSERT_TRUE(ann.game()->Online());
    ASSERT_TRUE(bob.game()->Online());
  }
};

// Where the room's moves put the tokens, from its events alone.
rules::Position PositionOf(const std::vector<net::Event>& events) {
  rules::Position position;
  int face = 0;
  for (const net::Event& event : events) {
    if (event.kind == net::Event::Kind::Thrown) face = event.face;
    if (event.kind == net::Event::Kind::Moved) position.Apply(event.seat, event.token, face);
  }
  return position;
}

TEST_F(OnlineMatch, TwoDevicesPlayOneMatchToItsEndAndAgreeWithTheReferee) {
  RoomDevice& ann = AddDevice();
  RoomDevice& bob = AddDevice();
  // A local match saved on Ann's device stays as it was.
  ann.session->Prefs().SetInt(std::string(kDiceSaveKey), 1234);
  HostJoinAndStart(ann, bob);
  ASSERT_TRUE(
      StepUntil([&] { return ann.game()->IsFinished() && bob.game()->IsFinished(); }, 3600.0));
  const std::vector<net::Event> events = rooms.Events(ann.client.Code());
  Step();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, net::Event::Kind::Won);
  EXPECT_EQ(ReplayProblem(events), "");
  const nlohmann::json annDump = ann.Dump();
  const nlohmann::json bobDump = bob.Dump();
  EXPECT_EQ(annDump["finishedTokenCount"], bobDump["finishedTokenCount"]);
  EXPECT_EQ(annDump["tokens"], bobDump["tokens"]);
  EXPECT_EQ(ann.game()->Board(), PositionOf(events));
  EXPECT_EQ(bob.game()->Board(), PositionOf(events));
  // Every move was animated alike on both boards, step by step and at the same game time: the
  // walks, the entries, the captures' respawns.
  const std::vector<nlohmann::json> annMoves = LinesOf(*ann.session, "animTrigger");
  EXPECT_GT(annMoves.size(), 100U);
  EXPECT_EQ(annMoves, LinesOf(*bob.session, "animTrigger"));
  // Every event was applied once, the win too: the room is forgotten, the local match kept.
  EXPECT_EQ(ann.client.Applied(), events.back().n);
  EXPECT_EQ(bob.client.Applied(), events.back().n);
  EXPECT_FALSE(ann.session->Prefs().HasKey(std::string(kOnlineRoomKey)));
  EXPECT_EQ(ann.session->Prefs().GetInt(std::string(kDiceSaveKey)), 1234);
}

TEST_F(OnlineMatch, EveryBoardLightsTheSeatToPlayAndOnlyItsOwnSeatsTakeTaps) {
  RoomDevice& ann = AddDevice();
  RoomDevice& bob = AddDevice();
  ann.autoplay = false;
  bob.autoplay = false;
  HostJoinAndStart(ann, bob);
  // Ann's seat 0 begins: her dice blink and take taps; Bob's board shows seat 0 lit and its dice
  // take none of his.
  Step();
  EXPECT_EQ(ann.game()->CurrentPlayer(), 0);
  EXPECT_EQ(bob.game()->CurrentPlayer(), 0);
  EXPECT_TRUE(ann.session->Select("Game.diceButtons[0]")->button()->Interactable());
  EXPECT_FALSE(bob.session->Select("Game.diceButtons[0]")->button()->Interactable());
  EXPECT_FALSE(bob.session->Select("Game.diceButtons[1]")->button()->Interactable());
  EXPECT_TRUE(bob.game()->SeatHere(1));
  EXPECT_FALSE(bob.game()->SeatHere(0));

  // Ann's tap sends the throw; the dice roll only once the room's event is back, on both boards
  // with the same face.
  ann.session->Tap("Game.diceButtons[0]");
  ann.session->RunFrames(1);
  EXPECT_EQ(ann.game()->Turn().phase, rules::TurnPhase::Throw);
  ASSERT_TRUE(StepUntil([&] { return ann.client.Applied() > 3 && bob.client.Applied() > 3; }, 1.0));
  ASSERT_TRUE(StepUntil([&] { return bob.game()->Turn().dice != 0; }, 1.0));
  EXPECT_EQ(ann.game()->Turn().dice, bob.game()->Turn().dice);
  EXPECT_EQ(ann.game()->Turn().dice, rooms.Events(ann.client.Code())[3].face);
}

TEST_F(OnlineMatch, PersonWhoDoesNotActIsPlayedByTheComputerAndTakesTheSeatBack) {
  RoomDevice& ann = AddDevice();
  RoomDevice& bob = AddDevice();
  bob.autoplay = false;
  HostJoinAndStart(ann, bob);
  // Bob never acts: three timed-out throws hand his seat to the computer, and both boards say so.
  ASSERT_TRUE(
      StepUntil([&] { return bob.game()->HandedOver(1) && ann.game()->HandedOver(1); }, 600.0));
  const GameObject* line = bob.session->Select("Canvas/RoomNotice/Text");
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(bob.session->Select("Canvas/RoomNotice")->ActiveSelf());
  EXPECT_NE(line->text()->Text(), "");
  // His dice take him back in.
  ASSERT_TRUE(bob.session->Select("Game.diceButtons[1]")->button()->Interactable());
  bob.session->Tap("Game.diceButtons[1]");
  ASSERT_TRUE(
      StepUntil([&] { return !bob.game()->HandedOver(1) && !ann.game()->HandedOver(1); }, 5.0));
  bob.autoplay = true;
  ASSERT_TRUE(
      StepUntil([&] { return ann.game()->IsFinished() && bob.game()->IsFinished(); }, 3600.0));
  EXPECT_EQ(ann.game()->Board(), bob.game()->Board());
}

TEST_F(OnlineMatch, RestartedGameComesBackToTheBoardWhereItWas) {
  RoomDevice& ann = AddDevice();
  RoomDevice& bob = AddDevice();
  HostJoinAndStart(ann, bob);
  ASSERT_TRUE(StepUntil([&] { return bob.client.Applied() > 30; }, 600.0));
  // Bob's game stops; its store keeps the room.
  const std::optional<net::RoomMemory> kept = StoredRoom(bob.session->Prefs());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->code, ann.client.Code());
  EXPECT_EQ(kept->lastEvent, bob.client.Applied());
  devices.pop_back();

  RoomDevice& again = AddDevice();
  again.client.Resume(*kept);
  ASSERT_TRUE(
      StepUntil([&] { return again.client.CaughtUp() && again.client.StartedEvent(); }, 5.0));
  again.session->engine().LoadScreen("match", std::string(Game::kOnlineEntry));
  Step();
  ASSERT_TRUE(
      StepUntil([&] { return ann.game()->IsFinished() && again.game()->IsFinished(); }, 3600.0));
  EXPECT_EQ(again.game()->Board(), ann.game()->Board());
  EXPECT_EQ(again.Dump()["tokens"], ann.Dump()["tokens"]);
}

TEST_F(OnlineMatch, TheHostLeavingEndsTheMatchWithALine) {
  RoomDevice& ann = AddDevice();
  RoomDevice& bob = AddDevice();
  HostJoinAndStart(ann, bob);
  ASSERT_TRUE(StepUntil([&] { return bob.client.Applied() > 8; }, 600.0));
  ann.client.Leave();
  ASSERT_TRUE(StepUntil([&] { return bob.client.Problem() == net::RoomProblem::HostLeft; }, 30.0));
  Step();
  EXPECT_TRUE(bob.session->Select("Canvas/RoomNotice")->ActiveSelf());
  EXPECT_FALSE(StoredRoom(bob.session->Prefs()));
}

TEST_F(OnlineMatch, GoingHomeLeavesTheRoomAndTheComputerTakesTheSeat) {
  RoomDevice& ann = AddDevice();
  RoomDevice& bob = AddDevice();
  HostJoinAndStart(ann, bob);
  ASSERT_TRUE(StepUntil([&] { return bob.client.Applied() > 8; }, 600.0));
  ASSERT_TRUE(StoredRoom(bob.session->Prefs()));
  bob.autoplay = false;
  bob.session->Tap("Canvas/PauseButton");
  bob.session->RunFrames(1);
  // The pause does not stop a room's match.
  EXPECT_EQ(bob.session->engine().Clock().TimeScale(), 1.0F);
  bob.session->Tap("Canvas/Home");
  Step();
  Step();
  EXPECT_FALSE(StoredRoom(bob.session->Prefs()));
  EXPECT_EQ(bob.client.CurrentStage(), net::RoomClient::Stage::Idle);
  EXPECT_EQ(bob.session->engine().CurrentScreen(), bob.session->engine().ScreenIndex("menu"));
  ASSERT_TRUE(StepUntil([&] { return ann.game()->IsFinished(); }, 3600.0));
  EXPECT_TRUE(ann.game()->HandedOver(1));
}

TEST_F(OnlineMatch, TheSeedIsNeitherTracedNorDumped) {
  RoomDevice& ann = AddDevice();
  RoomDevice& bob = AddDevice();
  HostJoinAndStart(ann, bob);
  const std::optional<net::RoomMemory> kept = StoredRoom(ann.session->Prefs());
  ASSERT_TRUE(kept);
  const std::string seed = kept->seed;
  ASSERT_FALSE(seed.empty());
  const nlohmann::json prefs = *ann.session->Dump("prefs");
  EXPECT_EQ(prefs.at(std::string(kOnlineSeedKey)), std::string(kSecretValue));
  for (const nlohmann::json& line : ann.session->Trace().Lines()) {
    EXPECT_EQ(line.dump().find(seed), std::string::npos) << line.dump();
  }
}

}  // namespace
}  // namespace homeward::testing
