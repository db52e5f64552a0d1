// The league's statistics on tables whose answers are known: the Bradley-Terry fit and the sign
// test's p-value.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "league/BradleyTerry.h"
#include "league/SignTest.h"

namespace {

using league::BradleyTerry;

const double elo = 400 / std::log(10.0);

// A table from each pair's wins, draws and losses: results[i][j] = {wins of i over j, draws}.
BradleyTerry::Table TableOf(const std::vector<std::vector<std::pair<double, double>>>& results) {
    const std::size_t n = results.size();
    BradleyTerry::Table table;
    table.score.assign(n, std::vector<double>(n, 0));
    table.games.assign(n, std::vector<double>(n, 0));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j) continue;
            const auto [wins, draws] = results[i][j];
            const double losses = results[j][i].first;
            table.score[i][j] = wins + draws / 2;
            table.games[i][j] = wins + draws + losses;
        }
    }
    return table;
}

TEST(BradleyTerry, FitsTablesWithKnownRatings) {
    struct Case {
        std::string name;
        std::vector<std::vector<std::pair<double, double>>> results;
        double priorDraws;
        std::vector<double> ratings;
    };
    const double d3 = elo * std::log(3.0);  // 3 wins in 4: 190.85 Elo apart
    const double ln2 = elo * std::log(2.0);
    const Case cases[] = {
        {"3 wins in 4", {{{0, 0}, {3, 0}}, {{1, 0}, {0, 0}}}, 0, {d3 / 2, -d3 / 2}},
        // Two wins and two draws score as three wins in four.
        {"draws are half wins", {{{0, 0}, {2, 2}}, {{0, 2}, {0, 0}}}, 0, {d3 / 2, -d3 / 2}},
        {"even", {{{0, 0}, {5, 0}}, {{5, 0}, {0, 0}}}, 0, {0, 0}},
        // Strengths 1 : 2 : 4 with exactly the results they expect (10-5, 10-5, 12-3).
        {"three in proportion",
         {{{0, 0}, {5, 0}, {3, 0}}, {{10, 0}, {0, 0}, {5, 0}}, {{12, 0}, {10, 0}, {0, 0}}},
         0,
         {-ln2, 0, ln2}},
        // A sweep has no finite fit alone; one drawn game more makes it 10.5 to 0.5.
        {"a sweep with a prior draw",
         {{{0, 0}, {10, 0}}, {{0, 0}, {0, 0}}},
         1,
         {elo * std::log(21.0) / 2, -elo * std::log(21.0) / 2}},
        // The prior also pulls a finite fit in: 3.5 to 1.5.
        {"3 wins in 4 with a prior draw",
         {{{0, 0}, {3, 0}}, {{1, 0}, {0, 0}}},
         1,
         {elo * std::log(3.5 / 1.5) / 2, -elo * std::log(3.5 / 1.5) / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BradleyTerry::Fit fit = BradleyTerry::Estimate(TableOf(c.results), c.priorDraws);
        EXPECT_TRUE(fit.converged);
        ASSERT_EQ(fit.rating.size(), c.ratings.size());
        for (std::size_t i = 0; i < c.ratings.size(); ++i)
            EXPECT_NEAR(fit.rating[i], c.ratings[i], 1e-6) << "player " << i;
    }
}

TEST(BradleyTerry, IntervalsComeFromTheLikelihoodsCurvature) {
    // Two players, n games at win chance p: the difference has variance 1 / (n p (1 - p)), and
    // each rating, being half the difference from the average, a quarter of it.
    struct Case {
        double wins, losses;
    };
    for (const Case c : {Case{3, 1}, Case{30, 10}, Case{5, 5}, Case{7, 13}}) {
        SCOPED_TRACE(std::to_string(c.wins) + " to " + std::to_string(c.losses));
        const double n = c.wins + c.losses, p = c.wins / n;
        const BradleyTerry::Fit fit =
            BradleyTerry::Estimate(TableOf({{{0, 0}, {c.wins, 0}}, {{c.losses, 0}, {0, 0}}}));
        const double expected = elo * std::sqrt(1 / (n * p * (1 - p)) / 4);
        EXPECT_NEAR(fit.deviation[0], expected, 1e-6);
        EXPECT_NEAR(fit.deviation[1], expected, 1e-6);
    }
    // More games, narrower intervals; the same proportions, the same ratings.
    const auto few = BradleyTerry::Estimate(TableOf({{{0, 0}, {3, 0}}, {{1, 0}, {0, 0}}}));
    const auto many = BradleyTerry::Estimate(TableOf({{{0, 0}, {300, 0}}, {{100, 0}, {0, 0}}}));
    EXPECT_NEAR(few.rating[0], many.rating[0], 1e-6);
    EXPECT_NEAR(many.deviation[0], few.deviation[0] / 10, 1e-6);
}

TEST(BradleyTerry, ASweepWithoutAPriorHasNoFiniteFit) {
    const auto fit = BradleyTerry::Estimate(TableOf({{{0, 0}, {10, 0}}, {{0, 0}, {0, 0}}}));
    EXPECT_FALSE(fit.converged);
    EXPECT_GT(fit.rating[0], fit.rating[1]);
    // A chain that one player sweeps: the others still order by their own results.
    const auto chain = BradleyTerry::Estimate(
        TableOf({{{0, 0}, {4, 0}, {4, 0}}, {{0, 0}, {0, 0}, {3, 0}}, {{0, 0}, {1, 0}, {0, 0}}}), 1);
    EXPECT_TRUE(chain.converged);
    EXPECT_GT(chain.rating[0], chain.rating[1]);
    EXPECT_GT(chain.rating[1], chain.rating[2]);
}

TEST(BradleyTerry, ExpectedScoreIsTheEloCurve) {
    EXPECT_NEAR(BradleyTerry::Expected(0), 0.5, 1e-12);
    EXPECT_NEAR(BradleyTerry::Expected(400), 10.0 / 11.0, 1e-12);
    EXPECT_NEAR(BradleyTerry::Expected(-400), 1.0 / 11.0, 1e-12);
    EXPECT_NEAR(BradleyTerry::Expected(elo * std::log(3.0)), 0.75, 1e-12);
}

TEST(SignTest, PValuesOfKnownCases) {
    struct Case {
        int wins, losses;
        double p;
    };
    const Case cases[] = {
        {10, 0, 1.0 / 1024},
        {0, 10, 1},
        {8, 2, 56.0 / 1024},         // C(10,8) + C(10,9) + C(10,10) = 45 + 10 + 1
        {5, 5, 638.0 / 1024},        // 252 + 210 + 120 + 45 + 10 + 1
        {15, 5, 21700.0 / 1048576},  // 15504 + 4845 + 1140 + 190 + 20 + 1
        {1, 0, 0.5},
        {0, 0, 1},  // nothing decided
        {20, 0, 1.0 / 1048576},
        {3, 7, 968.0 / 1024},  // 1 - P(X <= 2) = 1 - (1 + 10 + 45) / 1024
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(league::SignTestPValue(c.wins, c.losses), c.p, 1e-12 + c.p * 1e-9)
            << c.wins << " to " << c.losses;
    }
    // Long leagues neither overflow nor leave [0, 1].
    EXPECT_NEAR(league::SignTestPValue(5000, 5000), 0.5 + 0.5 * 0.0079785, 1e-4);
    EXPECT_GT(league::SignTestPValue(6000, 4000), 0);
    EXPECT_LT(league::SignTestPValue(6000, 4000), 1e-80);
}

}  // namespace
