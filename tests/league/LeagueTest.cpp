// The league's parts: its schedule, one game on an engine of its own, games on threads, the
// summary of results, the report's files, the chart and the progress line.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "league/LeagueChart.h"
#include "league/LeagueGame.h"
#include "league/LeagueReport.h"
#include "league/LeagueRun.h"
#include "league/LeagueSettings.h"
#include "league/LeagueSummary.h"
#include "league/ProgressBar.h"

namespace {

using league::GamePlan;
using league::GameResult;
using league::Settings;
using league::Summary;

// Follows a league from its options to its outputs: Schedule turns Settings into GamePlans,
// PlayGame turns one plan into a GameResult, LeagueRun::Play does that for the whole schedule on
// threads, and Summary::Of condenses the results for LeagueReport and LeagueChart. The game and
// run tests play real games, mostly with the short settings of Small(). The summary, report and
// chart tests take results from Made(), whose round figures let the expected values be worked out
// by hand. Throughout, a and b are the two levels of a pair, not the boards; aOnBoard1 says which
// board a plays on.
TEST(LeagueSettings, LevelLists) {
    struct Case {
        std::string text;
        // An empty optional means the text is refused. The order is kept as written, since the
        // schedule pairs the levels in list order.
        std::optional<std::vector<int>> levels;
    };
    const Case cases[] = {
        {"0-7", std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}},
        {"5,3,1", std::vector<int>{5, 3, 1}},
        {"0-2,6", std::vector<int>{0, 1, 2, 6}},
        {"6,7,0-5", std::vector<int>{6, 7, 0, 1, 2, 3, 4, 5}},
        {"4-5", std::vector<int>{4, 5}},
        {"3", std::nullopt},      // a league needs two
        {"3,3", std::nullopt},    // none twice
        {"0-3,2", std::nullopt},  // nor through a range
        {"0-8", std::nullopt},
        {"5-2", std::nullopt},
        {"1,,2", std::nullopt},
        {"", std::nullopt},
        {"a,b", std::nullopt},
        {"-1,2", std::nullopt},
    };
    // One comparison covers both outcomes: an empty optional equals only another empty one, so a
    // refused text can't pass as an empty list.
    for (const Case& c : cases)
        EXPECT_EQ(league::ParseLevels(c.text), c.levels) << '"' << c.text << '"';
}

TEST(LeagueSettings, TheOptionsNamesGoBothWays) {
    for (int rate = 0; rate <= 3; ++rate)
        EXPECT_EQ(league::ItemRateFromName(league::ItemRateName(rate)), rate);
    for (int speed = 0; speed <= 4; ++speed)
        EXPECT_EQ(league::GameSpeedFromName(league::GameSpeedName(speed)), speed);
    // The round trips above would also pass with names that are wrong in both directions, so these
    // two pin the actual spelling. The report prints the same words.
    EXPECT_EQ(league::ItemRateName(2), "none");
    EXPECT_EQ(league::GameSpeedName(3), "no-fall");
    // An unknown name gives an empty optional, not a default rate.
    EXPECT_FALSE(league::ItemRateFromName("lots"));
}

