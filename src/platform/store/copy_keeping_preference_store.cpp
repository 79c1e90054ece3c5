/*
 * Destroys the wrapped store before copying its file, because closing may still write to it.
 */
#include "platform/store/copy_keeping_preference_store.h"

#include "platform/store/store_copy.h"

namespace homeward {

CopyKeepingPreferenceStore::~CopyKeepingPreferenceStore() {
  inner_.reset();
  KeepStoreCopy(file_, log_);
}

}  // namespace homeward
