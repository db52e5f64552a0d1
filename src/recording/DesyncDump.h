#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "net/NetPlayerManager.h"

namespace engine {
class Engine;
}

// What a device keeps of a network match found out of sync: both boards' states as this device
// holds them (each section's bytes beside its hash, so that two devices' dumps show where they
// part) and the match's replay so far, in the "desync" folder of the game's data folder.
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
    // The lines the result screen shows under its title: which board, which part of it, where
    // it was saved.
    static std::string Message(engine::Engine& engine, const NetPlayerManager::OutOfSync& outOfSync,
                               const Saved& saved);
    static const char* SectionName(int section);
};
