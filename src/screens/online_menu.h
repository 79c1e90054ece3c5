#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/room_client.h"
#include "persistence/settings_keys.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "screens/online_services.h"

namespace homeward {

// The controller of the online screen, reached from the main menu: a player hosts a room (each
// seat a person on this device with its name, a friend, the computer at the settings' strength,
// or empty) and gets its six-character code, the link copied where the game has one, or joins a
// room by typing its code with their own name. In the room it shows the code and every seat as
// the lobby's events tell, lets the host start (an open friend's seat then goes to the
// computer) and opens the match screen on the room's match once it has started, for a restart
// too: a room kept in the store is come back to as soon as the screen opens. Every way a room
// can fail (no server, an unknown code, a full room, a lost connection, the host gone) is a line
// of its own. The game's room client does the talking; this screen shows it, keeps what it
// holds in the store and polls it while it is shown. One object on the online screen owns it.
class OnlineMenu final : public Behaviour {
 public:
  static constexpr std::string_view kTypeName = "OnlineMenu";
  // The way in with a friend's link: "join=CODE" fills in the code to join.
  static constexpr std::string_view kJoinEntryPrefix = "join=";

  explicit OnlineMenu(OnlineServices online = {}) : online_(std::move(online)) {}

  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  void Fields(FieldVisitor& visitor) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  [[nodiscard]] std::string_view DumpName() const override { return "online"; }
  void Dump(nlohmann::json& out) const override;

  void HostButton();
  void JoinPageButton();
  void CloseButton();
  void SeatKindButton(int seat);
  void CreateButton();
  void JoinButton();
  void StartButton();
  // Passes the room's link on again, or for the first time where only a tap may.
  void ShareButton();

  // What the buttons do, for the headless driver: a room with these seats, the names of the
  // person seats taken from the host page's fields; a room by its code with a name.
  void Host(const rules::PerSeat<net::SeatKind>& seats);
  void Join(std::string_view code, std::string_view name);

 private:
  enum class Page : std::uint8_t { Choice, Host, Join, Room };

  void ShowPage(Page page);
  void ShowHostSeat(int seat);
  void ShowRoom();
  void ShowStatus();
  void ShareLink();
  void ShowShareText();
  void Configure();
  void PlayClick();
  [[nodiscard]] std::string SeatName(int seat, const std::string& name) const;
  [[nodiscard]] std::string ProblemText(net::RoomProblem problem) const;
  Sequence KeepChecking();

  OnlineServices online_;

  // What the layout provides: the pages, the title and the line that says how the room goes.
  ObjectRef choicePage;
  ObjectRef hostPage;
  ObjectRef joinPage;
  ObjectRef roomPage;
  ObjectRef titleText;
  ObjectRef statusText;
  ObjectRef hostButtonText;
  ObjectRef joinPageButtonText;
  // The host's page: per seat its kind button (with the kind in words under it), the name field
  // of a person's seat and the strength line of a computer's; the button that makes the room.
  std::vector<ObjectRef> kindButtons;
  std::vector<ObjectRef> kindTexts;
  std::vector<ObjectRef> nameFields;
  std::vector<ObjectRef> strengthLines;
  std::vector<ObjectRef> strengthPips;
  std::vector<ObjectRef> strengthTexts;
  std::vector<SpriteName> strengthSprites;
  ObjectRef createText;
  // The joining page: the code and the player's name, and the button that asks.
  ObjectRef codeCaption;
  ObjectRef codeField;
  ObjectRef joinNameCaption;
  ObjectRef joinNameField;
  ObjectRef joinText;
  // The room's page: its code, how it is shared, every seat's name and state, and the host's
  // start or the friends' wait.
  ObjectRef roomCodeCaption;
  ObjectRef roomCodeText;
  ObjectRef shareText;
  std::vector<ObjectRef> roomSeats;
  std::vector<ObjectRef> roomNames;
  std::vector<ObjectRef> roomStates;
  ObjectRef startButton;
  ObjectRef startText;
  ObjectRef openSeatsText;
  ObjectRef waitingText;
  SpriteName pcSprite;
  SpriteName friendSprite;
  SpriteName aiSprite;
  SpriteName noneSprite;
  ClipName menuClickClip;

  Page page = Page::Choice;
  rules::PerSeat<net::SeatKind> kinds{net::SeatKind::Person, net::SeatKind::Friend,
                                      net::SeatKind::Empty, net::SeatKind::Empty};
  int computerLevel = 0;
  ObjectRef sound;
  std::uint64_t memoryWritten = 0;
  // What the room's page shows was drawn from this many events of the log.
  std::size_t shownEvents = ~std::size_t{0};
  std::string sharedCode;
  bool linkShared = false;
  bool matchOpened = false;
  bool checking = false;
};

}  // namespace homeward
