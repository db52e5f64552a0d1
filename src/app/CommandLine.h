#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/LeagueSettings.h"

// What the tessilo program was asked to do. Parsing never exits or prints: the caller decides.
class CommandLine final {
public:
    enum class Action { Play, Help, Version, Error, WriteIcon, DataFolder, League };

    static CommandLine Parse(const std::vector<std::string_view>& arguments);
    static CommandLine Parse(int argc, const char* const* argv);
    static std::string HelpText();
    // The longest run of --seconds, and of a script without a limit: a day of game time, far
    // more than any run needs, which keeps the frames in range.
    static constexpr double maxSeconds = 86400;

    // How an option's value is read: the checks, the field it sets and what a mistake says.
    struct Value {
        std::string name = {};  // in the help ("N", "FILE"); empty: a flag, which takes no value
        // "option --x needs " this when the value is missing; empty: a missing value reads as "".
        std::string needs = {};
        // ... this and `, not "VALUE"` when the value is wrong; empty: `needs` alone.
        std::string wanted = {};
        // Checks the value and sets the field; false: the value is wrong.
        std::function<bool(CommandLine&, std::string_view)> read = {};
        bool answers = false;  // the program answers at once: the rest of the line is not read
    };
    struct Option {
        std::string name;  // "--frames"
        Value value;
        std::string help;
        std::string shortName = {};  // "-h"; empty: none
    };
    struct Section {
        std::string title;
        std::vector<Option> options;
    };
    // The options, by the help's sections: both the parser and the help come from them.
    static const std::vector<Section>& Options();

    Action action = Action::Play;
    std::string error;  // for Action::Error
    std::string scene = "MainMenu";
    std::filesystem::path iconFile;  // for Action::WriteIcon
    std::optional<int> iconSize;     // its width and height; none: AppIcon::size
    bool headless = false;
    int frames = 0;      // quit after this many frames; 0 = run until the window closes
    double seconds = 0;  // quit after this much game time; 0 = no limit
    std::optional<std::uint64_t> seed;           // the engine's random source
    std::optional<std::filesystem::path> prefs;  // the store; none: the default one
    std::filesystem::path script;                // scripted input, when not empty
    std::filesystem::path screenshot;            // PNG written after the last frame, when not empty
    bool timing = false;                         // report CPU time per frame at the end
    std::optional<int> autoplay;  // a computer player of this level on the player's board
    std::optional<int> aiLevel;   // the computer opponent's level instead of the stored one
    bool untilOver = false;       // end the run once the match is over
    // The keys for this run instead of the stored choice: "classic", "modern" or "custom".
    std::optional<std::string> controls;
    // --- replays ---
    std::optional<std::filesystem::path> record;  // the replay file of this run's game
    std::filesystem::path replay;                 // a replay to play (or check, headless)
    // --- the network battle ---
    std::optional<std::string> broadcast;  // where discovery announces (e.g. 127.255.255.255)
    std::optional<std::uint16_t> broadcastPort;
    std::optional<std::uint16_t> netPort;  // the lobby and game connection
    std::optional<std::uint16_t> webPort;  // where a host serves the page and its WebSocket link
    bool noWeb = false;                    // a host serves neither
    bool host = false;                     // start hosting a battle for two
    std::optional<std::string> join;       // start joining the battle at this address
    bool joinFirst = false;                // start looking for battles and join the first found
    // Headless: serve battles for two joiners, with no player of this device's own.
    bool serve = false;
    int matches = 0;  // a server stops after this many matches; 0 = serves until it is ended
    // A headless run that uses the network keeps to this many times real time (the other
    // device runs in real time too).
    double networkSpeed = 1;
    // A network run's own board stops at this much game time, as at a match's end (no moves or
    // falls of its own any more), and the run ends once the last messages are in; 0 = never.
    double stopAt = 0;
    bool startsNetwork() const { return host || join || joinFirst || serve; }
    // The developer's picture makers on the started scene: "c" saves the screen, "s" the main
    // camera's view with a transparent background.
    bool capture = false;

    // --- the computer league (Action::League; --seed seeds it too) ---
    league::Settings league;
    std::string leagueOption;  // the first option given that only the league takes

    // The frame limit from --frames and --seconds (the smaller when both are given); 0: none.
    int frameLimit() const;

    bool operator==(const CommandLine&) const = default;
};
