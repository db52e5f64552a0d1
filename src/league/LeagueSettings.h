#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace league {

// What a league plays: which computer levels, how many games a pair, from which seed, on how
// many threads, and the battle's own options, which every game of the league shares. The battle
// options default to what a new installation's battle plays with.
struct Settings {
    std::vector<int> levels{0, 1, 2, 3, 4, 5, 6, 7};
    int gamesPerPair = 20;  // even: each seed is played from both boards
    std::uint64_t seed = 1;
    int threads = 0;  // 0: the machine's cores less one
    // A game that runs this long in game time ends as a draw.
    double maxSeconds = 1800;
    std::filesystem::path out = "league";
    // Drawn games added to every pair for the ratings (see BradleyTerry::Estimate).
    double priorDraws = 1;

    // --- the battle's options (the settings of the battle menu) ---
    int itemRate = 0;  // the SpecialItemRate setting: 0 normal, 1 more, 2 none, 3 few
    bool attacks = true;
    bool complexBlocks = true;
    bool differentSequences = true;
    int gameSpeed = 0;  // the GameSpeed setting: 0 normal, 1 high, 2 higher, 3 no fall, 4 low

    // The number of threads to play on: `threads`, else the cores less one (at least 1).
    int threadCount() const;
    // The seed of the `index`-th pair of games (each seed is played twice, the boards swapped).
    std::uint64_t GameSeed(int index) const { return seed + std::uint64_t(index); }

    bool operator==(const Settings&) const = default;
};

// The names of the battle options' values, as the command line takes and the report writes them.
std::string_view ItemRateName(int itemRate);
std::string_view GameSpeedName(int gameSpeed);
std::optional<int> ItemRateFromName(std::string_view name);
std::optional<int> GameSpeedFromName(std::string_view name);

// A list of levels such as "0-7", "5,3,1" or "0-3,6": each from 0 to 7, none twice, at least two.
// None when the text is no such list.
std::optional<std::vector<int>> ParseLevels(std::string_view text);

// One game of the league: the pair's levels in the order of the list (a first), the seed, and
// whether level a plays the player's board (board 1) or the computer's (board 2).
struct GamePlan {
    int index = 0;  // the game's place in the schedule and in games.csv
    int pair = 0;   // the pair's place among the list's pairs (0: the first two levels)
    int levelA = 0;
    int levelB = 0;
    std::uint64_t seed = 0;
    bool aOnBoard1 = true;

    bool operator==(const GamePlan&) const = default;
};

// Every game of the league, pair by pair in the order of the list (0-1, 0-2, ..., 1-2, ...);
// in a pair seed by seed, each seed with level a on board 1 first, then on board 2.
std::vector<GamePlan> Schedule(const Settings& settings);

}  // namespace league