TEST(LeagueSchedule, EveryPairPlaysEachSeedFromBothBoards) {
    Settings settings;
    settings.levels = {2, 0, 5};
    settings.gamesPerPair = 6;
    settings.seed = 40;
    const std::vector<GamePlan> games = league::Schedule(settings);
    // Three levels make three pairs, and each pair plays 6 games: 3 seeds, each from both boards.
    ASSERT_EQ(games.size(), 3u * 6u);
    std::set<std::tuple<int, int, std::uint64_t, bool>> seen;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const GamePlan& g = games[i];
        EXPECT_EQ(g.index, int(i));
        // The games of a pair are consecutive, so the pair follows from the index: games 0 to 5
        // are pair 0, 6 to 11 pair 1, 12 to 17 pair 2.
        EXPECT_EQ(g.pair, int(i / 6));
        // insert reports false for a tuple already present, so this fails on any game scheduled
        // twice. With the seed limits below, 6 distinct games per pair must be the seeds 40, 41
        // and 42 from both sides.
        EXPECT_TRUE(seen.insert({g.levelA, g.levelB, g.seed, g.aOnBoard1}).second);
        EXPECT_GE(g.seed, 40u);
        EXPECT_LT(g.seed, 43u);
    }
    // The pairs in the list's order, the list's earlier level first.
    EXPECT_EQ(std::pair(games[0].levelA, games[0].levelB), std::pair(2, 0));
    EXPECT_EQ(std::pair(games[6].levelA, games[6].levelB), std::pair(2, 5));
    EXPECT_EQ(std::pair(games[12].levelA, games[12].levelB), std::pair(0, 5));
    // Seed by seed, level a on board 1 first.
    EXPECT_EQ(games[0].seed, 40u);
    EXPECT_TRUE(games[0].aOnBoard1);
    EXPECT_EQ(games[1].seed, 40u);
    EXPECT_FALSE(games[1].aOnBoard1);
    EXPECT_EQ(games[2].seed, 41u);
}

// Settings for quick real games: three levels at 2 games a pair give 6 games, and the cap of 200
// seconds of game time bounds each one. The run tests count on the total of 6.
Settings Small() {
    Settings settings;
    settings.levels = {5, 6, 3};
    settings.gamesPerPair = 2;
    settings.seed = 9;
    settings.maxSeconds = 200;
    return settings;
}

TEST(LeagueGame, AGameIsTheSameEveryTimeAndCountsBothSides) {
    Settings settings = Small();
    // The cap of Small() could cut this game off as a draw, and the test needs a winner.
    settings.maxSeconds = 1800;
    const GamePlan plan{.index = 0, .pair = 0, .levelA = 5, .levelB = 6, .seed = 3};
    const auto first = league::PlayGame(plan, settings);
    const auto again = league::PlayGame(plan, settings);
    // Checked before the comparison, because two empty results would also be equal.
    ASSERT_TRUE(first);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->plan, plan);
    // The fastest level beats the slowest long before the cap.
    EXPECT_EQ(first->winner, 5);
    EXPECT_LT(first->seconds, 1800);
    // The game advances 30 frames a second. Rounding is needed because seconds is a floating-point
    // figure that need not multiply back to a whole number.
    EXPECT_EQ(first->frames, std::int64_t(std::lround(first->seconds * 30)));
    EXPECT_GT(first->a.pieces, first->b.pieces);
    EXPECT_GT(first->a.lines, 0);
    // What one side sent is what rose into the other board, or is still waiting to.
    EXPECT_LE(first->b.garbageTaken, first->a.garbageSent);
    EXPECT_LE(first->a.garbageTaken, first->b.garbageSent);
    EXPECT_GT(first->a.garbageSent, 0);
}

TEST(LeagueGame, TheBoardsSwappedPlayAnotherGameOfTheSameSeed) {
    const Settings settings = Small();
    GamePlan plan{.levelA = 3, .levelB = 6, .seed = 11, .aOnBoard1 = true};
    const auto one = league::PlayGame(plan, settings);
    plan.aOnBoard1 = false;
    const auto other = league::PlayGame(plan, settings);
    ASSERT_TRUE(one && other);
    EXPECT_FALSE(other->plan.aOnBoard1);
    // The figures belong to the level, not to the board, so level 3 is compared with level 3 here.
    // Merely relabelling the sides of the same game would leave them equal.
    EXPECT_NE(one->a, other->a);
    EXPECT_NE(one->b, other->b);
}

