// The program records a game with --record and plays it back with --replay: headless it checks
// the replay and says what it found; in the window a player watches it, pauses and leaves.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/PngFile.h"
#include "app/support/EnglishStore.h"
#include "app/support/GameProcess.h"
#include "platform/TestDisplay.h"
#include "replay/ReplayFile.h"

namespace {

using app_test::GameRun;
using app_test::RunGame;
using app_test::TestFolder;
using app_test::WriteScript;

nlohmann::json Summary(const GameRun& run) {
    return run.out.empty() ? nlohmann::json() : nlohmann::json::parse(run.out, nullptr, false);
}

// The pixels of the replay's status line, in its pale yellow near the top of the window.
int YellowNearTheTop(const engine::Image& image) {
    int yellow = 0;
    for (int y = 0; y < image.height / 10; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t v = image.at(x, y);
            const int r = int(v & 0xff), g = int((v >> 8) & 0xff), b = int((v >> 16) & 0xff);
            if (r > 230 && g > 210 && b > 120 && b < 190) ++yellow;
        }
    }
    return yellow;
}

class ReplayProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = TestFolder("replay-program");
        file_ = dir_ / "battle.tsreplay";
        recorded_ =
            RunGame({"--headless", "--scene", "AIBattleMode", "--autoplay", "6", "--ai-level", "5",
                     "--seed", "77", "--seconds", "40", "--record", file_.string()},
                    dir_);
        ASSERT_EQ(recorded_.exitCode, 0) << recorded_.err;
        ASSERT_TRUE(std::filesystem::exists(file_));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    GameRun Check(const std::filesystem::path& file) {
        return RunGame({"--headless", "--replay", file.string()}, dir_);
    }

    std::filesystem::path dir_, file_;
    GameRun recorded_;
};

TEST_F(ReplayProgram, AHeadlessCheckPlaysTheRecordedGameToTheSameBoards) {
    const nlohmann::json game = Summary(recorded_);
    const GameRun run = Check(file_);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json summary = Summary(run);
    const nlohmann::json& replay = summary["replay"];
    EXPECT_EQ(replay["mode"], "AIBattleMode");
    EXPECT_EQ(replay["frames"], 1200);
    EXPECT_EQ(replay["framesPlayed"], 1200);
    EXPECT_EQ(replay["checks"], replay["checksPassed"]);
    EXPECT_GE(replay["checks"].get<int>(), 40);
    EXPECT_TRUE(replay["diverged"].is_null());
    ASSERT_EQ(game["boards"].size(), 2u);
    nlohmann::json hashes = nlohmann::json::array();
    for (const nlohmann::json& board : game["boards"])
        hashes.push_back(board["hash"]);
    EXPECT_EQ(replay["hashes"], hashes);
    EXPECT_EQ(summary["boards"], game["boards"]);
    EXPECT_EQ(summary["winner"], game["winner"]);
}

TEST_F(ReplayProgram, ADivergedOrUnreadableReplayIsReportedWithANonZeroStatus) {
    std::string error;
    std::optional<replay::Replay> replay = replay::ReplayFile::Load(file_, error);
    ASSERT_TRUE(replay) << error;
    ASSERT_GT(replay->checks.size(), 20u);

    // A check that does not hold: the frame and the board that differ.
    replay::Replay changed = *replay;
    changed.checks[20].boards[1].rows ^= 0x10;
    const std::filesystem::path diverged = dir_ / "diverged.tsreplay";
    ASSERT_TRUE(replay::ReplayFile::Save(diverged, changed, error)) << error;
    GameRun run = Check(diverged);
    EXPECT_EQ(run.exitCode, 1);
    const nlohmann::json report = Summary(run)["replay"];
    EXPECT_EQ(report["diverged"]["frame"], changed.checks[20].frame);
    EXPECT_EQ(report["diverged"]["board"], 1);
    EXPECT_EQ(report["diverged"]["section"], "rows");
    EXPECT_NE(run.err.find("does not play as recorded"), std::string::npos) << run.err;

    // Damaged, cut short, missing, or of a newer format: a message and status 2, no summary.
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto write = [&](const std::string& name, std::vector<char> content) {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(content.data(), std::streamsize(content.size()));
        return path;
    };
    std::vector<char> flipped = bytes;
    flipped[flipped.size() / 2] ^= 0x5a;
    std::vector<char> newer = bytes;
    newer[4] = char(replay::formatVersion + 1);
    // A header field of the wrong kind; a pipe nobody writes to, which must not block.
    replay::Replay wrongKind = *replay;
    wrongKind.header["mode"] = 5;
    const std::filesystem::path wrong = dir_ / "wrong-kind.tsreplay";
    ASSERT_TRUE(replay::ReplayFile::Save(wrong, wrongKind, error)) << error;
    const std::filesystem::path pipe = dir_ / "pipe.tsreplay";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::vector<std::filesystem::path> bad = {
        wrong,
        pipe,
        write("flipped.tsreplay", flipped),
        write("cut.tsreplay", std::vector<char>(bytes.begin(), bytes.begin() + bytes.size() / 3)),
        write("newer.tsreplay", newer),
        write("empty.tsreplay", {}),
        dir_ / "missing.tsreplay",
        dir_,
    };
    for (const std::filesystem::path& file : bad) {
        SCOPED_TRACE(file.filename().string());
        run = Check(file);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
    }
}

