#include "screens/shown_text_ids.h"

#include "screens/store_notice_label.h"

namespace homeward {

namespace {

// Notices are few; every value a store can say lies far below this.
constexpr int kNoticeValues = 64;

}  // namespace

std::vector<std::string> TextIdsShownByCode() {
  std::vector<std::string> ids{
      // The main menu, its quit dialog and its question before a new game.
      "Player", "PLAY", "Continue", "New_game", "New_game_confirm", "quit", "no", "yes",
      // The menu's seat rows: each seat's kind, a computer's strength, a name field's refusals.
      "Seat_person", "Seat_computer", "Seat_empty", "computerLevel0", "computerLevel1",
      "computerLevel2", "Name_full", "Name_undrawable",
      // The settings screen's title and first rules page.
      "SETTINGS", "throw6", "destroy",
      // The match screen: a throw that moves nothing, the pause and the winner window.
      "No_move", "Pause", "wins", "Play_again", "First_throw_hint",
      // A second start on the desktop, and the browser once the game has ended in it.
      "Already_running", "Web_closed", "Web_play_again",
      // The browser's page before the game runs (tools/web/make_dist.py).
      "Web_loading", "Web_unsupported", "Web_failed", "Web_open_elsewhere", "Web_play_here",
      // The host's link to a room in the browser: shared, copied, or to be copied by hand.
      "Web_share_link", "Web_link_copied", "Web_copy_link"};
  // Every notice, those added later too: the mapping names an ID for each value it knows.
  for (int value = 0; value < kNoticeValues; ++value) {
    const std::string_view id = NoticeTextId(static_cast<StoreNotice>(value));
    if (!id.empty()) ids.emplace_back(id);
  }
  return ids;
}

}  // namespace homeward
