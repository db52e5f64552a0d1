#pragma once

#include <string_view>

// The small persistent store that the options and records live in: integers by key (an absent
// key reads 0), written and flushed to permanent storage. The engine's store is one.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual int GetInt(std::string_view key) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    // Flushes what was written.
    virtual void Save() = 0;
};
