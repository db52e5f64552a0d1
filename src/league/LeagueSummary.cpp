/*
 * Condenses the finished games into totals for each level and pair, ratings with their intervals,
 * and tests between neighbouring levels. One pass over the games fills the counts and the score
 * table together; the ratings, rates and tests are derived from them afterwards. Levels are
 * addressed by their position in the settings' list, which is also the index into the rating table
 * and the fit.
 */
#include "league/LeagueSummary.h"

#include <algorithm>

#include "engine/Routine.h"
#include "league/BradleyTerry.h"
#include "league/SignTest.h"

namespace league {

Summary Summary::Of(const Settings& settings, const std::vector<GameResult>& games) {
    Summary summary;
    const std::size_t n = settings.levels.size();
    summary.gamesPlanned = int(Schedule(settings).size());
    summary.gamesPlayed = int(games.size());
    // Gives n for a level that is not in the list, and the loop below then skips the game.
    auto place = [&](int level) {
        return std::size_t(std::find(settings.levels.begin(), settings.levels.end(), level) -
                           settings.levels.begin());
    };
    for (int level : settings.levels)
        summary.levels.push_back({.level = level});
    // Must run in the same order as Schedule, because a game's plan.pair is used directly as an
    // index into these pairs.
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b)
            summary.pairs.push_back({.levelA = settings.levels[a], .levelB = settings.levels[b]});
    }
    BradleyTerry::Table table;
    table.score.assign(n, std::vector<double>(n, 0));
    table.games.assign(n, std::vector<double>(n, 0));
    // The same limit as in PlayGame: a draw that reached it was ended by the cap, a shorter one by
    // both boards being over.
    const int capFrames = std::max(1, engine::FramesFor(settings.maxSeconds));
    for (const GameResult& game : games) {
        const std::size_t a = place(game.plan.levelA), b = place(game.plan.levelB);
        if (a >= n || b >= n) continue;
        summary.gameSeconds += game.seconds;
        Pair& pair = summary.pairs[std::size_t(game.plan.pair)];
        ++pair.games;
        // Entered from both sides, since the table's games must be symmetric; each game's scores
        // add up to 1.
        table.games[a][b] += 1;
        table.games[b][a] += 1;
        Level& la = summary.levels[a];
        Level& lb = summary.levels[b];
        if (!game.winner) {
            ++pair.draws;
            ++summary.draws;
            if (game.frames >= capFrames) ++summary.cappedGames;
            ++la.draws;
            ++lb.draws;
            table.score[a][b] += 0.5;
            table.score[b][a] += 0.5;
        } else if (*game.winner == game.plan.levelA) {
            ++pair.winsA;
            ++la.wins;
            ++lb.losses;
            table.score[a][b] += 1;
        } else {
            ++pair.winsB;
            ++lb.wins;
            ++la.losses;
            table.score[b][a] += 1;
        }
        // Pointers, because the pairs are copies: the sums have to reach the summary's own levels.
        for (auto [level, side] : {std::pair{&la, &game.a}, std::pair{&lb, &game.b}}) {
            ++level->games;
            level->seconds += game.seconds;
            level->pieces += side->pieces;
            level->lines += side->lines;
            level->garbageSent += side->garbageSent;
            level->itemAttacksSent += side->itemAttacksSent;
            level->garbageTaken += side->garbageTaken;
        }
    }
    const BradleyTerry::Fit fit = BradleyTerry::Estimate(table, settings.priorDraws);
    summary.ratingsConverged = fit.converged;
    for (std::size_t i = 0; i < n; ++i) {
        Level& level = summary.levels[i];
        level.rating = fit.rating[i];
        // A rating of 50 with a deviation of 20 gives about 10.8 to 89.2.
        level.ratingLow = fit.rating[i] - BradleyTerry::z95 * fit.deviation[i];
        level.ratingHigh = fit.rating[i] + BradleyTerry::z95 * fit.deviation[i];
        // The seconds add up all the level's games, so long games weigh more than short ones: 600
        // lines in 1200 s are 30 a minute. Without any game time the rates keep their initial
        // values.
        if (level.seconds > 0) {
            level.piecesPerSecond = level.pieces / level.seconds;
            level.linesPerMinute = level.lines * 60.0 / level.seconds;
            level.attacksPerMinute = level.garbageSent * 60.0 / level.seconds;
        }
        // The cast keeps the fraction: 30 rows from 120 pieces are 0.25.
        if (level.pieces > 0) level.attackPerPiece = double(level.garbageSent) / level.pieces;
    }
    // Neighbours in the list: the first pair of each level's row of the schedule.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (const Pair& pair : summary.pairs) {
            if (pair.levelA != settings.levels[i] || pair.levelB != settings.levels[i + 1])
                continue;
            Neighbours next;
            // Upper means later in the list, not the higher number: for "5,3,1" the first test
            // asks whether 3 is stronger than 5.
            next.lower = pair.levelA;
            next.upper = pair.levelB;
            next.games = pair.games;
            next.upperWins = pair.winsB;
            next.lowerWins = pair.winsA;
            next.draws = pair.draws;
            // The pair's score belongs to the lower level, so 0.35 there is 0.65 for the upper.
            next.upperWinRate = 1 - pair.scoreA();
            next.pValue = SignTestPValue(pair.winsB, pair.winsA);
            next.significant = next.pValue < significance;
            summary.neighbours.push_back(next);
        }
    }
    return summary;
}

// Each pair is stored once, so the mirrored cell is 1 less its score and the two add up to 1. The
// diagonal and places outside the list count as even.
double Summary::Score(std::size_t row, std::size_t column) const {
    if (row >= levels.size() || column >= levels.size() || row == column) return 0.5;
    const int a = levels[row].level, b = levels[column].level;
    for (const Pair& pair : pairs) {
        if (pair.levelA == a && pair.levelB == b) return pair.scoreA();
        if (pair.levelA == b && pair.levelB == a) return 1 - pair.scoreA();
    }
    return 0.5;
}

}  // namespace league
