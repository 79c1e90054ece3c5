/*
 * Runs the screen for online rooms as four pages, the choice, hosting, joining and the room, of
 * which ShowPage makes one active. Hosting, joining and starting only send requests to the room
 * client; Update polls it, and the stage it then reports moves the screen into the room, back to
 * the choice or on to the match. The room page is drawn from the client's lobby seats and redrawn
 * when the length of its log changes. Awake hands the client its settings before Start may resume
 * a stored room. Without a client the pages still open, and the status line says that rooms are
 * not configured.
 */
#include "screens/online_menu.h"

#include <algorithm>

#include "core/core.h"
#include "localization/localization_manager.h"
#include "match/game.h"
#include "persistence/online_keys.h"
#include "platform/engine.h"
#include "screens/audio_players.h"
#include "screens/seat_names.h"

namespace homeward {

namespace {

using net::SeatKind;

// The order a tap on a seat's kind steps through.
SeatKind AfterKind(SeatKind kind) {
  // Four steps lead back to the kind they began with, which the search in SeatKindButton relies
  // on.
  switch (kind) {
    case SeatKind::Person:
      return SeatKind::Friend;
    case SeatKind::Friend:
      return SeatKind::Computer;
    case SeatKind::Computer:
      return SeatKind::Empty;
    case SeatKind::Empty:
      return SeatKind::Person;
  }
  return SeatKind::Person;
}

// A room has a person on this device and at least two seats that play.
bool HostsARoom(const rules::PerSeat<SeatKind>& kinds) {
  // Friend and computer seats count as playing, even while no friend has joined. One person, one
  // friend and two empty seats give 1 person and 4 - 2 = 2 playing seats, which is enough; a
  // person with three empty seats is not.
  const auto people = std::count(kinds.begin(), kinds.end(), SeatKind::Person);
  const auto empty = std::count(kinds.begin(), kinds.end(), SeatKind::Empty);
  return people >= 1 && rules::kSeats - empty >= 2;
}

// An empty seat's row is drawn at this share of its opacity, as on the main menu.
constexpr float kEmptySeatFade = 0.45F;

}  // namespace

void OnlineMenu::Fields(FieldVisitor& visitor) {
  visitor.Object("choicePage", choicePage);
  visitor.Object("hostPage", hostPage);
  visitor.Object("joinPage", joinPage);
  visitor.Object("roomPage", roomPage);
  visitor.Object("titleText", titleText);
  visitor.Object("statusText", statusText);
  visitor.Object("hostButtonText", hostButtonText);
  visitor.Object("joinPageButtonText", joinPageButtonText);
  visitor.Objects("kindButtons", kindButtons);
  visitor.Objects("kindTexts", kindTexts);
  visitor.Objects("nameFields", nameFields);
  visitor.Objects("strengthLines", strengthLines);
  visitor.Objects("strengthPips", strengthPips);
  visitor.Objects("strengthTexts", strengthTexts);
  visitor.Sprites("strengthSprites", strengthSprites);
  visitor.Object("createText", createText);
  visitor.Object("codeCaption", codeCaption);
  visitor.Object("codeField", codeField);
  visitor.Object("joinNameCaption", joinNameCaption);
  visitor.Object("joinNameField", joinNameField);
  visitor.Object("joinText", joinText);
  visitor.Object("roomCodeCaption", roomCodeCaption);
  visitor.Object("roomCodeText", roomCodeText);
  visitor.Object("shareText", shareText);
  visitor.Objects("roomSeats", roomSeats);
  visitor.Objects("roomNames", roomNames);
  visitor.Objects("roomStates", roomStates);
  visitor.Object("startButton", startButton);
  visitor.Object("startText", startText);
  visitor.Object("openSeatsText", openSeatsText);
  visitor.Object("waitingText", waitingText);
  visitor.Sprite("pcSprite", pcSprite);
  visitor.Sprite("friendSprite", friendSprite);
  visitor.Sprite("aiSprite", aiSprite);
  visitor.Sprite("noneSprite", noneSprite);
  visitor.Clip("menuClickClip", menuClickClip);
  visitor.Bind("HostButton", [this](const HandlerArg&) { HostButton(); });
  visitor.Bind("JoinPageButton", [this](const HandlerArg&) { JoinPageButton(); });
  visitor.Bind("CloseButton", [this](const HandlerArg&) { CloseButton(); });
  // The one handler that uses its argument: the seat number, whose range SeatKindButton checks
  // itself.
  visitor.Bind("SeatKindButton", [this](const HandlerArg& arg) { SeatKindButton(arg.Int()); });
  visitor.Bind("CreateButton", [this](const HandlerArg&) { CreateButton(); });
  visitor.Bind("JoinButton", [this](const HandlerArg&) { JoinButton(); });
  visitor.Bind("StartButton", [this](const HandlerArg&) { StartButton(); });
  visitor.Bind("ShareButton", [this](const HandlerArg&) { ShareButton(); });
}

void OnlineMenu::Awake() {
  const PreferenceStore& prefs = engine().Prefs();
  // The language must be set before Start, which fetches its label texts from the manager.
  LocalizationManager::i().init(Core::_languages[static_cast<size_t>(StoredLanguageIndex(prefs))]);
  sound = engine().Find("Sound");
  SwitchMusic(engine().Find("Music"), SwitchOnAtOpen(prefs, kMusicKey));
  SwitchSound(sound, SwitchOnAtOpen(prefs, kSoundKey));
  Configure();
}

// The settings may have changed since the last visit (the desktop's --online-config); a page's
// servers are its own.
void OnlineMenu::Configure() {
  if (online_.room == nullptr) return;
  // Servers handed to this object win, together with the lobby given beside them; the store is
  // read only when that list is empty. CreateButton and JoinButton come through here again, so
  // their requests go out with the settings of that moment.
  if (!online_.servers.empty()) {
    online_.room->Configure(online_.servers, online_.lobby);
    return;
  }
  const PreferenceStore& prefs = engine().Prefs();
  online_.room->Configure(StoredServers(prefs), StoredLobbyCreds(prefs));
}

void OnlineMenu::Start() {
  const PreferenceStore& prefs = engine().Prefs();
  const LocalizationManager& texts = LocalizationManager::i();
  // Read before the seat loop below, since ShowHostSeat picks a computer seat's pips and strength
  // text by it.
  computerLevel = StoredComputerLevel(prefs);
  titleText->text()->SetText(texts.GetText("Online"));
  hostButtonText->text()->SetText(texts.GetText("Online_host"));
  joinPageButtonText->text()->SetText(texts.GetText("Online_join"));
  createText->text()->SetText(texts.GetText("Online_create"));
  codeCaption->text()->SetText(texts.GetText("Online_code"));
  joinNameCaption->text()->SetText(texts.GetText("Online_your_name"));
  joinText->text()->SetText(texts.GetText("Online_join_button"));
  roomCodeCaption->text()->SetText(texts.GetText("Online_code"));
  startText->text()->SetText(texts.GetText("Online_start"));
  openSeatsText->text()->SetText(texts.GetText("Online_open_seats"));
  waitingText->text()->SetText(texts.GetText("Online_waiting_host"));
  for (int seat = 0; seat < kSeatCount; ++seat) {
    TextInput& field = *nameFields[static_cast<size_t>(seat)]->input();
    field.SetText(OwnPlayerName(prefs, seat));
    field.SetHint(DefaultPlayerName(seat));
    // Comes after the field is filled, because it empties the name and hint again on a seat that
    // is not a person's.
    ShowHostSeat(seat);
  }
  // Joining sends a code and a name but no seat, so the name offered is the one stored for the
  // first seat.
  joinNameField->input()->SetText(OwnPlayerName(prefs, 0));
  joinNameField->input()->SetHint(DefaultPlayerName(0));

  // Later checks override earlier ones: the choice by default, the join page for an entry that
  // carries a code, and the room page when the client is already in a room. A player in a room who
  // arrives with another room's code therefore still sees the room.
  Page first = Page::Choice;
  const std::string& entry = engine().ScreenEntry();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // rest of the entry fills the code field, and the player still has to press join.
  if (entry.rfind(kJoinEntryPrefix, 0) == 0) {
    codeField->input()->SetText(entry.substr(kJoinEntryPrefix.size()));
    first = Page::Join;
  }
  net::RoomClient* room = online_.room;
  // A client that is already asking or in a room is left to carry on; only an idle one takes up
  // the stored room. This comes before the InRoom check so that a room entered at once opens on
  // its own page.
  if (room != nullptr && room->CurrentStage() == net::RoomClient::Stage::Idle) {
    // A room kept in the store is this device's to come back to.
    if (const std::optional<net::RoomMemory> kept = StoredRoom(prefs)) room->Resume(*kept);
  }
  if (room != nullptr && room->CurrentStage() == net::RoomClient::Stage::InRoom) {
    first = Page::Room;
  }
  ShowPage(first);
  ShowStatus();
}

void OnlineMenu::Update() {
  // Stands before the null check so that the back key also works where there is no client.
  if (engine().BackKeyDown()) CloseButton();
  net::RoomClient* room = online_.room;
  if (room == nullptr) return;
  // Polling comes first because the stage, the log and the problem read below are what it leaves
  // behind.
  room->Poll();
  KeepRoomMemory(engine().Prefs(), *room, memoryWritten);
  const net::RoomClient::Stage stage = room->CurrentStage();
  // The page follows the stage, and testing the current page keeps ShowPage to the moment of
  // change. While the client is asking, the host or join page stays.
  if (stage == net::RoomClient::Stage::InRoom && page != Page::Room) ShowPage(Page::Room);
  // A room that ends falls back to the choice, where the status line tells why. A request that
  // fails on the host or join page leaves that page open, so the player can correct the entry and
  // try again.
  if (stage == net::RoomClient::Stage::Over && page == Page::Room) ShowPage(Page::Choice);
  if (page == Page::Room) ShowRoom();
  ShowStatus();
  // The flag keeps a second sequence from starting while one is still waiting.
  if (!checking && room->SecondsToNextCheck()) StartSequence(KeepChecking());
  // Host and guests enter the match by this same path, once the start is in the log and the client
  // has caught up with it. A resumed room therefore waits for its past events first.
  if (stage == net::RoomClient::Stage::InRoom && room->StartedEvent() && room->CaughtUp() &&
      !matchOpened) {
    // Never reset here, so further updates before the screen changes cannot load the match twice.
    matchOpened = true;
    // The match screen has its own music; the next main menu brings a new player.
    if (AudioSource* source = PlayerSource(engine().Find("Music"))) source->Stop();
    engine().Destroy(engine().Find("Music"));
    engine().LoadScreen("match", std::string(Game::kOnlineEntry));
  }
}

// Nothing on this screen moves while the client waits on a timer of its own; this wakes the
// loop for it.
Sequence OnlineMenu::KeepChecking() {
  checking = true;
  // The wait is asked for afresh after each pause, since polling may have moved the timer
  // meanwhile. When no check is due the loop ends and the flag drops, so Update can start a new
  // sequence later. Update has tested the client for null before starting this.
  while (const std::optional<double> wait = online_.room->SecondsToNextCheck()) {
    co_await Wait(*wait);
  }
  checking = false;
}

void OnlineMenu::ShowPage(Page shown) {
  page = shown;
  choicePage->SetActive(page == Page::Choice);
  hostPage->SetActive(page == Page::Host);
  joinPage->SetActive(page == Page::Join);
  roomPage->SetActive(page == Page::Room);
  // The largest size_t is a length no log reaches, so the next ShowRoom draws in full. Zero would
  // not do: it equals the length of an empty log, and the page would keep its old contents.
  shownEvents = ~std::size_t{0};
  if (page == Page::Room) ShowRoom();
}

void OnlineMenu::ShowHostSeat(int seat) {
  const auto s = static_cast<size_t>(seat);
  const SeatKind kind = kinds[seat];
  const LocalizationManager& texts = LocalizationManager::i();
  Image& image = *kindButtons[s]->image();
  switch (kind) {
    case SeatKind::Person:
      image.SetSprite(pcSprite.name);
      kindTexts[s]->text()->SetText(texts.GetText("Seat_person"));
      break;
    case SeatKind::Friend:
      image.SetSprite(friendSprite.name);
      kindTexts[s]->text()->SetText(texts.GetText("Seat_friend"));
      break;
    case SeatKind::Computer:
      image.SetSprite(aiSprite.name);
      kindTexts[s]->text()->SetText(texts.GetText("Seat_computer"));
      break;
    case SeatKind::Empty:
      image.SetSprite(noneSprite.name);
      kindTexts[s]->text()->SetText(texts.GetText("Seat_empty"));
      break;
  }
  const bool computer = kind == SeatKind::Computer;
  // On other seats the pips and text keep their last contents, hidden with the line that holds
  // them.
  if (computer) {
    strengthPips[s]->image()->SetSprite(strengthSprites[static_cast<size_t>(computerLevel)].name);
    strengthTexts[s]->text()->SetText(
        texts.GetText("computerLevel" + std::to_string(computerLevel)));
  }
  strengthLines[s]->SetActive(computer);
  // Only a person on this device is named here; a friend names themselves on their own.
  GameObject& field = *nameFields[s];
  const bool named = kind == SeatKind::Person;
  field.input()->SetInteractable(named);
  field.input()->SetHint(named ? DefaultPlayerName(seat) : std::string());
  // Stepping away from a person discards what was typed. When the taps come round to a person
  // again, the field is empty and shows the default name as its hint.
  if (!named) field.input()->SetText("");
  field.image()->SetColor(named ? Color{} : Color{1.0F, 1.0F, 1.0F, kEmptySeatFade});
}

std::string OnlineMenu::SeatName(int seat, const std::string& name) const {
  // Blank names travel through the room as they are; the default is put in only for display.
  return IsBlankName(name) ? DefaultPlayerName(seat) : name;
}

void OnlineMenu::ShowRoom() {
  const net::RoomClient* room = online_.room;
  // The log's length serves as the version of what is on the page. A change that adds no event is
  // not drawn here, so code that makes one must refresh its own part, as ShareButton does, or
  // reset shownEvents.
  if (room == nullptr || room->Log().size() == shownEvents) return;
  shownEvents = room->Log().size();
  const LocalizationManager& texts = LocalizationManager::i();
  roomCodeText->text()->SetText(room->Code());
  // Comparing codes limits the automatic sharing to one attempt per room, although this code runs
  // again with each new event. Where sharing needs a tap, the code is just remembered for
  // ShareButton.
  if (sharedCode != room->Code()) {
    sharedCode = room->Code();
    linkShared = false;
    if (!sharedCode.empty() && !online_.shareOnTap) ShareLink();
  }
  ShowShareText();
  const std::vector<net::LobbySeat>& seats = room->LobbySeats();
  bool open = false;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    const auto s = static_cast<size_t>(seat);
    // The lobby can be shorter than the table, and is empty until its seats are known. With two
    // seats in the list, rows 2 and 3 are hidden.
    if (s >= seats.size()) {
      roomSeats[s]->SetActive(false);
      continue;
    }
    const net::LobbySeat& lobby = seats[s];
    roomSeats[s]->SetActive(lobby.kind != SeatKind::Empty);
    std::string name;
    std::string state;
    switch (lobby.kind) {
      case SeatKind::Person:
        name = SeatName(seat, lobby.name);
        state = texts.GetText("Seat_person");
        break;
      case SeatKind::Friend:
        // An empty device means that no friend has taken the seat yet; one such seat is enough to
        // show the host the line about open seats.
        if (lobby.device.empty()) {
          open = true;
          name = texts.GetText("Seat_friend");
          state = texts.GetText("Online_waiting_friend");
        } else {
          name = SeatName(seat, lobby.name);
          state = texts.GetText("Seat_friend");
        }
        break;
      case SeatKind::Computer:
        name = texts.GetText("Seat_computer");
        // The level comes from the room, not from this device's own setting, so a guest sees the
        // strength the host chose.
        state = texts.GetText("computerLevel" + std::to_string(room->Level()));
        break;
      case SeatKind::Empty:
        break;
    }
    // Names from other devices are shown as the text they are.
    roomNames[s]->text()->SetText(name);
    roomStates[s]->text()->SetText(state);
  }
  // Until the seats are known neither the start button nor the waiting line shows, as both depend
  // on them.
  const bool host = room->IsHost() && !seats.empty();
  startButton->SetActive(host);
  // Open friend seats do not hold the start back; only a start already in the log does. This line
  // also re-enables the button that StartButton disabled, when an event arrives without the start.
  startButton->button()->SetInteractable(host && !room->StartedEvent());
  openSeatsText->SetActive(host && open);
  waitingText->SetActive(!room->IsHost() && !seats.empty());
}

