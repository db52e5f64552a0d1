// The developer tools in the real program under Xvfb: the shape maker started by its scene
// name, clicked and printing on stderr, and the picture makers of --capture.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PngFile.h"
#include "app/support/GameProcess.h"
#include "engine/KeyValueStore.h"
#include "platform/TestDisplay.h"
#include "tools/support/ShapeMakerFixture.h"

namespace {

using app_test::GameRun;
using app_test::RunGame;
using app_test::TestFolder;
using app_test::WriteScript;

// The test converts scene positions to these coordinates once, then uses the same pair both to
// click in the window and to read the saved picture.
struct Pixel {
    int x = 0, y = 0;  // from the top left, as the scripts and the screenshots count
};

// Where the scene puts a node on the program's 720 x 960 window, from the same scene headless.
Pixel PixelOf(tools_test::ShapeMakerScene& scene, std::string_view path) {
    // The camera's screen y grows upwards from the bottom edge, while a Pixel counts down from the
    // top, so y is turned round after flooring. With a height of 960, p.y = 0.5 gives 960 - 1 - 0
    // = 959, the bottom row, and p.y = 959.5 gives 0, the top one.
    const engine::Vec3 p = scene.camera().WorldToScreenPoint(scene.Node(path).worldPosition());
    return {int(std::floor(p.x)), scene.engine().screen().height - 1 - int(std::floor(p.y))};
}

// A script line begins with the frame at which it acts: frame 10 and pixel (300, 400) give "10
// click 300 400".
std::string Click(int frame, Pixel p) {
    return std::to_string(frame) + " click " + std::to_string(p.x) + " " + std::to_string(p.y);
}

// Alpha is the top byte of a pixel's 32 bits, 255 when opaque. The colour sits in the 24 bits
// below, which the tests pick out with 0xffffff.
int Alpha(const engine::Image& image, Pixel p) {
    return int(image.at(p.x, p.y) >> 24);
}

// Runs the program in `dir`, where the picture makers write their files.
GameRun RunIn(const std::filesystem::path& dir, const std::vector<std::string>& arguments) {
    // The started program inherits the working directory of this process, so the directory is
    // changed before the start and put back afterwards, or later tests would run in this test's
    // folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    GameRun run = RunGame(arguments, dir);
    std::filesystem::current_path(before);
    return run;
}

TEST(ShapeMakerEndToEnd, AClickedCellIsPrintedOnStderr) {
    REQUIRE_TEST_DISPLAY();
    tools_test::ShapeMakerScene layout;
    const Pixel cell = PixelOf(layout, "/ShapeMaker/Grid-0/Bricks/Brick-6");
    const Pixel emptyCell = PixelOf(layout, "/ShapeMaker/Grid-0/Bricks/Brick-7");
    const std::filesystem::path dir = TestFolder("shape-maker");
    const std::filesystem::path shot = dir / "shape.png";
    // The order matters: the cell is clicked before either print button so that both prints
    // include it, and the screenshot comes after the clicks but before the program quits.
    const std::filesystem::path script = WriteScript(
        dir, {Click(10, cell), Click(12, PixelOf(layout, "/ShapeMaker/Buttons/PrintCode")),
              Click(14, PixelOf(layout, "/ShapeMaker/Buttons/PrintMapCode")),
              "16 screenshot " + shot.string(), "18 quit"});
    const GameRun run = RunGame({"--scene", "ShapeMaker", "--script", script.string()}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The first form lists cell numbers, one array for each grid. The clicked cell 6 joins the 1
    // in the first grid, and the other three grids hold just 1. The second form has a number for
    // each row with a bit for each column: cell 1 is row 0, column 1, so 1 << 1 = 2, and cell 6 is
    // row 1, column 2, so 1 << 2 = 4.
    EXPECT_NE(run.err.find("Data : {new int[] {1,6}, new int[] {1}, new int[] {1}, "
                           "new int[] {1}},\n"),
              std::string::npos)
        << run.err;
    // Cells 1 and 6: rows 0 and 1 of the first grid.
    EXPECT_NE(run.err.find("Data : {new int[] {2,4,0,0}, new int[] {2,0,0,0}, "
                           "new int[] {2,0,0,0}, new int[] {2,0,0,0}},\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Data :"), std::string::npos) << "the prints go to stderr only";
    // The placed cell shows its picture over the grid's empty cell colour.
    const std::optional<engine::Image> picture = ReadPng(shot);
    ASSERT_TRUE(picture) << run.err;
    ASSERT_EQ(picture->width, 720);
    EXPECT_NE(picture->at(cell.x, cell.y) & 0xffffffu,
              picture->at(emptyCell.x, emptyCell.y) & 0xffffffu);
}

TEST(ShapeMakerEndToEnd, CaptureSavesStorePicturesAndTransparentCameraViews) {
    REQUIRE_TEST_DISPLAY();
    tools_test::ShapeMakerScene layout;
    const Pixel brick = PixelOf(layout, "/ShapeMaker/Grid-1/Bricks/Brick-0");
    // TestFolder empties the folder first, so a picture found below was written by this run.
    const std::filesystem::path dir = TestFolder("capture");
    const std::filesystem::path prefs = dir / "prefs.db";
    // "C" saves the i4 pictures and "S" the Capture ones. Before "Q", C writes i4-0 and i4-1 and S
    // writes Capture-0. After it, C writes i4-0 again and S writes Capture-0 and Capture-1.
    // Without the reset the third C would make i4-2 and the third S Capture-2, which is why both
    // must be absent.
    const std::filesystem::path script =
        WriteScript(dir, {"10 key C", "11 key S", "12 key C", "13 key Q", "14 key C", "15 key S",
                          "16 key S", "18 quit"});
    const GameRun run = RunIn(dir, {"--scene", "ShapeMaker", "--capture", "--prefs", prefs.string(),
                                    "--script", script.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Reset Count"), std::string::npos) << run.err;
    // A 720 x 960 window is an iPhone 4 screen by its height; "q" started both counters again.
    EXPECT_TRUE(std::filesystem::exists(dir / "i4-0.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "i4-1.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "i4-2.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Capture-0.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Capture-1.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Capture-2.png"));

    const std::optional<engine::Image> screen = ReadPng(dir / "i4-0.png");
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->width, 720);
    // Pixel (2, 2) lies in the background near the corner: opaque in the screen picture,
    // transparent in the camera's view.
    EXPECT_EQ(Alpha(*screen, {2, 2}), 255);
    const std::optional<engine::Image> view = ReadPng(dir / "Capture-1.png");
    ASSERT_TRUE(view);
    ASSERT_EQ(view->height, 960);
    EXPECT_EQ(Alpha(*view, {2, 2}), 0) << "the camera's background is see-through";
    EXPECT_EQ(Alpha(*view, brick), 255) << "a grid cell is opaque";
    // Just the colours are compared here, so the cell must look the same in both kinds of picture
    // whatever their alpha.
    EXPECT_EQ(view->at(brick.x, brick.y) & 0xffffffu, screen->at(brick.x, brick.y) & 0xffffffu);

    // The counters were stored when the program ended.
    std::ostringstream log;
    auto store = engine::OpenSqliteStore(prefs, log);
    ASSERT_TRUE(store) << log.str();
    // The counts are those since "Q": one C and two S.
    EXPECT_EQ(store->GetInt("ScreenCapture-iPhone4"), 1);
    EXPECT_EQ(store->GetInt("Capture-"), 2);
}

}  // namespace

namespace {

// These cases go through the parser alone and start no program, so they need no display. The
// option is off by default, is refused together with --headless, and takes no value.
TEST(CaptureOption, AttachesThePictureMakersOnlyWithTheWindow) {
    const CommandLine plain = CommandLine::Parse({"--scene", "ShapeMaker"});
    EXPECT_FALSE(plain.capture);
    const CommandLine capture = CommandLine::Parse({"--capture", "--scene", "Demo"});
    ASSERT_EQ(capture.action, CommandLine::Action::Play) << capture.error;
    EXPECT_TRUE(capture.capture);
    const CommandLine headless = CommandLine::Parse({"--headless", "--frames", "3", "--capture"});
    EXPECT_EQ(headless.action, CommandLine::Action::Error);
    EXPECT_NE(headless.error.find("--capture needs the window"), std::string::npos);
    const CommandLine valued = CommandLine::Parse({"--capture=yes"});
    EXPECT_EQ(valued.action, CommandLine::Action::Error);
    EXPECT_NE(CommandLine::HelpText().find("--capture"), std::string::npos);
}

}  // namespace
