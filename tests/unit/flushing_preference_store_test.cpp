/*
 * Checks when the flushing store calls its flush function: after each lone write, once for a group
 * at its commit, and for an empty group only when the wrapped store reports a failed save. The
 * fixture hands over the wrapped store but keeps a plain pointer to it, so each flush can record
 * how many keys have landed by then.
 */
#include "platform/store/flushing_preference_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/store/memory_preference_store.h"

namespace homeward {
namespace {

// Each flush records what the wrapped store held at that moment.
class FlushingStoreTest : public testing::Test {
 protected:
  FlushingStoreTest() {
    auto inner = std::make_unique<MemoryPreferenceStore>();
    // Taken before the move, after which inner is empty and the wrapper owns the store.
    inner_ = inner.get();
    store_ = std::make_unique<FlushingPreferenceStore>(std::move(inner), [this] {
      flushed_.push_back(inner_ != nullptr ? inner_->All().size() : 0);
    });
  }

  MemoryPreferenceStore* inner_;
  std::unique_ptr<FlushingPreferenceStore> store_;
  std::vector<size_t> flushed_;  // number of keys in the wrapped store at each flush
};

TEST_F(FlushingStoreTest, EveryWriteOutsideAGroupIsFlushedOnceItHasLanded) {
  store_->SetInt("sound", 1);
  store_->SetString("P1_Name", "Ann");
  store_->DeleteKey("sound");
  // One key, two keys, then one after the deletion; flushing before each write landed would give
  // 0, 1, 2.
  EXPECT_EQ(flushed_, (std::vector<size_t>{1, 2, 1}));
}

TEST_F(FlushingStoreTest, AGroupIsFlushedOnceAtItsCommitAndNeverHalfWritten) {
  store_->BeginGroup();
  store_->SetInt("currentPlayer", 2);
  store_->BeginGroup();
  store_->SetString("diceSave", "5");
  EXPECT_TRUE(flushed_.empty());
  // Groups do not nest: the first commit ends the group and flushes both writes.
  store_->CommitGroup();
  EXPECT_EQ(flushed_, (std::vector<size_t>{2}));
  store_->CommitGroup();
  EXPECT_EQ(flushed_.size(), 1U) << "a second commit has nothing new";
}

TEST_F(FlushingStoreTest, AGroupWithoutWritesFlushesNothing) {
  store_->BeginGroup();
  store_->CommitGroup();
  EXPECT_TRUE(flushed_.empty());
}

TEST(FlushingStore, AnEmptyGroupOverHeldWritesIsFlushedForItTriesThemAgain) {
  int flushes = 0;
  FlushingPreferenceStore store(std::make_unique<MemoryPreferenceStore>(StoreNotice::kSaveFailed),
                                [&flushes] { ++flushes; });
  store.BeginGroup();
  store.CommitGroup();
  EXPECT_EQ(flushes, 1);
  EXPECT_EQ(store.Notice(), StoreNotice::kSaveFailed) << "the notice is the wrapped store's";
}

TEST_F(FlushingStoreTest, AGroupLeftOpenIsFlushedAfterTheStoreClosesIt) {
  store_->BeginGroup();
  store_->SetInt("currentPlayer", 2);
  // The last flush comes while the wrapper is being destroyed, so the pointer must not be followed
  // any more; that flush records 0, and only the number of flushes is checked.
  inner_ = nullptr;  // gone with the wrapper
  store_.reset();
  EXPECT_EQ(flushed_.size(), 1U);
}

}  // namespace
}  // namespace homeward
