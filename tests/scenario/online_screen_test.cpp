#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "localization/localization_manager.h"
#include "match/game.h"
#include "net/room_client.h"
#include "persistence/online_keys.h"
#include "platform/store/memory_preference_store.h"
#include "screens/game_behaviours.h"
#include "screens/online_menu.h"
#include "support/memory_rooms.h"
#include "support/test_session.h"

namespace homeward::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// One device with the whole game on the headless backend: its store, its room client and the
// links it hands on.
struct Device {
  // `platform` changes what the game's host gives the screens (a page's servers and sharing).
  Device(MemoryRooms& rooms, int number, bool configured = true,
         const std::function<void(OnlineServices&)>& platform = {})
      : keys(number),
        connector(rooms.broker),
        client(connector, keys, [&rooms] { return rooms.now; }) {
    HeadlessOptions options;
    options.assets = HOMEWARD_ASSETS;
    options.keepTrace = true;
    options.frameTime = kFrame;
    options.store = &store;
    OnlineServices online;
    online.room = &client;
    online.shareLink = [this](std::string_view link) {
      links.emplace_back(link);
      return copies;
    };
    if (platform) platform(online);
    options.registerBehaviours = GameBehavioursOnline(std::move(online));
    if (configured) {
      store.SetString(kOnlineServerKey, "nats://memory");
      store.SetString(kOnlineLobbyKey, MemoryRooms::kLobbyCreds);
    }
    session = std::make_unique<HeadlessSession>(std::move(options));
  }

  [[nodiscard]] OnlineMenu* menu() const {
    return dynamic_cast<OnlineMenu*>(session->engine().FindBehaviour(OnlineMenu::kTypeName));
  }
  [[nodiscard]] nlohmann::json Dump() const { return *session->Dump("online"); }
  [[nodiscard]] std::string Text(const std::string& path) const {
    const GameObject* object = session->Select(path);
    return object != nullptr && object->text() != nullptr ? object->text()->Text() : "?";
  }
  [[nodiscard]] bool Shown(const std::string& path) const {
    const GameObject* object = session->Select(path);
    return object != nullptr && object->ActiveInHierarchy();
  }
  // A tap, and the frame that takes it.
  void Tap(const std::string& selector) {
    ASSERT_TRUE(session->Tap(selector)) << selector;
    session->RunFrames(1);
  }
  void OpenOnline() {
    session->LoadScreen("online");
    session->RunFrames(1);
  }

  MemoryPreferenceStore store;
  FakeDeviceKeys keys;
  MemoryConnector connector;
  net::RoomClient client;
  std::vector<std::string> links;
  // Whether the platform could pass the links on.
  bool copies = true;
  std::unique_ptr<HeadlessSession> session;
};

struct OnlineScreen : ::testing::Test {
  MemoryRooms rooms{5};
  std::vector<std::unique_ptr<Device>> devices;

  Device& AddDevice(bool configured = true,
                    const std::function<void(OnlineServices&)>& platform = {}) {
    devices.push_back(std::make_unique<Device>(rooms, static_cast<int>(devices.size()) + 1,
                                               configured, platform));
    devices.back()->session->LoadScreen("menu");
    devices.back()->session->RunFrames(1);
    return *devices.back();
  }

  void Step() {
    rooms.now += kFrame;
    rooms.PollReferee();
    for (auto& device : devices) device->session->RunFrames(1);
  }

  template <class Done>
  bool StepUntil(Done done, double seconds) {
    for (double end = rooms.now + seconds; rooms.now < end;) {
      Step();
      if (done()) return true;
    }
    return done();
  }

  static std::string TextOf(const char* id) { return LocalizationManager::i().GetText(id); }

  // The host's page from the main menu, and a room made there with the seats it shows.
  std::string HostFromTheMenu(Device& host) {
    host.Tap("MainMenu.buttons[5]");
    StepUntil([&] { return host.menu() != nullptr; }, 1.0);
    host.Tap("Canvas/ChoicePage/Host");
    Step();
    EXPECT_EQ(host.Dump()["page"], "host");
    host.Tap("Canvas/HostPage/Create");
    StepUntil([&] { return host.Dump()["page"] == "room" && host.client.LobbySeats().size() == 4; },
              2.0);
    Step();
    return host.Dump().value("code", "");
  }

