// Saving a store's changes on its own.
#include "platform/store/autosave.hpp"

#include "platform/store/store.hpp"

namespace platform {

// Saves go out once changes have waited kDelay, counted from the first one seen; a due save skips
// both this wait and the kRetry one after a failure.
void Autosave::Step(Store& store, double now) {
    const bool due = store.SaveDue();
    if (!due && !store.HasUnsavedChanges()) {
        changedAt_.reset();
        return;
    }
    if (!changedAt_) changedAt_ = now;
    if (!due && (now - *changedAt_ < kDelay || now < nextTry_)) return;
    if (store.Save()) {
        changedAt_.reset();
        nextTry_ = 0;
    } else {
        nextTry_ = now + kRetry;
    }
}

}  // namespace platform
