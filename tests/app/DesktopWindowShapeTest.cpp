// The device services keep the desktop window portrait: the program lends them the real SDL
// window, and a window made landscape is given back a 3:4 shape that fits the display.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/PngFile.h"
#include "app/support/GameProcess.h"
#include "platform/TestDisplay.h"

namespace {

using app_test::GameRun;
using app_test::RunGame;
using app_test::TestFolder;
using app_test::WriteScript;

TEST(DesktopWindowShape, ALandscapeWindowIsGivenBackAPortraitShapeThatFitsTheDisplay) {
    REQUIRE_TEST_DISPLAY();
    const auto dir = TestFolder("window-shape");
    const std::string d = dir.string() + "/";
    // The manager looks once a second; the window goes landscape at frame 10.
    const auto script = WriteScript(dir, {"10 resize 1000 800", "20 screenshot " + d + "wide.png",
                                          "80 screenshot " + d + "shaped.png", "81 quit"});
    const GameRun run = RunGame({"--scene", "ClassicMode", "--seed", "4", "--prefs",
                                 d + "prefs.sqlite", "--script", script.string()},
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::optional<engine::Image> wide = ReadPng(d + "wide.png");
    const std::optional<engine::Image> shaped = ReadPng(d + "shaped.png");
    ASSERT_TRUE(wide && shaped);
    EXPECT_EQ(wide->width, 1000);
    EXPECT_EQ(wide->height, 800);
    // The test display is 1280 x 1024: 1024 less 180 for the desktop's bars is 844 high,
    // 3 x (844 / 4) = 633 wide.
    EXPECT_EQ(shaped->width, 633);
    EXPECT_EQ(shaped->height, 844);
}

}  // namespace