TEST(LeagueGame, TheTimeCapIsADrawAndAttacksOffSendNothing) {
    Settings settings = Small();
    settings.maxSeconds = 20;
    settings.attacks = false;
    const auto game = league::PlayGame({.levelA = 5, .levelB = 4, .seed = 2}, settings);
    ASSERT_TRUE(game);
    // A draw is a result with no winner, unlike a stopped game, which gives no result at all. That
    // is why the game itself is asserted first.
    EXPECT_FALSE(game->winner);
    // The capped game runs its full length: 20 seconds at 30 frames each.
    EXPECT_EQ(game->frames, 600);
    EXPECT_EQ(game->a.garbageSent + game->b.garbageSent, 0);
    EXPECT_EQ(game->a.itemAttacksSent + game->b.itemAttacksSent, 0);
    EXPECT_GT(game->a.pieces, 0);
}

TEST(LeagueGame, TheBattleOptionsReachTheGame) {
    struct Case {
        std::string name;
        // Rate 2 is the one named "none"; the other two cases keep rate 0, so the last one shows
        // that attacks off also holds back item attacks while items are in play.
        int itemRate;
        bool attacks;
        bool itemAttacks;  // any item attack sent
        bool garbage;      // any garbage row sent
    };
    const Case cases[] = {
        {"the defaults", 0, true, true, true},
        {"no items", 2, true, false, true},
        {"no attacks", 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings = Small();
        settings.maxSeconds = 400;
        settings.itemRate = c.itemRate;
        settings.attacks = c.attacks;
        const auto game = league::PlayGame({.levelA = 4, .levelB = 3, .seed = 5}, settings);
        ASSERT_TRUE(game);
        // The sum is compared with 0 first, then the outcome with the flag. Both sides are added
        // because it doesn't matter which level attacked.
        EXPECT_EQ(game->a.itemAttacksSent + game->b.itemAttacksSent > 0, c.itemAttacks);
        EXPECT_EQ(game->a.garbageSent + game->b.garbageSent > 0, c.garbage);
    }
    // The simple block set and one shared sequence play other games of the same seed.
    Settings settings = Small();
    const auto plain = league::PlayGame({.levelA = 4, .levelB = 3, .seed = 5}, settings);
    settings.complexBlocks = false;
    const auto simple = league::PlayGame({.levelA = 4, .levelB = 3, .seed = 5}, settings);
    // Put back before the next option changes, so that each game differs from the plain one in a
    // single setting.
    settings.complexBlocks = true;
    settings.differentSequences = false;
    const auto shared = league::PlayGame({.levelA = 4, .levelB = 3, .seed = 5}, settings);
    ASSERT_TRUE(plain && simple && shared);
    EXPECT_NE(plain->a, simple->a);
    EXPECT_NE(plain->a, shared->a);
}

TEST(LeagueGame, AStopEndsTheGameWithoutAResult) {
    // Set before the game begins, so the game has to notice it without first reaching a winner or
    // the cap.
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(league::PlayGame({.levelA = 5, .levelB = 4, .seed = 2}, Small(), &stop));
}

TEST(LeagueRun, TheResultsDoNotDependOnTheNumberOfThreads) {
    Settings settings = Small();
    settings.threads = 1;
    const std::vector<GameResult> alone = league::LeagueRun::Play(settings, nullptr);
    settings.threads = 3;
    std::vector<int> done;
    const std::vector<GameResult> three =
        league::LeagueRun::Play(settings, nullptr, [&done](int count, int total) {
            EXPECT_EQ(total, 6);
            done.push_back(count);
        });
    ASSERT_EQ(alone.size(), 6u);
    EXPECT_EQ(alone, three);
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Threads may finish the games in any order, but the list comes back in schedule order.
    for (std::size_t i = 0; i < alone.size(); ++i)
        EXPECT_EQ(alone[i].plan.index, int(i));
}

TEST(LeagueRun, AStopKeepsTheGamesFinishedBeforeIt) {
    Settings settings = Small();
    settings.threads = 2;
    const std::vector<GameResult> all = league::LeagueRun::Play(settings, nullptr);
    std::atomic<bool> stop{false};
    const std::vector<GameResult> some =
        league::LeagueRun::Play(settings, &stop, [&stop](int done, int) {
            // Set from inside the callback, after the second finished game. The other thread may
            // then be in the middle of a game, so the exact number kept isn't fixed, only that it
            // is at least 2 and less than 6.
            if (done == 2) stop = true;
        });
    ASSERT_GE(some.size(), 2u);
    ASSERT_LT(some.size(), all.size());
    for (const GameResult& game : some)
        EXPECT_EQ(game, all[std::size_t(game.plan.index)]);
    stop = true;
    EXPECT_TRUE(league::LeagueRun::Play(settings, &stop).empty());
}

// A result made up for the summary: a over b (or b over a, or a draw) with round figures.
GameResult Made(const Settings& settings, int index, std::optional<int> winner,
                double seconds = 60) {
    // The plan comes from the real schedule, so levels, seed and board fit the settings. The index
    // isn't checked: it must be below the number of scheduled games.
    const GamePlan plan = league::Schedule(settings)[std::size_t(index)];
    GameResult r;
    r.plan = plan;
    r.winner = winner;
    r.seconds = seconds;
    r.frames = std::int64_t(seconds * 30);
    // The figures are the same whoever wins and however long the game lasts. They mirror each
    // other: the 6 rows a sent are the 6 b took, and the 3 b sent are the 3 a took.
    r.a = {.pieces = 60, .lines = 20, .garbageSent = 6, .itemAttacksSent = 1, .garbageTaken = 3};
    r.b = {.pieces = 30, .lines = 10, .garbageSent = 3, .itemAttacksSent = 0, .garbageTaken = 6};
    return r;
}

TEST(LeagueSummary, CountsRatesAndComparesNeighbours) {
    Settings settings;
    settings.levels = {1, 2, 3};
    settings.gamesPerPair = 4;
    settings.maxSeconds = 60;
    // 1-2: 2 beats 1 four times; 1-3: 3 wins two, 1 one, one at the cap; 2-3: 3 wins all.
    std::vector<GameResult> games;
    // The index picks the pair: 0 to 3 are levels 1 and 2, 4 to 7 are 1 and 3, 8 to 11 are 2 and
    // 3.
    for (int i = 0; i < 4; ++i)
        games.push_back(Made(settings, i, 2));
    games.push_back(Made(settings, 4, 3, 30));
    games.push_back(Made(settings, 5, 3, 30));
    games.push_back(Made(settings, 6, 1, 30));
    games.push_back(Made(settings, 7, std::nullopt, 60));
    for (int i = 8; i < 12; ++i)
        games.push_back(Made(settings, i, 3));
    const Summary s = Summary::Of(settings, games);
    EXPECT_EQ(s.gamesPlanned, 12);
    EXPECT_EQ(s.gamesPlayed, 12);
    EXPECT_TRUE(s.complete());
    EXPECT_EQ(s.draws, 1);
    // Nine of these games last exactly 60 seconds, the cap, but eight of them have a winner. Only
    // the one without counts as capped.
    EXPECT_EQ(s.cappedGames, 1);
    ASSERT_EQ(s.levels.size(), 3u);
    const Summary::Level& one = s.levels[0];
    EXPECT_EQ(one.level, 1);
    EXPECT_EQ(one.games, 8);
    EXPECT_EQ(std::tuple(one.wins, one.losses, one.draws), std::tuple(1, 6, 1));
    // Level 1 is a in all its games: 60 pieces a game over 4 * 60 + 3 * 30 + 60 seconds.
    EXPECT_DOUBLE_EQ(one.piecesPerSecond, 8 * 60 / 390.0);
    EXPECT_DOUBLE_EQ(one.linesPerMinute, 8 * 20 * 60 / 390.0);
    // Only garbage rows count as attack here, 6 a game; item attacks have their own total below.
    EXPECT_DOUBLE_EQ(one.attacksPerMinute, 8 * 6 * 60 / 390.0);
    EXPECT_DOUBLE_EQ(one.attackPerPiece, 0.1);
    EXPECT_EQ(one.itemAttacksSent, 8);
    EXPECT_EQ(one.garbageTaken, 24);
    // Level 3 is b in all its games.
    EXPECT_EQ(std::tuple(s.levels[2].wins, s.levels[2].losses), std::tuple(6, 1));
    EXPECT_DOUBLE_EQ(s.levels[2].attackPerPiece, 0.1);
    // The ratings follow the results and average 0.
    EXPECT_LT(s.levels[0].rating, s.levels[1].rating);
    EXPECT_LT(s.levels[1].rating, s.levels[2].rating);
    // Ratings are only relative to each other, so their average is fixed at 0. The sum is compared
    // with a tolerance because the values are fitted.
    EXPECT_NEAR(s.levels[0].rating + s.levels[1].rating + s.levels[2].rating, 0, 1e-6);
    for (const Summary::Level& l : s.levels) {
        EXPECT_LT(l.ratingLow, l.rating);
        EXPECT_GT(l.ratingHigh, l.rating);
    }
    // The neighbours: 2 over 1, 3 over 2.
    ASSERT_EQ(s.neighbours.size(), 2u);
    EXPECT_EQ(std::pair(s.neighbours[0].lower, s.neighbours[0].upper), std::pair(1, 2));
    EXPECT_EQ(s.neighbours[0].upperWins, 4);
    EXPECT_DOUBLE_EQ(s.neighbours[0].upperWinRate, 1.0);
    // The chance of winning all 4 games between equals: one half to the fourth power, 0.0625. Even
    // a clean sweep of 4 games is too few to be called significant.
    EXPECT_DOUBLE_EQ(s.neighbours[0].pValue, 1.0 / 16);
    EXPECT_FALSE(s.neighbours[0].significant);
    // The matrix: what the row scored against the column.
    EXPECT_DOUBLE_EQ(s.Score(0, 2), 1.5 / 4);
    EXPECT_DOUBLE_EQ(s.Score(2, 0), 2.5 / 4);
    EXPECT_DOUBLE_EQ(s.Score(1, 0), 1.0);
    // A level against itself is set to even, though no such game is played.
    EXPECT_DOUBLE_EQ(s.Score(1, 1), 0.5);
}

TEST(LeagueSummary, APartLeagueSaysSoAndUnplayedPairsAreEven) {
    Settings settings;
    settings.levels = {0, 7};
    settings.gamesPerPair = 2;
    // With no results there is nothing to divide by or to fit, so every figure needs a neutral
    // value: even score, rating 0 and a p-value of 1.
    const Summary none = Summary::Of(settings, {});
    EXPECT_FALSE(none.complete());
    EXPECT_EQ(none.gamesPlanned, 2);
    EXPECT_DOUBLE_EQ(none.Score(0, 1), 0.5);
    EXPECT_DOUBLE_EQ(none.levels[0].rating, 0);
    EXPECT_DOUBLE_EQ(none.neighbours[0].pValue, 1);
}

TEST(LeagueReport, TheCsvHasAHeaderAndALineAGame) {
    Settings settings;
    settings.levels = {1, 2};
    settings.gamesPerPair = 2;
    std::ostringstream csv;
    league::LeagueReport::WriteCsv(csv, {Made(settings, 0, 2), Made(settings, 1, std::nullopt)});
    // The two games share a seed and differ in board_a. The attack columns hold the garbage rows
    // sent, and a game without a winner says "draw" instead of a level.
    EXPECT_EQ(csv.str(),
              "game,level_a,level_b,seed,board_a,winner,seconds,frames,pieces_a,pieces_b,lines_a,"
              "lines_b,attack_a,attack_b,item_attacks_a,item_attacks_b,garbage_taken_a,"
              "garbage_taken_b\n"
              "0,1,2,1,1,2,60.000,1800,60,30,20,10,6,3,1,0,3,6\n"
              "1,1,2,1,2,draw,60.000,1800,60,30,20,10,6,3,1,0,3,6\n");
}

TEST(LeagueReport, TheSummaryNamesTheSettingsAndEveryFigure) {
    Settings settings;
    settings.levels = {1, 2};
    settings.gamesPerPair = 2;
    settings.itemRate = 2;
    settings.attacks = false;
    const Summary summary =
        Summary::Of(settings, {Made(settings, 0, 2), Made(settings, 1, std::nullopt)});
    // The time the whole run took on the clock, unrelated to the 60 seconds of game time in each
    // result. Games per second below is 2 games over these 2 seconds.
    const league::RunFacts run{.threads = 3, .wallSeconds = 2, .stopped = false};
    const nlohmann::json json = league::LeagueReport::Json(settings, summary, run);
    EXPECT_EQ(json["settings"]["levels"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(json["settings"]["items"], "none");
    EXPECT_EQ(json["settings"]["attacks"], false);
    EXPECT_EQ(json["settings"]["blocks"], "complex");
    EXPECT_EQ(json["games"]["played"], 2);
    EXPECT_EQ(json["games"]["complete"], true);
    EXPECT_EQ(json["levels"][1]["wins"], 1);
    EXPECT_EQ(json["levels"][1]["draws"], 1);
    // Only the presence of these is checked; the summary's own tests cover how they are computed.
    for (const char* key : {"rating", "ratingLow", "ratingHigh", "piecesPerSecond",
                            "linesPerMinute", "attacksPerMinute", "attackPerPiece"})
        EXPECT_TRUE(json["levels"][0].contains(key)) << key;
    EXPECT_EQ(json["neighbours"][0]["upper"], 2);
    // The two figures treat the draw differently. The win rate counts it as half, (1 + 0.5) / 2 =
    // 0.75, while the p-value leaves it out: one decided game, won, has a chance of 0.5.
    EXPECT_DOUBLE_EQ(json["neighbours"][0]["upperWinRate"].get<double>(), 0.75);
    EXPECT_DOUBLE_EQ(json["neighbours"][0]["pValue"].get<double>(), 0.5);
    EXPECT_EQ(json["run"]["threads"], 3);
    EXPECT_DOUBLE_EQ(json["run"]["gamesPerSecond"].get<double>(), 1.0);

    const std::string md = league::LeagueReport::Markdown(settings, summary, run);
    EXPECT_NE(md.find("items none, attacks off, blocks complex"), std::string::npos) << md;
    // After the pair come games, wins of the upper level, losses and draws, then the same 0.75 and
    // 0.5 as in the JSON.
    EXPECT_NE(md.find("| 2 over 1 | 2 | 1 | 0 | 1 | 75.0 % | 0.5000 |"), std::string::npos) << md;
    EXPECT_NE(md.find("2 of 2 games played, 1 drawn"), std::string::npos) << md;
}

// Red, green and blue of a pixel.
std::tuple<int, int, int> Rgb(std::uint32_t pixel) {
    // Red is in the lowest byte: 0x00C08040 gives 64, 128, 192. The shift binds tighter than the
    // mask, so no brackets are needed.
    return {int(pixel & 0xff), int(pixel >> 8 & 0xff), int(pixel >> 16 & 0xff)};
}

TEST(LeagueChart, DrawsTheRatingsAndTheHeatMapHeadless) {
    Settings settings;
    settings.levels = {1, 2};
    settings.gamesPerPair = 2;
    const Summary summary = Summary::Of(settings, {Made(settings, 0, 2), Made(settings, 1, 2)});
    std::ostringstream errors;
    const auto chart = league::LeagueChart::Draw(settings, summary, errors);
    ASSERT_TRUE(chart) << errors.str();
    EXPECT_EQ(chart->width, league::LeagueChart::width);
    EXPECT_EQ(chart->height, league::LeagueChart::height);
    // The matrix fills the right: 410 pixels square from x 810, y 130 (from the top); two
    // levels make cells of 205. Row 1 (level 1) lost every game to level 2: red; row 2 won: blue.
    const auto [lr, lg, lb] = Rgb(chart->at(810 + 205 + 20, 130 + 20));
    // A margin between the channels is tested rather than an exact colour, so the shades may
    // change as long as red and blue stay clear.
    EXPECT_GT(lr, lb + 60) << "level 1 against level 2";
    const auto [wr, wg, wb] = Rgb(chart->at(810 + 20, 130 + 205 + 20));
    EXPECT_GT(wb, wr + 60) << "level 2 against level 1";
    // The texts are drawn: the title's row has light pixels, the empty corner none.
    int light = 0;
    for (int x = 30; x < 500; ++x) {
        const auto [r, g, b] = Rgb(chart->at(x, 30));
        if (r > 180 && g > 180 && b > 180) ++light;
    }
    // A count along the row is used because the exact pixels depend on how the letters are drawn.
    EXPECT_GT(light, 20);
    const auto [cr, cg, cb] = Rgb(chart->at(5, chart->height - 5));
    EXPECT_LT(cr + cg + cb, 150);
}

TEST(ProgressBar, SaysGamesDoneTheirRateAndTheTimeLeft) {
    struct Case {
        int done, total;
        double seconds;
        std::string line;
    };
    const Case cases[] = {
        {0, 10, 0, "[..............................] 0/10 games"},
        {5, 10, 2, "[###############...............] 5/10 games, 2.5 games/s, 2 s left"},
        {1, 3, 1, "[##########....................] 1/3 games, 1.0 games/s, 2 s left"},
        {10, 10, 4, "[##############################] 10/10 games, 2.5 games/s, 4.0 s"},
    };
    // The bar has 30 places, filled in proportion: 1 of 3 fills 10. Time left is the remaining
    // games over the rate so far, 5 / 2.5 = 2 s. With no game done there is no rate, so that part
    // is left out; when all are done the elapsed time takes its place.
    for (const Case& c : cases)
        EXPECT_EQ(league::ProgressBar::Line(c.done, c.total, c.seconds), c.line);

    // In a log, a line at each tenth; on a terminal, one line drawn again in place.
    using Clock = league::ProgressBar::Clock;
    // Times are handed in, so the test advances the clock itself and never waits.
    const Clock::time_point start{};
    std::ostringstream log;
    league::ProgressBar logged(log, false, 20, start);
    for (int done = 1; done <= 20; ++done)
        logged.Update(done, start + std::chrono::seconds(done));
    logged.Finish(20, {}, start + std::chrono::seconds(20));
    const std::string lines = log.str();
    // A tenth of 20 games is 2, so ten lines cover the run. Finish at 20 of 20 must not add an
    // eleventh.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 10);
    std::ostringstream terminal;
    league::ProgressBar drawn(terminal, true, 20, start);
    for (int done = 1; done <= 5; ++done)
        drawn.Update(done, start + std::chrono::seconds(done));
    drawn.Finish(5, "(stopped)", start + std::chrono::seconds(6));
    const std::string shown = terminal.str();
    // Five updates and the finish each return to the start of the line, and a single newline
    // leaves the last state standing.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\r'), 6);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1);
    // The rate is 5 games over 6 seconds, shown as 0.8, but the time left uses the unrounded
    // value: 15 * 6 / 5 = 18 s, where 15 / 0.8 would give 18.75.
    EXPECT_NE(shown.find("5/20 games, 0.8 games/s, 18 s left (stopped)"), std::string::npos)
        << shown;
}

}  // namespace
