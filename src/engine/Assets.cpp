/*
 * Works out folders from the environment and the program's own location, afresh on each call. Both
 * data lookups accept an installed folder only if a marker entry exists in it. Overrides and the
 * last fallbacks are returned unchecked, so the folder may not exist.
 */
#include "engine/Assets.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {
// Empty when the link cannot be read, which makes the callers skip the installed folder.
std::filesystem::path ProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe.parent_path();
}
}  // namespace

std::filesystem::path FindAssetsFolder() {
    if (const char* env = std::getenv("TESSILO_ASSETS"); env && *env) return env;
    std::error_code ec;
    if (auto bin = ProgramFolder(); !bin.empty()) {
        // A program in /usr/bin gives /usr/share/tessilo/assets.
        auto installed = bin.parent_path() / "share" / "tessilo" / "assets";
        if (std::filesystem::is_directory(installed / "lang", ec)) return installed;
    }
    return TESSILO_SOURCE_ASSETS;
}

std::filesystem::path FindWebSiteFolder() {
    if (const char* env = std::getenv("TESSILO_WEB_SITE"); env && *env) return env;
    std::error_code ec;
    if (auto bin = ProgramFolder(); !bin.empty()) {
        auto installed = bin.parent_path() / "share" / "tessilo" / "web";
        // With `ec` given, a failed check counts as false instead of throwing.
        if (std::filesystem::is_regular_file(installed / "index.html", ec)) return installed;
    }
    return TESSILO_SOURCE_WEB_SITE;
}

std::filesystem::path UserConfigFolder() {
    // A relative or empty XDG_CONFIG_HOME is invalid and must be ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME");
        config != nullptr && std::filesystem::path(config).is_absolute()) {
        return std::filesystem::path(config) / "tessilo";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    const std::filesystem::path tail = std::filesystem::path(".config") / "tessilo";
    // With no home known, the result is relative to the working directory.
    return home != nullptr && *home != '\0' ? std::filesystem::path(home) / tail : tail;
}

}  // namespace engine