void OnlineMenu::ShowShareText() {
  const char* id = "Online_share";
  // A link already passed on takes precedence, so the confirmation replaces the invitation to tap.
  if (linkShared) {
    id = "Online_link_copied";
  } else if (online_.shareOnTap && online_.shareLink && !sharedCode.empty()) {
    id = "Web_share_link";
  }
  shareText->text()->SetText(LocalizationManager::i().GetText(id));
  // The label need not have a button. Where it has one, it answers only with both a way to share
  // and a code, the same conditions ShareButton tests.
  if (Button* button = shareText->button()) {
    button->SetInteractable(online_.shareLink && !sharedCode.empty());
  }
}

// The room's link goes where the platform passes links on, once per room or on a tap; without a
// page's address there is only the code to give.
void OnlineMenu::ShareLink() {
  std::string page = online_.pageAddress ? online_.pageAddress() : std::string();
  std::string link;
  if (!page.empty()) {
    // The old fragment is cut off first, so an address ending in #join=AB becomes one ending in
    // #join=CD for room CD instead of carrying both.
    if (const std::size_t hash = page.find('#'); hash != std::string::npos) page.resize(hash);
    link = page + "#join=" + sharedCode;
  } else {
    link = RoomLink(engine().Prefs(), sharedCode);
  }
  // The sharing function is called only with a link to pass on, and its own answer decides whether
  // the label says the link was copied.
  linkShared = !link.empty() && online_.shareLink && online_.shareLink(link);
}