  void JoinByTyping(Device& guest, const std::string& code, const std::string& name) {
    guest.OpenOnline();
    guest.Tap("Canvas/ChoicePage/Join");
    Step();
    ASSERT_TRUE(guest.session->Type("Canvas/JoinPage/Code", code));
    ASSERT_TRUE(guest.session->Type("Canvas/JoinPage/Name", name));
    guest.Tap("Canvas/JoinPage/Join");
  }

  bool Joined(const Device& guest) {
    return guest.Dump()["page"] == "room" && guest.client.LobbySeats().size() == 4;
  }
};

TEST_F(OnlineScreen, TheMenuLeadsToRoomsWhereAHostSeesTheFriendWhoJoinsAndStarts) {
  Device& host = AddDevice();
  Device& guest = AddDevice();
  host.store.SetString("P1_Name", "Ann");
  host.session->LoadScreen("menu");
  host.session->RunFrames(1);
  const std::string code = HostFromTheMenu(host);
  ASSERT_EQ(code.size(), 6U);
  EXPECT_EQ(host.Text("Canvas/RoomPage/Code/Text"), code);
  EXPECT_EQ(host.Text("Canvas/RoomPage/Seat1/Plate/Name"), "Ann");
  EXPECT_EQ(host.Text("Canvas/RoomPage/Seat2/State"), TextOf("Online_waiting_friend"));
  EXPECT_FALSE(host.Shown("Canvas/RoomPage/Seat3"));
  EXPECT_TRUE(host.Shown("Canvas/RoomPage/Start"));
  EXPECT_TRUE(host.Shown("Canvas/RoomPage/OpenSeats"));
  // Without a page's address there is only the code to give.
  EXPECT_TRUE(host.links.empty());
  EXPECT_EQ(host.Text("Canvas/RoomPage/Share"), TextOf("Online_share"));

  JoinByTyping(guest, code, "<b>Bob</b>");
  ASSERT_TRUE(StepUntil([&] { return Joined(guest); }, 2.0));
  ASSERT_TRUE(StepUntil(
      [&] { return host.Text("Canvas/RoomPage/Seat2/State") != TextOf("Online_waiting_friend"); },
      2.0));
  // A name from another device is shown as the text it is.
  EXPECT_EQ(host.Text("Canvas/RoomPage/Seat2/Plate/Name"), "<b>Bob</b>");
  EXPECT_FALSE(host.Shown("Canvas/RoomPage/OpenSeats"));
  EXPECT_FALSE(guest.Shown("Canvas/RoomPage/Start"));
  EXPECT_TRUE(guest.Shown("Canvas/RoomPage/Waiting"));

  host.Tap("Canvas/RoomPage/Start");
  ASSERT_TRUE(StepUntil(
      [&] {
        for (Device* device : {&host, &guest}) {
          const auto* game =
              dynamic_cast<Game*>(device->session->engine().FindBehaviour(Game::kTypeName));
          if (game == nullptr || !game->Online()) return false;
        }
        return true;
      },
      3.0));
  Step();
  EXPECT_EQ(host.Text("Canvas/Seats/P2/Name"), "<b>Bob</b>");
  EXPECT_EQ(guest.Text("Canvas/Seats/P1/Name"), "Ann");
}

TEST_F(OnlineScreen, SeatKindsKeepAPersonHereAndTwoSeatsInPlay) {
  Device& host = AddDevice();
  host.OpenOnline();
  host.Tap("Canvas/ChoicePage/Host");
  Step();
  auto kinds = [&] { return host.Dump()["kinds"]; };
  EXPECT_EQ(kinds(), nlohmann::json({"person", "friend", "empty", "empty"}));
  // The only person here stays one: no room without a person on this device.
  host.Tap("OnlineMenu.kindButtons[0]");
  EXPECT_EQ(kinds()[0], "person");
  // The friend's seat goes to the computer, then back to a person: emptying it would leave one
  // seat in play.
  host.Tap("OnlineMenu.kindButtons[1]");
  EXPECT_EQ(kinds()[1], "computer");
  host.Tap("OnlineMenu.kindButtons[1]");
  EXPECT_EQ(kinds()[1], "person");
  // Now the first seat can be a friend's, and an empty seat steps on to a person.
  host.Tap("OnlineMenu.kindButtons[0]");
  EXPECT_EQ(kinds()[0], "friend");
  host.Tap("OnlineMenu.kindButtons[2]");
  EXPECT_EQ(kinds()[2], "person");
  // A computer's seat shows its strength; only a person's seat here takes a name.
  host.Tap("OnlineMenu.kindButtons[2]");
  host.Tap("OnlineMenu.kindButtons[2]");
  EXPECT_EQ(kinds()[2], "computer");
  EXPECT_TRUE(host.Shown("Canvas/HostPage/Seats/Seat3/Name/Strength"));
  EXPECT_FALSE(host.session->Select("Canvas/HostPage/Seats/Seat3/Name")->input()->Interactable());
  EXPECT_TRUE(host.session->Select("Canvas/HostPage/Seats/Seat2/Name")->input()->Interactable());
}

