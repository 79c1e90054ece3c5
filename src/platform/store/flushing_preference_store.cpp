/*
 * Hands each write to the inner store first and then calls Landed, which flushes at once outside a
 * group and otherwise leaves unflushed_ set for CommitGroup.
 */
#include "platform/store/flushing_preference_store.h"

namespace homeward {

FlushingPreferenceStore::~FlushingPreferenceStore() {
  // The inner store commits a group left open as it closes.
  const bool pending = unflushed_ || inGroup_;
  // Closed before the flush, so that what the closing itself writes is flushed too.
  inner_.reset();
  if (pending) flush_();
}

void FlushingPreferenceStore::SetInt(std::string_view key, int value) {
  inner_->SetInt(key, value);
  Landed();
}

void FlushingPreferenceStore::SetString(std::string_view key, std::string_view value) {
  inner_->SetString(key, value);
  Landed();
}

void FlushingPreferenceStore::DeleteKey(std::string_view key) {
  inner_->DeleteKey(key);
  Landed();
}

void FlushingPreferenceStore::BeginGroup() {
  // A repeated BeginGroup must not replace what the outermost one saw.
  if (!inGroup_) heldAtBegin_ = inner_->Notice() == StoreNotice::kSaveFailed;
  inner_->BeginGroup();
  inGroup_ = true;
}

void FlushingPreferenceStore::CommitGroup() {
  inner_->CommitGroup();
  if (!inGroup_) return;
  inGroup_ = false;
  if (unflushed_ || heldAtBegin_) Landed();
}

void FlushingPreferenceStore::Landed() {
  unflushed_ = true;
  if (inGroup_) return;
  unflushed_ = false;
  flush_();
}

}  // namespace homeward
