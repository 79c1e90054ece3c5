#pragma once

#include <string_view>

#include "effects/surviving_player.h"
#include "platform/object_ref.h"
#include "platform/store/preference_store.h"

namespace homeward {

// The one line that tells the player their settings or match are not being kept: a save that
// failed, a store that can only be read, one from a newer version of the game, or one that
// lives only in memory. It asks the store every frame, so it appears with a failure and goes
// once a save lands again, on whichever screen shows. Like the audio players, the first copy
// (from the first screen) survives every screen load and later copies remove themselves, so
// one object says it everywhere; whatever opens the store only has to give it its notice.
class StoreNoticeLabel final : public SurvivingPlayer<StoreNoticeLabel> {
 public:
  static constexpr std::string_view kTypeName = "StoreNoticeLabel";
  [[nodiscard]] std::string_view TypeName() const override { return kTypeName; }
  void Fields(FieldVisitor& visitor) override;
  void Update() override;
  [[nodiscard]] std::string_view DumpName() const override { return "notice"; }
  void Dump(nlohmann::json& out) const override;

 private:
  // The strip, shown only while there is something to say, and the label on it.
  ObjectRef line;
  ObjectRef text;
};

// The text ID the player reads for a notice; empty for kNone.
[[nodiscard]] std::string_view NoticeTextId(StoreNotice notice);

}  // namespace homeward
