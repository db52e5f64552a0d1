#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "net/NetPlayerManager.h"

namespace engine {
class Engine;
}

// What a device keeps of a network match in which a copy of a board was found unlike the
// server's (once a match): both boards' states as this device holds them (each section's bytes
// beside its hash, so that two devices' dumps show where they part) and the match's replay so
// far, in the "desync" folder of the game's data folder, which keeps the newest ten.
class DesyncDump final {
public:
    static constexpr const char* folderName = "desync";

    struct Saved {
        std::filesystem::path folder;  // empty: nothing could be saved
        std::filesystem::path dump;
        std::filesystem::path replay;
        std::string error;
    };

    static Saved Save(engine::Engine& engine, const NetPlayerManager::OutOfSync& outOfSync);
    // The dump itself: the finding and both boards of the engine's running match.
    static nlohmann::json Describe(engine::Engine& engine,
                                   const NetPlayerManager::OutOfSync& outOfSync);
    static const char* SectionName(int section);
    // The newest dumps kept, each with its replay.
    static constexpr std::size_t keptDumps = 10;
    static void Prune(const std::filesystem::path& folder);
};
