#pragma once

#include <atomic>
#include <optional>

#include "league/LeagueSettings.h"

namespace league {

// What one side of a game did.
struct SideResult {
    int pieces = 0;           // blocks played
    int lines = 0;            // rows cleared
    int garbageSent = 0;      // garbage rows sent to the other board (the attack)
    int itemAttacksSent = 0;  // item attacks sent (the hold and mark attacks)
    int garbageTaken = 0;     // garbage rows that rose into this board

    bool operator==(const SideResult&) const = default;
};

// How a game ended: the winner's level, or none for a draw (the time cap, or both boards over
// at once); its length in game time; what each level did (a, b as in the plan).
struct GameResult {
    GamePlan plan;
    std::optional<int> winner;
    std::int64_t frames = 0;
    double seconds = 0;
    SideResult a;
    SideResult b;

    bool operator==(const GameResult&) const = default;
};

// Plays one game of the league on an engine of its own (so games can run on threads of their
// own): the battle against the computer with a computer of level a and one of level b, as
//   tessilo --headless --scene AIBattleMode --autoplay <board 1's level> --ai-level <board 2's>
//           --seed <seed> --until-over --seconds <max seconds>
// plays it with the battle options of a new installation. None when `stop` was set before it
// ended.
std::optional<GameResult> PlayGame(const GamePlan& plan, const Settings& settings,
                                   const std::atomic<bool>* stop = nullptr);

}  // namespace league
