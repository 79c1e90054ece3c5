#include "screens/store_notice_label.h"

#include <string>

#include "localization/localization_manager.h"
#include "platform/game_object.h"

namespace homeward {

std::string_view NoticeTextId(StoreNotice notice) {
  switch (notice) {
    case StoreNotice::kNone:
      return {};
    case StoreNotice::kSaveFailed:
      return "Save_failed";
    case StoreNotice::kReadOnly:
      return "Store_read_only";
    case StoreNotice::kNewerVersion:
      return "Store_newer";
    case StoreNotice::kNoDataFolder:
      return "Store_no_folder";
    case StoreNotice::kNotKept:
      return "Store_not_kept";
    case StoreNotice::kRefusedByHost:
      return "Store_refused";
  }
  return {};
}

void StoreNoticeLabel::Fields(FieldVisitor& visitor) {
  visitor.Object("line", line);
  visitor.Object("text", text);
}

void StoreNoticeLabel::Update() {
  // A later screen's copy says nothing in the frame before it goes.
  if (Instance.TryGet() != this) return;
  const std::string_view id = NoticeTextId(engine().Prefs().Notice());
  // Read afresh each frame, so that a language chosen in the settings shows at once.
  const std::string said = id.empty() ? std::string() : LocalizationManager::i().GetText(id);
  text->text()->SetText(said);
  line->SetActive(!said.empty());
}

void StoreNoticeLabel::Dump(nlohmann::json& out) const {
  out["shown"] = line->ActiveSelf();
  out["text"] = text->text()->Text();
}

}  // namespace homeward
