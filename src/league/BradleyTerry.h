#pragma once

#include <vector>

namespace league {

// Ratings on the Elo scale fitted to a table of results by the Bradley-Terry model: the chance
// that i beats j is 1 / (1 + 10^((R_j - R_i) / 400)). A draw counts half a win to each side.
class BradleyTerry final {
public:
    // What i scored against j: wins plus half the draws (`score[i][j]`), out of `games[i][j]`
    // games (the same as games[j][i]).
    struct Table {
        std::vector<std::vector<double>> score;
        std::vector<std::vector<double>> games;
    };
    struct Fit {
        std::vector<double> rating;     // Elo, the players' average at 0
        std::vector<double> deviation;  // the standard error of each rating, Elo
        bool converged = false;         // false: some player won or lost every game it played
    };

    // Half a standard normal's 95 % range: a rating's interval is rating +- z95 * deviation.
    static constexpr double z95 = 1.959963984540054;

    // The maximum-likelihood ratings. `priorDraws` adds that many drawn games to every pair
    // that played: without it a player that wins every game has no finite rating; with it the
    // ratings are pulled a little towards each other. The deviations come from the curvature
    // of the likelihood at the fit (the inverse of the observed information, for ratings that
    // average 0).
    static Fit Estimate(const Table& table, double priorDraws = 0);
    // The chance that a player rated `difference` above another beats it.
    static double Expected(double difference);
};

}  // namespace league
