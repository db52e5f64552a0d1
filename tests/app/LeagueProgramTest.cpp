// tessilo --league as a person runs it: a small league writes its games, its summary and its
// chart; the same seed gives the same league on one thread and on three; each game of the CSV
// is the battle the ordinary headless command plays; Ctrl+C keeps the games finished.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/PngFile.h"
#include "app/support/GameProcess.h"

namespace {

using app_test::GameRun;
using app_test::ReadFile;
using app_test::RunGame;
using app_test::TestFolder;

// Splits the text at newlines and then at commas, with no handling of quotes, so a quoted comma
// would split a cell. A newline at the end of the file adds no row, so rows.size() is the header
// plus the games. An empty last cell is dropped, which would make that row shorter than the
// header.
std::vector<std::vector<std::string>> ReadCsv(const std::filesystem::path& file) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream text(ReadFile(file));
    for (std::string line; std::getline(text, line);) {
        std::vector<std::string> cells;
        std::istringstream cellText(line);
        for (std::string cell; std::getline(cellText, cell, ',');)
            cells.push_back(cell);
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Each test starts with the folder from TestFolder and puts its leagues in subfolders of it.
// TearDown also runs after a failed ASSERT and removes the folder, so the failure messages carry
// the program's output themselves.
class LeagueProgram : public ::testing::Test {
protected:
    void SetUp() override { dir_ = TestFolder("league-program"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The small league: three levels, four games a pair, short games.
    GameRun Small(const std::string& out, int threads) {
        // Three levels make three pairs, so four games a pair give 12 games. Each pair plays seeds
        // 21 and 22, each seed twice with the boards swapped.
        return RunGame(
            {"--league", "--levels", "6,0,5", "--games", "4", "--seed", "21", "--max-seconds",
             "600", "--threads", std::to_string(threads), "--out", (dir_ / out).string()},
            dir_);
    }

    std::filesystem::path dir_;
};

TEST_F(LeagueProgram, ASmallLeagueWritesItsGamesSummaryAndChart) {
    const GameRun run = Small("one", 1);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::filesystem::path out = dir_ / "one";
    // games.csv: the header and a line a game, pair by pair, each seed from both boards.
    const auto rows = ReadCsv(out / "games.csv");
    ASSERT_EQ(rows.size(), 1u + 12u);
    const std::vector<std::string> header = rows[0];
    EXPECT_EQ(header.size(), 18u);
    EXPECT_EQ(header[1], "level_a");
    EXPECT_EQ(header[5], "winner");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& row = rows[i];
        ASSERT_EQ(row.size(), header.size()) << i;
        // Row 0 is the header, so row i holds game i - 1.
        EXPECT_EQ(row[0], std::to_string(i - 1));
        const int game = int(i - 1);
        // The pairs follow the order of --levels. Game 6 has 6 / 4 = 1, the pair 6 and 5; its seed
        // is 21 + 6 % 4 / 2 = 22, and being even it has level_a on board 1.
        const char* pairs[][2] = {{"6", "0"}, {"6", "5"}, {"0", "5"}};
        EXPECT_EQ(row[1], pairs[game / 4][0]);
        EXPECT_EQ(row[2], pairs[game / 4][1]);
        EXPECT_EQ(row[3], std::to_string(21 + game % 4 / 2));
        EXPECT_EQ(row[4], game % 2 == 0 ? "1" : "2");
        EXPECT_TRUE(row[5] == row[1] || row[5] == row[2] || row[5] == "draw") << row[5];
        EXPECT_LE(std::stod(row[6]), 600.0);
        EXPECT_GT(std::stoi(row[8]) + std::stoi(row[9]), 0);
    }
    // The fastest level beats the slowest, mostly within the cap.
    int fastest = 0;
    // Rows 5 to 8 are games 4 to 7, the pair 6 against 5. Level 6 may win none of them, and level
    // 5 has to win three, which leaves room for one draw at the time cap.
    for (std::size_t i = 5; i <= 8; ++i) {
        EXPECT_NE(rows[i][5], "6");
        fastest += rows[i][5] == "5";
    }
    EXPECT_GE(fastest, 3);

    const nlohmann::json summary = nlohmann::json::parse(ReadFile(out / "summary.json"));
    EXPECT_EQ(summary["settings"]["levels"], nlohmann::json::array({6, 0, 5}));
    EXPECT_EQ(summary["settings"]["gamesPerPair"], 4);
    EXPECT_EQ(summary["settings"]["items"], "normal");
    EXPECT_EQ(summary["games"]["played"], 12);
    EXPECT_EQ(summary["games"]["complete"], true);
    ASSERT_EQ(summary["levels"].size(), 3u);
    int wins = 0, losses = 0;
    for (const nlohmann::json& level : summary["levels"]) {
        // Each level meets the two others four times.
        EXPECT_EQ(level["games"], 8);
        wins += level["wins"].get<int>();
        losses += level["losses"].get<int>();
        EXPECT_LE(level["ratingLow"].get<double>(), level["rating"].get<double>());
        EXPECT_GE(level["ratingHigh"].get<double>(), level["rating"].get<double>());
        EXPECT_GT(level["piecesPerSecond"].get<double>(), 0);
    }
    // A decided game adds one win and one loss and a draw adds neither, so the sums over all
    // levels must agree.
    EXPECT_EQ(wins, losses);
    EXPECT_GT(summary["levels"][2]["rating"].get<double>(),
              summary["levels"][0]["rating"].get<double>());
    // Three levels in a row have two neighbouring pairs; the second is 0 below 5.
    ASSERT_EQ(summary["neighbours"].size(), 2u);
    EXPECT_EQ(summary["neighbours"][1]["lower"], 0);
    EXPECT_EQ(summary["neighbours"][1]["upper"], 5);
    EXPECT_EQ(summary["run"]["threads"], 1);

    // The summary is printed as it is saved.
    const std::string markdown = ReadFile(out / "summary.md");
    EXPECT_NE(markdown.find("| level | rating | 95 % interval |"), std::string::npos);
    // The whole saved file must appear in the output. The heading looked for above shows that the
    // file is not empty, since an empty string would be found in any text.
    EXPECT_NE(run.out.find(markdown), std::string::npos) << run.out;
    // The progress went to standard error, to its end.
    EXPECT_NE(run.err.find("12/12 games"), std::string::npos) << run.err;

    const auto chart = ReadPng(out / "league.png");
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->width, 1280);
    EXPECT_EQ(chart->height, 640);
}

TEST_F(LeagueProgram, TheSameSeedGivesTheSameLeagueOnOneThreadAndOnThree) {
    const GameRun one = Small("one", 1);
    const GameRun three = Small("three", 3);
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(three.exitCode, 0) << three.err;
    EXPECT_EQ(ReadFile(dir_ / "one" / "games.csv"), ReadFile(dir_ / "three" / "games.csv"));
    nlohmann::json a = nlohmann::json::parse(ReadFile(dir_ / "one" / "summary.json"));
    nlohmann::json b = nlohmann::json::parse(ReadFile(dir_ / "three" / "summary.json"));
    EXPECT_EQ(b["run"]["threads"], 3);
    // The run section holds the thread count, 1 against 3, so it is taken out before the rest is
    // compared.
    a.erase("run");
    b.erase("run");
    EXPECT_EQ(a, b);
    EXPECT_EQ(ReadFile(dir_ / "one" / "league.png"), ReadFile(dir_ / "three" / "league.png"));
    // Another seed, other games.
    const GameRun other =
        RunGame({"--league", "--levels", "6,0,5", "--games", "4", "--seed", "22", "--max-seconds",
                 "600", "--threads", "3", "--out", (dir_ / "other").string()},
                dir_);
    ASSERT_EQ(other.exitCode, 0) << other.err;
    EXPECT_NE(ReadFile(dir_ / "one" / "games.csv"), ReadFile(dir_ / "other" / "games.csv"));
}

TEST_F(LeagueProgram, EachGameIsTheBattleOfTheHeadlessCommand) {
    const GameRun run = Small("one", 2);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = ReadCsv(dir_ / "one" / "games.csv");
    ASSERT_EQ(rows.size(), 13u);
    // A game of each pair, from either board.
    for (std::size_t i : {1u, 6u, 12u}) {
        // Rows 1, 6 and 12 are games 0, 5 and 11, one from each pair. Level_a is on board 1 in the
        // first and on board 2 in the other two.
        const auto& row = rows[i];
        SCOPED_TRACE("game " + row[0]);
        const bool aOnBoard1 = row[4] == "1";
        const std::string board1 = aOnBoard1 ? row[1] : row[2];
        const std::string board2 = aOnBoard1 ? row[2] : row[1];
        // --autoplay takes the level of board 1 and --ai-level that of board 2, so row 6 runs with
        // 5 and 6. The 600 seconds match the league's --max-seconds; another cap could end a long
        // game at a different frame.
        const GameRun battle =
            RunGame({"--headless", "--scene", "AIBattleMode", "--autoplay", board1, "--ai-level",
                     board2, "--seed", row[3], "--until-over", "--seconds", "600"},
                    dir_);
        ASSERT_EQ(battle.exitCode, 0) << battle.err;
        const nlohmann::json summary = nlohmann::json::parse(battle.out);
        EXPECT_EQ(summary["frames"].get<long>(), std::stol(row[7]));
        const nlohmann::json& player = summary["boards"][0];
        const nlohmann::json& computer = summary["boards"][1];
        ASSERT_EQ(player["path"], "/MainBoard/PlayerBoard");
        // The CSV counts by level, A and B, while the battle counts by board, so the columns swap
        // when level_a played on board 2.
        const std::string piecesA = row[8], piecesB = row[9], linesA = row[10], linesB = row[11];
        EXPECT_EQ(std::to_string(player["pieces"].get<int>()), aOnBoard1 ? piecesA : piecesB);
        EXPECT_EQ(std::to_string(computer["pieces"].get<int>()), aOnBoard1 ? piecesB : piecesA);
        EXPECT_EQ(std::to_string(player["lines"].get<int>()), aOnBoard1 ? linesA : linesB);
        // The battle names its winner by board path and the CSV by level. A winner that is neither
        // board leaves "draw".
        std::string winner = "draw";
        if (summary["winner"] == "/MainBoard/PlayerBoard") winner = board1;
        if (summary["winner"] == "/OtherBoard/OtherBoard") winner = board2;
        EXPECT_EQ(winner, row[5]);
    }
}

// The program is spawned here rather than through RunGame, because the test needs its process id
// while it is still running.
TEST_F(LeagueProgram, CtrlCStopsItAndKeepsTheGamesFinished) {
    const std::filesystem::path out = dir_ / "stopped";
    const std::filesystem::path errFile = dir_ / "stderr.txt", outFile = dir_ / "stdout.txt";
    // The last argument 0 keeps a value already set. The child gets the variable through environ.
    setenv("TESSILO_ASSETS", TESSILO_TEST_SOURCE_DIR "/assets", 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args = {TESSILO_BINARY, "--league", "--games",       "20",
                                     "--threads",    "2",        "--out",         out.string(),
                                     "--seed",       "5",        "--max-seconds", "1800"};
    // The pointers lead into the strings of args, which must stay unchanged until the spawn has
    // returned.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // This has to be an ASSERT: after a failed spawn pid could still be -1, and kill(-1, SIGINT)
    // would signal every process this user may signal.
    ASSERT_EQ(posix_spawn(&pid, TESSILO_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Once a tenth of the 560 games is done (the first progress line after the start), Ctrl+C.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadFile(errFile).find("/560 games,") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The signal is also sent when the deadline has passed, so the wait below does not have to sit
    // through the whole league.
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    // The program has to catch the signal and exit by itself; being killed by it would fail here.
    // 130 is the shell's convention for Ctrl+C, 128 plus signal 2.
    ASSERT_TRUE(WIFEXITED(status)) << ReadFile(errFile);
    EXPECT_EQ(WEXITSTATUS(status), 130) << ReadFile(errFile);
    EXPECT_NE(ReadFile(errFile).find("stopped"), std::string::npos) << ReadFile(errFile);
    const auto rows = ReadCsv(out / "games.csv");
    ASSERT_GT(rows.size(), 1u);
    // A full league would have 561 rows, the header and 560 games, so fewer shows that it was cut
    // short.
    EXPECT_LT(rows.size(), 561u);
    const nlohmann::json summary = nlohmann::json::parse(ReadFile(out / "summary.json"));
    EXPECT_EQ(summary["games"]["complete"], false);
    EXPECT_EQ(summary["games"]["planned"], 560);
    EXPECT_EQ(summary["games"]["played"].get<std::size_t>(), rows.size() - 1);
    EXPECT_EQ(summary["run"]["stopped"], true);
    EXPECT_TRUE(std::filesystem::exists(out / "league.png"));
    EXPECT_NE(ReadFile(out / "summary.md").find("(stopped early)"), std::string::npos);
}

}  // namespace
