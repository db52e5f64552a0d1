/*
 * Reads and names the league's options and expands the settings into the list of games. Names are
 * looked up in fixed tables, level lists are checked strictly and refused as a whole on the first
 * error, and the schedule is a pure function of the settings, so it can be built again at will.
 */
#include "league/LeagueSettings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <thread>

namespace league {

namespace {

// A name's position is the setting's number, so reordering the entries changes what the names
// mean.
constexpr std::array<std::string_view, 4> itemRateNames{"normal", "more", "none", "few"};
constexpr std::array<std::string_view, 5> gameSpeedNames{"normal", "high", "higher", "no-fall",
                                                         "low"};

template <std::size_t N>
std::optional<int> IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) return std::nullopt;
    return int(found - names.begin());
}

// The whole text must be one number from 0 to 7: "3x", " 3" and an empty text are refused.
std::optional<int> ReadLevel(std::string_view text) {
    int level = -1;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), level);
    if (status != std::errc() || end != text.data() + text.size() || level < 0 || level > 7)
        return std::nullopt;
    return level;
}

}  // namespace

int Settings::threadCount() const {
    if (threads > 0) return threads;
    // May be 0 when the number is unknown, and the result is then 1; 8 cores give 7.
    const int cores = int(std::thread::hardware_concurrency());
    return std::max(1, cores - 1);
}

// A number outside the table gets the first name, "normal".
std::string_view ItemRateName(int itemRate) {
    return itemRate >= 0 && itemRate < int(itemRateNames.size())
               ? itemRateNames[std::size_t(itemRate)]
               : itemRateNames[0];
}

std::string_view GameSpeedName(int gameSpeed) {
    return gameSpeed >= 0 && gameSpeed < int(gameSpeedNames.size())
               ? gameSpeedNames[std::size_t(gameSpeed)]
               : gameSpeedNames[0];
}

std::optional<int> ItemRateFromName(std::string_view name) {
    return IndexOf(itemRateNames, name);
}

std::optional<int> GameSpeedFromName(std::string_view name) {
    return IndexOf(gameSpeedNames, name);
}

std::optional<std::vector<int>> ParseLevels(std::string_view text) {
    std::vector<int> levels;
    std::size_t start = 0;
    // The <= lets a trailing comma yield an empty last item, which ReadLevel refuses, as it does
    // an empty text.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        const std::size_t dash = item.find('-');
        if (dash == std::string_view::npos) {
            const auto level = ReadLevel(item);
            if (!level) return std::nullopt;
            levels.push_back(*level);
        } else {
            const auto from = ReadLevel(item.substr(0, dash));
            // Everything after the first dash must be a level, so "1-2-3" and "5-" fail.
            const auto to = ReadLevel(item.substr(dash + 1));
            if (!from || !to || *from > *to) return std::nullopt;
            for (int level = *from; level <= *to; ++level)
                levels.push_back(level);
        }
        start = comma + 1;
    }
    // Sorted only to find duplicates, such as the 2 in "0-3,2"; the caller gets the order as
    // typed.
    std::vector<int> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    if (levels.size() < 2 || std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return std::nullopt;
    return levels;
}

// Eight levels make 28 pairs, so 20 games a pair give 560 games.
std::vector<GamePlan> Schedule(const Settings& settings) {
    std::vector<GamePlan> games;
    const std::size_t n = settings.levels.size();
    int pair = 0;
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b, ++pair) {
            for (int g = 0; g < settings.gamesPerPair; ++g) {
                GamePlan plan;
                plan.index = int(games.size());
                plan.pair = pair;
                plan.levelA = settings.levels[a];
                plan.levelB = settings.levels[b];
                // With seed 1 the games of a pair get seeds 1, 1, 2, 2 and so on, the same for
                // every pair.
                plan.seed = settings.GameSeed(g / 2);
                plan.aOnBoard1 = g % 2 == 0;
                games.push_back(plan);
            }
        }
    }
    return games;
}

}  // namespace league
