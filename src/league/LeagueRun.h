#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "league/LeagueGame.h"
#include "league/LeagueSettings.h"

namespace league {

// The games of a league played on threads, one engine a game: each thread takes the next game
// of the schedule that nobody has taken. A game's result depends on its plan alone, so the
// results are the same on any number of threads.
class LeagueRun final {
public:
    // Told after each finished game, on the thread that played it (one call at a time), with
    // the number of games done so far.
    using Progress = std::function<void(int done, int total)>;

    // The finished games in schedule order. Once `stop` is set no game is started and the
    // ones under way are dropped; the result then holds the games finished before.
    static std::vector<GameResult> Play(const Settings& settings, const std::atomic<bool>* stop,
                                        const Progress& progress = {});
};

}  // namespace league
