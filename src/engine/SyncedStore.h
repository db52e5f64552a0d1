#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/KeyValueStore.h"

namespace engine {

// A store that tells after each write: the browser keeps its files in memory and copies them
// to its own storage only when asked, so the page asks after every write (and every Save) to
// keep settings and records across a reload. Reads and writes go to the store it wraps.
class SyncedStore final : public KeyValueStore {
public:
    SyncedStore(std::unique_ptr<KeyValueStore> store, std::function<void()> written)
        : store_(std::move(store)), written_(std::move(written)) {}

    int GetInt(std::string_view key) override { return store_->GetInt(key); }
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key) override { return store_->GetString(key); }
    void SetString(std::string_view key, std::string_view value) override;
    void Save() override;

private:
    std::unique_ptr<KeyValueStore> store_;
    std::function<void()> written_;
};

}  // namespace engine
