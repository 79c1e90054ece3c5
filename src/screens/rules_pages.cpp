/*
 * Shows one of the further rules pages, with arrows and a number that count the first page too. It
 * remembers no current page, so the caller passes the index on every turn and keeps it below
 * Count.
 */
#include "screens/rules_pages.h"

#include <algorithm>

#include "localization/localization_manager.h"
#include "platform/game_object.h"

namespace homeward {

void RulesPages::Fields(FieldVisitor& visitor) {
  visitor.Objects("rulesPages", pages);
  visitor.Objects("rulesTexts", labels);
  visitor.TextIds("rulesTextIds", textIds);
  visitor.Object("previousRulesPage", previous);
  visitor.Object("nextRulesPage", next);
  visitor.Object("rulesPageNumber", number);
}

void RulesPages::Translate() {
  const LocalizationManager& table = LocalizationManager::i();
  const size_t count = std::min(labels.size(), textIds.size());
  for (size_t i = 0; i < count; ++i) labels[i]->text()->SetText(table.GetText(textIds[i]));
}

void RulesPages::Show(int page) {
  // Page 0 has no object in this list, so pages[0] is page 1; for 0 and -1 nothing matches and all
  // of them go off.
  for (size_t i = 0; i < pages.size(); ++i) pages[i]->SetActive(static_cast<int>(i) + 1 == page);
  const bool shown = page >= 0;
  previous->SetActive(shown && page > 0);
  // With two further pages Count() is 3: page 2 reads "3 / 3" and has no next arrow.
  next->SetActive(shown && page < Count() - 1);
  number->SetActive(shown);
  if (shown) number->text()->SetText(std::to_string(page + 1) + " / " + std::to_string(Count()));
}

}  // namespace homeward