// The window plays the replay: paused it stands still, with the keys shown at the top; going on
// it moves; Escape leaves the program.
TEST_F(ReplayProgram, InTheWindowItPausesGoesOnAndLeaves) {
    REQUIRE_TEST_DISPLAY();
    const std::filesystem::path script = WriteScript(
        dir_, {"30 key Space", "40 screenshot " + (dir_ / "paused-1.png").string(),
               "70 screenshot " + (dir_ / "paused-2.png").string(), "71 key Space",
               "130 screenshot " + (dir_ / "going.png").string(), "140 key Escape", "600 quit"});
    const GameRun run = RunGame({"--replay", file_.string(), "--script", script.string()}, dir_);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::optional<engine::Image> shot1 = ReadPng(dir_ / "paused-1.png"),
                                       shot2 = ReadPng(dir_ / "paused-2.png"),
                                       shot3 = ReadPng(dir_ / "going.png");
    ASSERT_TRUE(shot1 && shot2 && shot3);
    const engine::Image &paused1 = *shot1, &paused2 = *shot2, &going = *shot3;
    EXPECT_EQ(paused1.pixels, paused2.pixels) << "a paused replay stands still";
    EXPECT_NE(paused2.pixels, going.pixels) << "going on, the boards move";
    EXPECT_GT(YellowNearTheTop(paused1), 50);
    // ... which says "paused" while paused, and the speed when going.
    auto statusLine = [](const engine::Image& image) {
        return std::vector<std::uint32_t>(image.pixels.begin(),
                                          image.pixels.begin() + image.width * 30);
    };
    EXPECT_NE(statusLine(paused1), statusLine(going));
}

// The main menu's Replays panel in the window, by keys alone: the replays kept beside the settings
// are listed, and the chosen one plays with its status line at the top.
TEST_F(ReplayProgram, InTheWindowTheReplaysPanelPlaysTheChosenReplay) {
    REQUIRE_TEST_DISPLAY();
    const std::filesystem::path prefs = app_test::EnglishStore(dir_);
    std::filesystem::create_directories(dir_ / "replays");
    std::filesystem::copy_file(file_,
                               dir_ / "replays" / "2026-12-01_10-00-00_AIBattleMode.tsreplay");
    std::vector<std::string> lines;
    for (int i = 0; i < 7; ++i)  // the focus shows on the first row, then walks to Replays
        lines.push_back(std::to_string(30 + i) + " key Down");
    for (const char* line : {"40 key Return", "70 screenshot PANEL", "71 key Return",
                             "120 screenshot PLAYING", "121 quit"})
        lines.emplace_back(line);
    for (std::string& line : lines) {
        for (const char* shot : {"PANEL", "PLAYING"})
            if (const auto at = line.find(shot); at != std::string::npos)
                line.replace(at, std::string(shot).size(),
                             (dir_ / (std::string(shot) + ".png")).string());
    }
    // Seeded, so that the menu's falling shapes (a yellow one among them) fall alike every run.
    const GameRun run = RunGame(
        {"--prefs", prefs.string(), "--seed", "1", "--script", WriteScript(dir_, lines).string()},
        dir_);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"scene\": \"AIBattleMode\""), std::string::npos) << run.out;
    const std::optional<engine::Image> panel = ReadPng(dir_ / "PANEL.png"),
                                       playing = ReadPng(dir_ / "PLAYING.png");
    ASSERT_TRUE(panel && playing);
    EXPECT_EQ(YellowNearTheTop(*panel), 0) << "the panel, before the replay plays";
    EXPECT_GT(YellowNearTheTop(*playing), 50);
}

// Two programs on one data folder that end their games at the same moment keep both replays:
// each name is taken as its file is written, so neither overwrites the other's.
TEST(ReplayPrograms, TwoProgramsOnOneFolderKeepEveryReplay) {
    REQUIRE_TEST_DISPLAY();
    const auto dir = TestFolder("replay-two-programs");
    const auto script = WriteScript(dir, {"150 quit"});
    constexpr int pairs = 4;
    for (int pair = 0; pair < pairs; ++pair) {
        std::vector<std::future<GameRun>> runs;
        for (int side = 0; side < 2; ++side) {
            const std::string prefs = (dir / ("prefs-" + std::to_string(side) + ".db")).string();
            runs.push_back(std::async(std::launch::async, [=] {
                return RunGame({"--scene", "ClassicMode", "--autoplay", "5", "--seed", "3",
                                "--script", script.string(), "--prefs", prefs},
                               dir);
            }));
        }
        for (std::future<GameRun>& run : runs) {
            const GameRun done = run.get();
            EXPECT_EQ(done.exitCode, 0) << done.err;
        }
    }
    int replays = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "replays")) {
        std::string error;
        EXPECT_TRUE(replay::ReplayFile::Load(entry.path(), error)) << error;
        ++replays;
    }
    EXPECT_EQ(replays, 2 * pairs);
    std::filesystem::remove_all(dir);
}

}  // namespace
