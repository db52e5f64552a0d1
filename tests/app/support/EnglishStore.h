#pragma once

#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "engine/KeyValueStore.h"

namespace app_test {

// A settings store in `dir` where the first run has already happened in English, with `more`
// settings written too; its path, for --prefs.
inline std::filesystem::path EnglishStore(
    const std::filesystem::path& dir,
    std::initializer_list<std::pair<const char*, int>> more = {}) {
    const std::filesystem::path file = dir / "prefs.sqlite";
    std::ostringstream messages;
    auto store = engine::OpenSqliteStore(file, messages);
    store->SetInt("Initialized", 1);
    store->SetInt("GameLanguage", 0);
    for (const auto& [key, value] : more)
        store->SetInt(key, value);
    store->Save();
    return file;
}

}  // namespace app_test