struct Refusal {
  const char* name;
  // 0: an unknown code; 1: a full room; 2: a started room; 3: no settings; 4: no referee.
  int setup;
  const char* text;
};

class OnlineScreenRefusals : public OnlineScreen, public ::testing::WithParamInterface<Refusal> {};

TEST_P(OnlineScreenRefusals, SayWhyInTheScreensLine) {
  const Refusal& c = GetParam();
  Device& host = AddDevice();
  Device& friendDevice = AddDevice();
  Device& late = AddDevice(c.setup != 3);
  std::string code = "QQQQQQ";
  if (c.setup == 1 || c.setup == 2) {
    code = HostFromTheMenu(host);
    JoinByTyping(friendDevice, code, "Bob");
    ASSERT_TRUE(StepUntil([&] { return Joined(friendDevice); }, 2.0));
    if (c.setup == 2) {
      host.Tap("Canvas/RoomPage/Start");
      ASSERT_TRUE(StepUntil([&] { return host.client.StartedEvent().has_value(); }, 2.0));
    }
  }
  if (c.setup == 4) rooms.referee.reset();
  JoinByTyping(late, code, "Cy");
  ASSERT_TRUE(StepUntil([&] { return late.Text("Canvas/Status") == TextOf(c.text); }, 10.0))
      << late.Text("Canvas/Status");
  EXPECT_EQ(late.Dump()["page"], "join");
  EXPECT_FALSE(StoredRoom(late.store));
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlineScreenRefusals,
                         ::testing::Values(Refusal{"unknown", 0, "Online_unknown_code"},
                                           Refusal{"full", 1, "Online_room_full"},
                                           Refusal{"started", 2, "Online_started"},
                                           Refusal{"notConfigured", 3, "Online_not_configured"},
                                           Refusal{"noServer", 4, "Online_no_server"}),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(OnlineScreen, AHostWhoLeavesTheLobbyClosesTheRoomForTheFriend) {
  Device& host = AddDevice();
  Device& guest = AddDevice();
  const std::string code = HostFromTheMenu(host);
  JoinByTyping(guest, code, "Bob");
  ASSERT_TRUE(StepUntil([&] { return Joined(guest); }, 2.0));
  ASSERT_TRUE(StoredRoom(guest.store));
  host.Tap("Canvas/Close");
  Step();
  EXPECT_EQ(host.Dump()["page"], "choice");
  EXPECT_FALSE(StoredRoom(host.store));
  ASSERT_TRUE(StepUntil([&] { return guest.Dump()["page"] == "choice"; }, 2.0));
  EXPECT_EQ(guest.Text("Canvas/Status"), TextOf("Online_host_left"));
  EXPECT_FALSE(StoredRoom(guest.store));
}

TEST_F(OnlineScreen, TheLinkIsHandedOnWhereThereIsAPageAddress) {
  Device& host = AddDevice();
  host.store.SetString(kOnlineWebKey, "https://rooms.example.net/play/#menu");
  const std::string code = HostFromTheMenu(host);
  ASSERT_EQ(host.links.size(), 1U);
  EXPECT_EQ(host.links[0], "https://rooms.example.net/play/#join=" + code);
  EXPECT_EQ(host.Text("Canvas/RoomPage/Share"), TextOf("Online_link_copied"));
  // A tap on the line copies it again, for a friend who missed it.
  host.Tap("Canvas/RoomPage/Share");
  ASSERT_EQ(host.links.size(), 2U);
  EXPECT_EQ(host.links[1], host.links[0]);
}

// A page: its servers are its own, not settings, and its share sheet and clipboard only answer a
// tap, so the link waits for one.
TEST_F(OnlineScreen, APageUsesItsOwnServersAndSharesTheLinkOnATap) {
  Device& host = AddDevice(false, [](OnlineServices& online) {
    online.servers = {"nats://memory"};
    online.lobby = MemoryRooms::kLobbyCreds;
    online.pageAddress = [] { return std::string("http://127.0.0.1:8080/?online=a.json#join="); };
    online.shareOnTap = true;
  });
  const std::string code = HostFromTheMenu(host);
  ASSERT_EQ(code.size(), 6U);
  EXPECT_TRUE(host.links.empty());
  EXPECT_EQ(host.Text("Canvas/RoomPage/Share"), TextOf("Web_share_link"));

  host.copies = false;
  host.Tap("Canvas/RoomPage/Share");
  ASSERT_EQ(host.links.size(), 1U);
  EXPECT_EQ(host.links[0], "http://127.0.0.1:8080/?online=a.json#join=" + code);
  EXPECT_EQ(host.Text("Canvas/RoomPage/Share"), TextOf("Web_share_link"));
  host.copies = true;
  host.Tap("Canvas/RoomPage/Share");
  ASSERT_EQ(host.links.size(), 2U);
  EXPECT_EQ(host.Text("Canvas/RoomPage/Share"), TextOf("Online_link_copied"));
}

// Without a server of its own or in the settings a page says so, and a tap on its share line
// before there is a room hands nothing on.
TEST_F(OnlineScreen, APageWithoutServersSaysSo) {
  Device& guest = AddDevice(false, [](OnlineServices& online) { online.shareOnTap = true; });
  guest.OpenOnline();
  Step();
  EXPECT_EQ(guest.Text("Canvas/Status"), TextOf("Online_not_configured"));
  guest.Tap("Canvas/ChoicePage/Join");
  ASSERT_TRUE(guest.session->Type("Canvas/JoinPage/Code", "ACD346"));
  guest.Tap("Canvas/JoinPage/Join");
  Step();
  EXPECT_EQ(guest.Text("Canvas/Status"), TextOf("Online_not_configured"));
  guest.menu()->ShareButton();
  EXPECT_TRUE(guest.links.empty());
}

TEST_F(OnlineScreen, AFriendsLinkOpensTheJoinPageWithItsCode) {
  Device& guest = AddDevice();
  guest.session->engine().LoadScreen("online",
                                     std::string(OnlineMenu::kJoinEntryPrefix) + "ACD346");
  guest.session->RunFrames(2);
  EXPECT_EQ(guest.Dump()["page"], "join");
  EXPECT_EQ(guest.session->Select("Canvas/JoinPage/Code")->input()->Text(), "ACD346");
}

TEST_F(OnlineScreen, ARestartedGameGoesBackToItsRoomOnce) {
  Device& host = AddDevice();
  const std::string code = HostFromTheMenu(host);
  ASSERT_TRUE(StoredRoom(host.store));
  // The game stops and starts again on what its store kept.
  const std::vector<PreferenceStore::Entry> kept = host.store.All();
  devices.clear();
  devices.push_back(std::make_unique<Device>(rooms, 9));
  Device& again = *devices.back();
  for (const PreferenceStore::Entry& entry : kept) {
    if (const int* number = std::get_if<int>(&entry.value)) {
      again.store.SetInt(entry.key, *number);
    } else {
      again.store.SetString(entry.key, std::get<std::string>(entry.value));
    }
  }
  again.session->LoadScreen("menu");
  ASSERT_TRUE(StepUntil([&] { return again.menu() != nullptr; }, 1.0));
  ASSERT_TRUE(StepUntil([&] { return again.Dump()["page"] == "room"; }, 3.0));
  EXPECT_EQ(again.Dump()["code"], code);
  ASSERT_TRUE(StepUntil([&] { return again.Text("Canvas/RoomPage/Code/Text") == code; }, 3.0));
  // The menu opened again in the same run stays the menu, the room kept or not.
  again.session->LoadScreen("menu");
  Step();
  Step();
  EXPECT_EQ(again.menu(), nullptr);
}

}  // namespace
}  // namespace homeward::testing
