/*
 * Runs a book of layout objects of which one page at a time is active. Open and Turn set the page
 * index, and both rely on ShowPage to bring the pages, arrows and number in line with it. Whether
 * the book is open is kept in no field: it is the active state of the book's own object, which
 * Open, Close and IsOpen share.
 */
#include "screens/rules_book.h"

#include <algorithm>

#include "localization/localization_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "screens/audio_players.h"

namespace homeward {

void RulesBook::Fields(FieldVisitor& visitor) {
  visitor.Objects("pages", pages);
  visitor.Objects("labels", labels);
  visitor.Texts("textIds", textIds);
  visitor.Object("previous", previous);
  visitor.Object("next", next);
  visitor.Object("number", number);
  visitor.Clip("menuClickClip", menuClickClip);
  visitor.Bind("Turn", [this](const HandlerArg& arg) { Turn(arg.Int()); });
}

void RulesBook::Awake() {
  sound = engine().Find("Sound");
}

void RulesBook::Translate() {
  const LocalizationManager& table = LocalizationManager::i();
  // The shorter list sets the count, so a label without an ID stays as it is.
  const size_t count = std::min(labels.size(), textIds.size());
  for (size_t i = 0; i < count; ++i) labels[i]->text()->SetText(table.GetText(textIds[i]));
}

void RulesBook::Open() {
  page = 0;
  ShowPage();
  gameObject().SetActive(true);
}

bool RulesBook::IsOpen() const {
  return gameObject().ActiveSelf();
}

void RulesBook::Close() {
  gameObject().SetActive(false);
}

void RulesBook::Turn(int by) {
  // The empty check also keeps the clamp below from getting an upper bound of -1, under its lower
  // one.
  if (!IsOpen() || pages.empty()) return;
  // With three pages, +1 on index 2 gives 3 and is clamped back to 2: the page stays, yet the
  // click still plays.
  page = std::clamp(page + by, 0, static_cast<int>(pages.size()) - 1);
  ShowPage();
  PlayClick(sound, menuClickClip);
}

void RulesBook::ShowPage() {
  const int count = static_cast<int>(pages.size());
  for (int i = 0; i < count; ++i) pages[static_cast<size_t>(i)]->SetActive(i == page);
  previous->SetActive(page > 0);
  next->SetActive(page < count - 1);
  number->text()->SetText(std::to_string(page + 1) + " / " + std::to_string(count));
}

void RulesBook::Dump(nlohmann::json& out) const {
  out["open"] = IsOpen();
  out["page"] = page;
}

}  // namespace homeward