std::string OnlineMenu::ProblemText(net::RoomProblem problem) const {
  const char* id = "";
  switch (problem) {
    case net::RoomProblem::None:
      // Returns before the lookup, so no text is asked for when there is no problem.
      return {};
    case net::RoomProblem::NotConfigured:
      id = "Online_not_configured";
      break;
    case net::RoomProblem::NoServer:
      id = "Online_no_server";
      break;
    case net::RoomProblem::UnknownCode:
      id = "Online_unknown_code";
      break;
    case net::RoomProblem::RoomFull:
      id = "Online_room_full";
      break;
    case net::RoomProblem::Started:
      id = "Online_started";
      break;
    case net::RoomProblem::Refused:
      id = "Online_refused";
      break;
    case net::RoomProblem::RoomOver:
      id = "Online_room_over";
      break;
    case net::RoomProblem::HostLeft:
      id = "Online_host_left";
      break;
  }
  return LocalizationManager::i().GetText(id);
}

void OnlineMenu::ShowStatus() {
  const LocalizationManager& texts = LocalizationManager::i();
  const net::RoomClient* room = online_.room;
  std::string status;
  if (room == nullptr) {
    status = texts.GetText("Online_not_configured");
  } else {
    switch (room->CurrentStage()) {
      case net::RoomClient::Stage::Idle:
        if (!room->Configured()) status = texts.GetText("Online_not_configured");
        break;
      case net::RoomClient::Stage::Asking:
        status = texts.GetText("Online_connecting");
        break;
      case net::RoomClient::Stage::InRoom:
        // Being in the room is not yet knowing it: until the seats have arrived and the log is
        // caught up, the player reads that it is connecting. This is tested before reconnecting
        // and so hides it.
        if (room->LobbySeats().empty() || !room->CaughtUp()) {
          status = texts.GetText("Online_connecting");
        } else if (room->Reconnecting()) {
          status = texts.GetText("Online_reconnecting");
        }
        break;
      case net::RoomClient::Stage::Over:
        status = ProblemText(room->Problem());
        break;
    }
  }
  // Update calls this continually, so the text is written only when it differs.
  if (statusText->text()->Text() != status) statusText->text()->SetText(status);
}

