#include "engine/Assets.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {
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
        auto installed = bin.parent_path() / "share" / "tessilo" / "assets";
        if (std::filesystem::is_directory(installed / "lang", ec)) return installed;
    }
    return TESSILO_SOURCE_ASSETS;
}

}  // namespace engine
