/*
 * Passes each write or Save to the wrapped store first and only then calls the callback, if one is
 * set.
 */
#include "engine/SyncedStore.h"

namespace engine {

void SyncedStore::SetInt(std::string_view key, int value) {
    store_->SetInt(key, value);
    if (written_) written_();
}

void SyncedStore::SetString(std::string_view key, std::string_view value) {
    store_->SetString(key, value);
    if (written_) written_();
}

void SyncedStore::Save() {
    store_->Save();
    if (written_) written_();
}

}  // namespace engine