void OnlineMenu::HostButton() {
  PlayClick();
  // The status line shows the last room's problem for as long as the client is over; clearing it
  // removes that message before a new attempt.
  if (online_.room != nullptr && online_.room->CurrentStage() == net::RoomClient::Stage::Over) {
    online_.room->Clear();
  }
  ShowPage(Page::Host);
}

void OnlineMenu::JoinPageButton() {
  PlayClick();
  if (online_.room != nullptr && online_.room->CurrentStage() == net::RoomClient::Stage::Over) {
    online_.room->Clear();
  }
  ShowPage(Page::Join);
}

void OnlineMenu::CloseButton() {
  PlayClick();
  net::RoomClient* room = online_.room;
  // The close button and the back key share these steps: the inner pages return to the choice, and
  // only the choice leaves for the menu.
  switch (page) {
    case Page::Host:
    case Page::Join:
      // A question still out is dropped with its page.
      if (room != nullptr && room->CurrentStage() == net::RoomClient::Stage::Asking) room->Clear();
      ShowPage(Page::Choice);
      return;
    case Page::Room:
      // Leaving the room: a host's leaving closes it for everyone.
      if (room != nullptr) room->Leave();
      // The page changes without waiting for the next poll. Update would reopen the room page if
      // the client still reported being in the room.
      ShowPage(Page::Choice);
      return;
    case Page::Choice:
      if (room != nullptr && room->CurrentStage() == net::RoomClient::Stage::Over) room->Clear();
      engine().LoadScreen("menu");
      return;
  }
}

