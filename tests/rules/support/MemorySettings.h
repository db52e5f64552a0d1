/*
 * Stands in for the real settings in tests: SetInt takes effect at once, Save only counts, and an
 * absent key reads 0, so Has is needed to tell it from a stored 0.
 */
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "rules/SettingsStore.h"

// A settings store in memory that counts its flushes.
class MemorySettings final : public SettingsStore {
public:
    int GetInt(std::string_view key) const override {
        const auto found = values.find(std::string(key));
        return found == values.end() ? 0 : found->second;
    }
    void SetInt(std::string_view key, int value) override { values[std::string(key)] = value; }
    void Save() override { ++saves; }
    bool Has(std::string_view key) const { return values.count(std::string(key)) != 0; }

    std::map<std::string, int> values;
    int saves = 0;
};
