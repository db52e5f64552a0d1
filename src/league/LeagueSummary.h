#pragma once

#include <vector>

#include "league/LeagueGame.h"
#include "league/LeagueSettings.h"

namespace league {

// What a league's games say about its levels: a rating for each (Bradley-Terry on the Elo
// scale, with a 95 % interval), its results and its pace; every pair's results; and for each
// pair of neighbours in the list (the second the "upper" level) the upper one's win rate and
// the sign test's p-value.
struct Summary {
    struct Level {
        int level = 0;
        double rating = 0, ratingLow = 0, ratingHigh = 0;  // Elo, the levels' average at 0
        int games = 0, wins = 0, losses = 0, draws = 0;
        double seconds = 0;  // game time played, all its games
        int pieces = 0, lines = 0, garbageSent = 0, itemAttacksSent = 0, garbageTaken = 0;
        double piecesPerSecond = 0, linesPerMinute = 0, attacksPerMinute = 0, attackPerPiece = 0;
    };
    struct Pair {
        int levelA = 0, levelB = 0;
        int games = 0, winsA = 0, winsB = 0, draws = 0;
        // What a scored, wins and half the draws, out of the games (0.5 with no games).
        double scoreA() const { return games ? (winsA + 0.5 * draws) / games : 0.5; }
    };
    struct Neighbours {
        int lower = 0, upper = 0;  // the levels, in the list's order
        int games = 0, upperWins = 0, lowerWins = 0, draws = 0;
        double upperWinRate = 0.5;  // wins and half the draws, out of the games
        double pValue = 1;          // SignTestPValue(upperWins, lowerWins)
        bool significant = false;   // pValue < 0.05
    };

    int gamesPlanned = 0;
    int gamesPlayed = 0;
    int draws = 0;
    int cappedGames = 0;  // draws by the time cap
    double gameSeconds = 0;
    bool ratingsConverged = false;
    std::vector<Level> levels;  // in the list's order
    std::vector<Pair> pairs;    // in the schedule's order
    std::vector<Neighbours> neighbours;

    static constexpr double significance = 0.05;

    static Summary Of(const Settings& settings, const std::vector<GameResult>& games);
    // What level `row` scored against level `column` (places in the list), 0.5 when unplayed.
    double Score(std::size_t row, std::size_t column) const;
    bool complete() const { return gamesPlayed == gamesPlanned; }
};

}  // namespace league
