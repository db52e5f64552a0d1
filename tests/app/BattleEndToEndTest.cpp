// The battle and the demonstration in the real window under Xvfb, checked on screenshots.
// Where the boards are on the screen comes from the same scene built headless at the window's
// size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "app/PngFile.h"
#include "app/support/GameProcess.h"
#include "platform/TestDisplay.h"
#include "scenes/support/GameSceneFixture.h"

namespace {

using app_test::GameRun;
using app_test::RunGame;
using app_test::TestFolder;
using app_test::WriteScript;

constexpr int kWidth = 720;
constexpr int kHeight = 960;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // pixels from the top left, inclusive
};

// The pixels of a board's cells (columns 1..10, rows 0..24) through the camera that shows it.
Box BoardBox(const std::string& scene, const char* board, const char* camera) {
    scenes_test::GameSceneOptions options;
    options.scene = scene;
    scenes_test::GameScene headless(options);
    headless.StepSeconds(1.5);
    auto* b = headless.Get<BoardController>(board);
    auto* c = headless.Get<engine::Camera>(camera);
    const auto pixel = [&](float x, float y) {
        const engine::Vec3 p =
            c->WorldToScreenPoint(b->node().worldMatrix().TransformPoint({x, y, 0}));
        return std::pair<int, int>{int(std::floor(p.x)), kHeight - 1 - int(std::floor(p.y))};
    };
    const auto [left, bottom] = pixel(0.6f, -0.4f);
    const auto [right, top] = pixel(10.4f, 24.4f);
    return {left, top, right, bottom};
}

engine::Image Load(const std::filesystem::path& file) {
    auto image = ReadPng(file);
    if (!image) throw std::runtime_error("cannot read " + file.string());
    return *image;
}

int Channel(std::uint32_t v, int shift) {
    return int((v >> shift) & 0xff);
}

// Pixels of the box that differ between two pictures.
int Changed(const engine::Image& a, const engine::Image& b, const Box& box) {
    int count = 0;
    for (int y = std::max(box.top, 0); y <= std::min(box.bottom, a.height - 1); ++y) {
        for (int x = std::max(box.left, 0); x <= std::min(box.right, a.width - 1); ++x) {
            const std::uint32_t p = a.at(x, y), q = b.at(x, y);
            int d = 0;
            for (int shift : {0, 8, 16})
                d += std::abs(Channel(p, shift) - Channel(q, shift));
            if (d > 60) ++count;
        }
    }
    return count;
}

// Bright pixels of the box: block cells are bright, the empty board is dark.
int Bright(const engine::Image& image, const Box& box) {
    int count = 0;
    for (int y = std::max(box.top, 0); y <= std::min(box.bottom, image.height - 1); ++y) {
        for (int x = std::max(box.left, 0); x <= std::min(box.right, image.width - 1); ++x) {
            const std::uint32_t v = image.at(x, y);
            if (std::max({Channel(v, 0), Channel(v, 8), Channel(v, 16)}) > 120) ++count;
        }
    }
    return count;
}

nlohmann::json Summary(const GameRun& run) {
    return nlohmann::json::parse(run.out.substr(0, run.out.rfind('}') + 1));
}

TEST(BattleEndToEnd, TheBattleShowsBothBoardsAndTheComputersBlocksMove) {
    REQUIRE_TEST_DISPLAY();
    const Box other = BoardBox("AIBattleMode", scenes_test::GameScene::otherBoard, "/OtherCamera");
    const Box player =
        BoardBox("AIBattleMode", scenes_test::GameScene::playerBoard, "/Main Camera");
    // Side by side: the computer's board left of the player's, and smaller.
    ASSERT_LT(other.right, player.left);
    ASSERT_LT(other.right - other.left, player.right - player.left);

    const auto dir = TestFolder("battle");
    const std::string d = dir.string() + "/";
    const auto script = WriteScript(
        dir, {"75 screenshot " + d + "a.png", "105 screenshot " + d + "b.png", "106 quit"});
    // The computer at its fastest, so that it surely moves between the two pictures.
    GameRun run = RunGame({"--scene", "AIBattleMode", "--ai-level", "5", "--seed", "8", "--prefs",
                           d + "prefs.sqlite", "--script", script.string()},
                          dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const engine::Image a = Load(dir / "a.png"), b = Load(dir / "b.png");
    ASSERT_EQ(a.width, kWidth);
    ASSERT_EQ(a.height, kHeight);
    // Both boards show blocks.
    EXPECT_GT(Bright(b, other), 30);
    EXPECT_GT(Bright(b, player), 100);
    // In one second the computer has moved and dropped blocks: its board looks different.
    const int otherArea = (other.right - other.left + 1) * (other.bottom - other.top + 1);
    EXPECT_GT(Changed(a, b, other), otherArea / 200);
    const nlohmann::json summary = Summary(run);
    EXPECT_EQ(summary["scene"], "AIBattleMode");
    ASSERT_EQ(summary["boards"].size(), 2u);
    EXPECT_GT(summary["boards"][1]["pieces"].get<int>(), 3);
}

TEST(BattleEndToEnd, TheDemonstrationPlaysByItself) {
    REQUIRE_TEST_DISPLAY();
    const Box board = BoardBox("Demo", scenes_test::GameScene::playerBoard, "/Main Camera");
    const auto dir = TestFolder("demo");
    const std::string d = dir.string() + "/";
    const auto script = WriteScript(
        dir, {"60 screenshot " + d + "a.png", "150 screenshot " + d + "b.png", "151 quit"});
    GameRun run = RunGame({"--scene", "Demo", "--seed", "9", "--prefs", d + "prefs.sqlite",
                           "--script", script.string()},
                          dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const engine::Image a = Load(dir / "a.png"), b = Load(dir / "b.png");
    const int area = (board.right - board.left + 1) * (board.bottom - board.top + 1);
    EXPECT_GT(Changed(a, b, board), area / 100);
    EXPECT_GT(Bright(b, board), 100);
    const nlohmann::json summary = Summary(run);
    EXPECT_EQ(summary["scene"], "Demo");
    ASSERT_EQ(summary["boards"].size(), 1u);
    // Five seconds with nobody at the keys; gravity alone would not have landed one block.
    EXPECT_GT(summary["boards"][0]["pieces"].get<int>(), 5);
    EXPECT_EQ(summary["over"], false);
}

}  // namespace
