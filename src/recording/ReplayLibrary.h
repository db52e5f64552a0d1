#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Random.h"

namespace engine {
class Engine;
}

// Where the replays of an engine's games go and which games are recorded: the folder (beside the
// settings store), a file named for one run, and the newest files kept. The scenes of a single
// game, a computer battle and a network match ask it to record when they are built.
class ReplayLibrary final {
public:
    static constexpr std::size_t keptReplays = 100;
    static constexpr std::string_view extension = ".tsreplay";

    struct Entry {
        std::filesystem::path file;
        nlohmann::json header;
    };

    // The engine's library; it records nothing until the program gives it a folder or a file.
    static ReplayLibrary& share(engine::Engine& engine);

    std::filesystem::path folder;  // "replays" beside the settings store; empty: none kept
    // The game's data folder (where the settings store is): what went wrong in a network match
    // is saved in its "desync" folder. Empty: nowhere.
    std::filesystem::path dataFolder;
    std::optional<std::filesystem::path> nextFile;  // --record FILE: the next game's file
    std::ostream* log = nullptr;                    // where a replay that cannot be written says so
    // A replay plays: its game is not recorded again, and starts from the replay's random state.
    bool playingBack = false;
    std::optional<engine::Random::State> playbackStart;

    // The folder beside a settings store file.
    static std::filesystem::path FolderBeside(const std::filesystem::path& store);
    // Local time as file names begin with it: "2026-12-24_21-30-05".
    static std::string TimeStamp();
    // The file the next game goes to: the one named for the run, else a new one in the folder
    // named by the time and the mode ("2026-12-24_21-30-05_ClassicMode.tsreplay"); nothing when
    // games are not recorded.
    std::optional<std::filesystem::path> NextFile(std::string_view mode);
    // The n-th name for a game's file when the ones before it are taken: `first` itself, then
    // "...-2.tsreplay", "...-3.tsreplay" beside it.
    static std::filesystem::path NumberedName(const std::filesystem::path& first, int n);
    // Removes all but the newest `keptReplays` files of the folder.
    void Prune() const;
    // Removes what writes that never finished left in the folder (a program killed while it
    // saved): its part files older than a minute, so that another program's write in flight
    // stays. Answers how many went.
    int RemoveLeftovers() const;
    // The replays of the folder, newest first, with their headers (unreadable files left out).
    std::vector<Entry> List() const;
};
