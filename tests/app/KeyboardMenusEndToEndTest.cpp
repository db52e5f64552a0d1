// The menus of the real program under Xvfb without a mouse, and full screen: from the main menu
// into a single game, paused and back by keys alone with the focus ring on the screenshots; the
// portrait game centred between bars after F11, clicked there, and full screen again at the next
// start.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/PngFile.h"
#include "app/support/EnglishStore.h"
#include "app/support/GameProcess.h"
#include "device/NetworkReachability.h"
#include "engine/Camera.h"
#include "engine/KeyValueStore.h"
#include "platform/TestDisplay.h"
#include "scenes/support/ClassicSceneFixture.h"
#include "ui/support/MainMenuFixture.h"

namespace {

using app_test::EnglishStore;
using app_test::GameRun;
using app_test::RunGame;
using app_test::TestFolder;
using app_test::WriteScript;

struct Pixel {
    int x = 0, y = 0;  // from the top left, as the scripts and the screenshots count
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Where a point `offset` units above a node's centre stands on a screen of `height` pixels, as
// drawn once its panel is up: the panels' own scales (0 while they wait) are left out.
Pixel OnScreen(engine::Engine& engine, const engine::Camera& camera, const std::string& path,
               int height, float above = 0) {
    engine::Node* node = engine.Require(path);
    engine::Vec3 sum{0, above, 0};
    engine::Node* n = node;
    for (; n && n->name() != "UI Root"; n = n->parent())
        sum = sum + n->localPosition;
    const engine::Vec3 p =
        camera.WorldToScreenPoint((n ? n->worldPosition() : engine::Vec3{}) + sum);
    return {int(std::floor(p.x)), height - 1 - int(std::floor(p.y))};
}

engine::Image Load(const std::filesystem::path& file) {
    auto image = ReadPng(file);
    if (!image) throw std::runtime_error("cannot read " + file.string());
    return *image;
}

Rgb At(const engine::Image& image, Pixel p) {
    const std::uint32_t v =
        image.at(std::clamp(p.x, 0, image.width - 1), std::clamp(p.y, 0, image.height - 1));
    return {int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff)};
}

// The focus ring's gold, not the blue of a button or the panel.
bool Gold(Rgb c) {
    return c.r > 190 && c.g > 150 && c.b < 140;
}

// The middle of the ring's top edge: above the button, inside the ring.
constexpr float kRingBand = 49.0f;

std::string At(int frame, const std::string& command) {
    return std::to_string(frame) + " " + command;
}

std::string Click(int frame, Pixel p) {
    return At(frame, "click " + std::to_string(p.x) + " " + std::to_string(p.y));
}

std::string SceneOf(const GameRun& run) {
    const auto at = run.out.find("\"scene\": \"");
    if (at == std::string::npos) return "";
    const auto from = at + 10;
    return run.out.substr(from, run.out.find('"', from) - from);
}

TEST(KeyboardMenusEndToEnd, FromTheMenuIntoAGamePausedAndBackByKeysAloneWithTheFocusShown) {
    REQUIRE_TEST_DISPLAY();
    if (!NetworkReachability::AnyInterfaceUp())
        GTEST_SKIP() << "no network on this machine: the single game button shows the notice";
    // The ring's places, read from the same scenes headless at the window's size.
    main_menu_test::MainMenuScene menu;
    const auto& menuCamera = *menu.engine().Require("UICamera")->GetComponent<engine::Camera>();
    auto onMenu = [&](const char* path, float above = 0) {
        return OnScreen(menu.engine(), menuCamera, std::string("UI Root/MainMenu/") + path, 960,
                        above);
    };
    const Pixel singleRing = onMenu("ClassicMode", kRingBand),
                battleRing = onMenu("BattleMode", kRingBand);
    scenes_test::ClassicSceneOptions options;
    options.mousePresent = true;
    scenes_test::ClassicScene game(options);
    game.StepSeconds(1.5);
    auto onPause = [&](const char* path, float above = 0) {
        return OnScreen(game.engine(), game.interfaceCamera(),
                        std::string("UI Root/InGameGUIControl/OptionMenu/") + path, 960, above);
    };
    const Pixel resumeRing = onPause("Resume", kRingBand),
                mainMenuRing = onPause("MainMenu", kRingBand), resumeFace = onPause("Resume", 0);

    const auto dir = TestFolder("keyboard-menus");
    const std::string d = dir.string() + "/";
    const auto script = WriteScript(dir, {
                                             At(30, "screenshot " + d + "main0.png"),
                                             At(31, "key Down"),  // shows the focus
                                             At(36, "screenshot " + d + "main1.png"),
                                             At(37, "key Down"),
                                             At(42, "screenshot " + d + "main2.png"),
                                             At(43, "key Up"),
                                             At(45, "key Return"),  // the single game
                                             At(120, "key Escape"),
                                             At(140, "screenshot " + d + "pause0.png"),
                                             At(141, "key Down"),  // shows the focus
                                             At(146, "screenshot " + d + "pause1.png"),
                                             At(147, "key Down"),
                                             At(152, "screenshot " + d + "pause2.png"),
                                             At(153, "key Return"),  // the main menu
                                             At(190, "screenshot " + d + "back.png"),
                                             At(191, "quit"),
                                         });
    // Speed 3: no falls by themselves, the board waits for the keys.
    const auto prefs = EnglishStore(dir, {{"GameSpeed", 3}});
    const GameRun run =
        RunGame({"--seed", "3", "--prefs", prefs.string(), "--script", script.string()}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(SceneOf(run), "MainMenu") << run.out;

    const engine::Image main0 = Load(d + "main0.png"), main1 = Load(d + "main1.png"),
                        main2 = Load(d + "main2.png"), pause0 = Load(d + "pause0.png"),
                        pause1 = Load(d + "pause1.png"), pause2 = Load(d + "pause2.png"),
                        back = Load(d + "back.png");
    // Before a key, no ring; the first key shows it on the first button, the next moves it.
    EXPECT_FALSE(Gold(At(main0, singleRing)));
    EXPECT_TRUE(Gold(At(main1, singleRing)));
    EXPECT_FALSE(Gold(At(main1, battleRing)));
    EXPECT_TRUE(Gold(At(main2, battleRing)));
    EXPECT_FALSE(Gold(At(main2, singleRing)));
    // The pause panel is up (its Resume button's blue face), the focus in view after a key.
    const Rgb face = At(pause0, resumeFace);
    EXPECT_GT(face.b, face.r + 40);
    EXPECT_FALSE(Gold(At(pause0, resumeRing)));
    EXPECT_TRUE(Gold(At(pause1, resumeRing)));
    EXPECT_TRUE(Gold(At(pause2, mainMenuRing)));
    EXPECT_FALSE(Gold(At(pause2, resumeRing)));
    // The main menu again, as at the start: no ring until a key.
    EXPECT_FALSE(Gold(At(back, singleRing)));
    EXPECT_LT(std::abs(At(back, onMenu("ClassicMode")).b - At(main0, onMenu("ClassicMode")).b), 24);
}

// A display-sized picture: the game's own 768 x 1024 in the middle, black bars beside it.
constexpr int kDisplayWidth = 1280, kDisplayHeight = 1024;
constexpr int kBar = (kDisplayWidth - 768) / 2;

bool Black(Rgb c) {
    return c.r < 8 && c.g < 8 && c.b < 8;
}

TEST(KeyboardMenusEndToEnd, F11CentresThePortraitGameBetweenBarsWhereClicksStillLand) {
    REQUIRE_TEST_DISPLAY();
    // The single game's buttons on the full-screen game's own 768 x 1024.
    scenes_test::ClassicSceneOptions options;
    options.mousePresent = true;
    options.width = 768;
    options.height = 1024;
    scenes_test::ClassicScene game(options);
    game.StepSeconds(1.5);
    auto onGame = [&](const std::string& path) {
        Pixel p = OnScreen(game.engine(), game.interfaceCamera(),
                           "UI Root/InGameGUIControl/" + path, kDisplayHeight);
        return p;
    };
    const Pixel option = onGame("OptionButton"), resume = onGame("OptionMenu/Resume");
    auto onDisplay = [](Pixel p) { return Pixel{p.x + kBar, p.y}; };

    const auto dir = TestFolder("full-screen");
    const std::string d = dir.string() + "/";
    const std::string prefs = d + "prefs.sqlite";
    const auto script = WriteScript(
        dir, {
                 At(5, "key F11"),
                 At(30, "screenshot " + d + "full.png"),
                 // Where the pause button would be if the game filled the display: in the bar.
                 Click(40, option),
                 At(55, "screenshot " + d + "bar.png"),
                 Click(56, onDisplay(option)),
                 At(75, "screenshot " + d + "paused.png"),
                 Click(76, onDisplay(resume)),
                 At(95, "screenshot " + d + "resumed.png"),
                 // A resize makes a window of it again.
                 At(96, "resize 600 800"),
                 At(110, "screenshot " + d + "resized.png"),
                 At(111, "quit"),
             });
    const GameRun run = RunGame(
        {"--scene", "ClassicMode", "--seed", "4", "--prefs", prefs, "--script", script.string()},
        dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_LT(option.x, kBar) << "the pause button should stand where the bar is";

    const engine::Image full = Load(d + "full.png"), bar = Load(d + "bar.png"),
                        paused = Load(d + "paused.png"), resumed = Load(d + "resumed.png"),
                        resized = Load(d + "resized.png");
    ASSERT_EQ(full.width, kDisplayWidth);
    ASSERT_EQ(full.height, kDisplayHeight);
    // Black bars on both sides, the game between them.
    int barPixels = 0, blackBarPixels = 0, gamePixels = 0, blackGamePixels = 0;
    for (int y = 0; y < kDisplayHeight; y += 16) {
        for (int x = 0; x < kDisplayWidth; x += 8) {
            const bool inBar = x < kBar || x >= kDisplayWidth - kBar;
            const bool black = Black(At(full, {x, y}));
            (inBar ? barPixels : gamePixels) += 1;
            (inBar ? blackBarPixels : blackGamePixels) += black ? 1 : 0;
        }
    }
    EXPECT_EQ(blackBarPixels, barPixels);
    EXPECT_LT(blackGamePixels, gamePixels / 20);
    // The board's background right and left of the middle, symmetric about it.
    EXPECT_FALSE(Black(At(full, {kBar + 4, kDisplayHeight / 2})));
    EXPECT_FALSE(Black(At(full, {kDisplayWidth - kBar - 5, kDisplayHeight / 2})));

    // The click in the bar hit nothing; the one on the game's pause button paused.
    const auto resumeFace = [&](const engine::Image& image) {
        const Rgb c = At(image, onDisplay(resume));
        return c.b > c.r + 40;
    };
    EXPECT_FALSE(resumeFace(bar));
    EXPECT_TRUE(resumeFace(paused));
    EXPECT_FALSE(resumeFace(resumed));
    EXPECT_EQ(resized.width, 600);
    EXPECT_EQ(resized.height, 800);

    std::ostringstream messages;
    EXPECT_EQ(engine::OpenSqliteStore(prefs, messages)->GetInt("FullScreen"), 1);
    // The next start is full screen from its first frame.
    const auto again = WriteScript(dir, {At(2, "screenshot " + d + "again.png"), At(3, "quit")});
    const GameRun second = RunGame(
        {"--scene", "ClassicMode", "--seed", "4", "--prefs", prefs, "--script", again.string()},
        dir);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const engine::Image next = Load(d + "again.png");
    EXPECT_EQ(next.width, kDisplayWidth);
    EXPECT_EQ(next.height, kDisplayHeight);
    EXPECT_TRUE(Black(At(next, {kBar / 2, kDisplayHeight / 2})));
}

}  // namespace