void OnlineMenu::SeatKindButton(int seat) {
  if (seat < 0 || seat >= kSeatCount) return;
  PlayClick();
  // The next kind that still leaves a room to host; the seat's own kind when none does.
  rules::PerSeat<SeatKind> next = kinds;
  // The kinds are tried on a copy. With one person, one friend and two empty seats, tapping the
  // person runs through all four kinds and ends on person again, since the room needs one. Tapping
  // the friend gives a computer, and the next tap skips empty, which would leave one playing seat,
  // and gives a person.
  for (int tried = 0; tried < 4; ++tried) {
    next[seat] = AfterKind(next[seat]);
    if (HostsARoom(next)) break;
  }
  // A set that could be hosted before the tap passes again at the fourth step at the latest, so
  // this returns only when the seats were unfit already and no kind for this one mends them.
  if (!HostsARoom(next)) return;
  kinds = next;
  ShowHostSeat(seat);
}

void OnlineMenu::CreateButton() {
  PlayClick();
  if (online_.room == nullptr) return;
  Configure();
  rules::PerSeat<std::string> names;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    const std::string& typed = nameFields[static_cast<size_t>(seat)]->input()->Text();
    // Other seats and blank fields send an empty name, for which SeatName shows the default.
    if (kinds[seat] == SeatKind::Person && !IsBlankName(typed)) names[seat] = typed;
  }
  linkShared = false;
  // Forgetting the old code makes ShowRoom treat the coming room as new and share its link.
  sharedCode.clear();
  online_.room->Host(kinds, names, computerLevel);
  ShowStatus();
}

