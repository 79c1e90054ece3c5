/*
 * Serves reads from an in-memory copy until the real store is opened, then forwards every call to
 * it; real_ being set marks that switch, which is never undone. Before it, reads look at the held
 * writes first and at the copy second, and a write opens the store unless holding_ is set. Open
 * compares the copy with what the store lists, drops the copy and replays the held writes as one
 * group.
 */
#include "platform/store/deferred_preference_store.h"

#include <utility>

namespace homeward {

namespace {

// A write as the store takes it: no value deletes the key.
void Put(PreferenceStore& store, std::string_view key,
         const std::optional<PreferenceStore::Value>& value) {
  if (!value) {
    store.DeleteKey(key);
  } else if (const int* number = std::get_if<int>(&*value)) {
    store.SetInt(key, *number);
  } else {
    store.SetString(key, std::get<std::string>(*value));
  }
}

}  // namespace

DeferredPreferenceStore::DeferredPreferenceStore(std::vector<Entry> copy, Opener open,
                                                 LogFunction log)
    : open_(std::move(open)), log_(std::move(log)) {
  // If a key comes twice, the later entry wins.
  for (Entry& entry : copy) copy_.insert_or_assign(std::move(entry.key), std::move(entry.value));
}

DeferredPreferenceStore::~DeferredPreferenceStore() {
  // With the real store open nothing is held any more, and with nothing held a run that only read
  // ends without opening the store.
  if (real_ || held_.empty()) return;
  // What the start wrote lands as the game goes, committed whole.
  inGroup_ = false;
  Open();
}

bool DeferredPreferenceStore::Open() {
  if (real_) return false;
  real_ = open_();
  // Listed before the held writes are replayed, or those would count as differences from the copy.
  const std::vector<Entry> kept = real_->All();
  // The first key at which the store and the copy part, if they do.
  std::optional<std::string> parting;
  auto copied = copy_.begin();
  // Both sides are sorted by key, so one pass in step finds the first difference. With a and c in
  // the copy and a, b and c in the store, the second round compares c with b and parts at b.
  for (auto found = kept.begin(); !parting && (found != kept.end() || copied != copy_.end());) {
    if (found == kept.end() || (copied != copy_.end() && copied->first < found->key)) {
      parting = copied->first;
    } else if (copied == copy_.end() || found->key != copied->first ||
               found->value != copied->second) {
      parting = found->key;
    } else {
      ++found;
      ++copied;
    }
  }
  if (parting) {
    log_(
        "preferences: the store holds other entries than the copy the start read, the first at \"" +
        *parting + "\"; what the store holds is used");
  }
  copy_.clear();
  // A group that is open but has written nothing is begun in the store too, so that the caller's
  // later CommitGroup has a group to end there.
  if (!held_.empty() || inGroup_) {
    real_->BeginGroup();
    for (const auto& [key, value] : held_) Put(*real_, key, value);
    held_.clear();
    // A group still open goes on in the store and commits with its own CommitGroup.
    if (!inGroup_) real_->CommitGroup();
  }
  return parting.has_value();
}

PreferenceStore& DeferredPreferenceStore::Real() {
  Open();
  return *real_;
}

bool DeferredPreferenceStore::HasKey(std::string_view key) const {
  return Get(key).has_value();
}

std::optional<PreferenceStore::Value> DeferredPreferenceStore::Get(std::string_view key) const {
  if (real_) return real_->Get(key);
  // A held deletion is found here as an empty value; returning it keeps the copy from answering
  // with the old one.
  if (auto held = held_.find(key); held != held_.end()) return held->second;
  if (auto copied = copy_.find(key); copied != copy_.end()) return copied->second;
  return std::nullopt;
}

int DeferredPreferenceStore::GetInt(std::string_view key) const {
  return FindInt(*this, key).value_or(0);
}

std::string DeferredPreferenceStore::GetString(std::string_view key) const {
  return FindString(*this, key).value_or(std::string{});
}

void DeferredPreferenceStore::Write(std::string_view key, std::optional<Value> value) {
  if (real_ || !holding_) {
    Put(Real(), key, value);
    return;
  }
  held_.insert_or_assign(std::string(key), std::move(value));
  // Tells CommitGroup that this group is not empty; BeginGroup clears it for the next one.
  groupWrote_ = true;
}

void DeferredPreferenceStore::SetInt(std::string_view key, int value) {
  Write(key, Value(value));
}

void DeferredPreferenceStore::SetString(std::string_view key, std::string_view value) {
  Write(key, Value(std::string(value)));
}

void DeferredPreferenceStore::DeleteKey(std::string_view key) {
  Write(key, std::nullopt);
}

void DeferredPreferenceStore::BeginGroup() {
  if (real_ || !holding_) {
    Real().BeginGroup();
  } else if (!inGroup_) {
    inGroup_ = true;
    groupWrote_ = false;
  }
}

void DeferredPreferenceStore::CommitGroup() {
  // Worked out before inGroup_ is cleared. A group that wrote stays held after its commit, and a
  // CommitGroup without a BeginGroup does not count as empty, so neither opens the store.
  const bool empty = inGroup_ && !groupWrote_;
  inGroup_ = false;
  if (real_) {
    real_->CommitGroup();
  } else if (empty && !held_.empty()) {
    // An empty group asks for what is held to be saved, as the end of a run does.
    Open();
  }
}

std::vector<PreferenceStore::Entry> DeferredPreferenceStore::All() const {
  if (real_) return real_->All();
  return WithChanges(copy_, held_);
}

StoreNotice DeferredPreferenceStore::Notice() const {
  return real_ ? real_->Notice() : StoreNotice::kNone;
}

}  // namespace homeward