void OnlineMenu::JoinButton() {
  PlayClick();
  if (online_.room == nullptr) return;
  Configure();
  const std::string& typed = joinNameField->input()->Text();
  // The code goes out as typed. The page stays on joining until Update sees the client in the
  // room.
  online_.room->Join(codeField->input()->Text(), IsBlankName(typed) ? std::string() : typed);
  ShowStatus();
}

void OnlineMenu::StartButton() {
  PlayClick();
  if (online_.room == nullptr) return;
  // Given back by the next event: a start that met a friend's join is refused, and the host
  // sees the friend before starting again.
  startButton->button()->SetInteractable(false);
  // The match is not opened here: Update does that when the start comes back as an event.
  online_.room->Start();
}

void OnlineMenu::ShareButton() {
  if (online_.room == nullptr || sharedCode.empty() || !online_.shareLink) return;
  PlayClick();
  ShareLink();
  // Sharing adds no event to the log, so ShowRoom would not refresh the label.
  ShowShareText();
}

void OnlineMenu::Host(const rules::PerSeat<net::SeatKind>& seats) {
  // Does by call what a player does by hand, and must come after Start, which would otherwise put
  // its own first page over this one. The kinds are taken without the test SeatKindButton makes.
  kinds = seats;
  for (int seat = 0; seat < kSeatCount; ++seat) ShowHostSeat(seat);
  ShowPage(Page::Host);
  CreateButton();
}

void OnlineMenu::Join(std::string_view code, std::string_view name) {
  codeField->input()->SetText(code);
  // An empty name keeps the one Start put in the field, so this too belongs after Start.
  if (!name.empty()) joinNameField->input()->SetText(name);
  ShowPage(Page::Join);
  JoinButton();
}

void OnlineMenu::PlayClick() {
  // The qualification is needed: inside the class the bare name finds this method, which takes no
  // arguments.
  homeward::PlayClick(sound, menuClickClip);
}

void OnlineMenu::Dump(nlohmann::json& out) const {
  // Indexed by the enumerators' values, so the names must keep the order of Page and Stage and
  // grow with them.
  static constexpr const char* kPages[] = {"choice", "host", "join", "room"};
  static constexpr const char* kStages[] = {"idle", "asking", "inRoom", "over"};
  out["page"] = kPages[static_cast<int>(page)];
  nlohmann::json seats = nlohmann::json::array();
  for (SeatKind kind : kinds) seats.push_back(std::string(net::SeatKindName(kind)));
  out["kinds"] = std::move(seats);
  out["status"] = statusText->text()->Text();
  out["linkShared"] = linkShared;
  const net::RoomClient* room = online_.room;
  // Without a client the output ends here, so a reader of it must allow for the keys below being
  // absent.
  if (room == nullptr) return;
  out["stage"] = kStages[static_cast<int>(room->CurrentStage())];
  out["code"] = room->Code();
  out["host"] = room->IsHost();
  out["seats"] = room->Seats();
  out["applied"] = room->Applied();
  out["events"] = room->Log().size();
}

}  // namespace homeward
