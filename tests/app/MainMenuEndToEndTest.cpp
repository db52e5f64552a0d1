// The main menus in the real program under Xvfb, clicked and keyed by scripts and read back
// from screenshots: the options and their preview, a single game left through the pause panel,
// the computer level run round, the language kept between runs, the quit panel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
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

constexpr int kHeight = 960;

struct Pixel {
    int x = 0, y = 0;  // from the top left, as the scripts and the screenshots count
};

std::string Click(int frame, Pixel p) {
    return std::to_string(frame) + " click " + std::to_string(p.x) + " " + std::to_string(p.y);
}

// Where a shown node of an interface stands on the window: the panels are drawn at full size
// then, whatever their scale in a scene that never opened them.
Pixel OnScreen(engine::Engine& engine, const engine::Camera& camera, const std::string& path,
               engine::Vec3 offset = {}) {
    engine::Node* node = engine.Require(path);
    engine::Vec3 sum = offset;
    engine::Node* n = node;
    for (; n && n->name() != "UI Root"; n = n->parent())
        sum = sum + n->localPosition;
    const engine::Vec3 world = (n ? n->worldPosition() : engine::Vec3{}) + sum;
    const engine::Vec3 p = camera.WorldToScreenPoint(world);
    return {int(std::floor(p.x)), kHeight - 1 - int(std::floor(p.y))};
}

// The main menu's buttons and regions, read from the same scene headless.
class MenuLayout {
public:
    // As on the desktop: with a mouse, the options panel closes up over the touch layout's
    // button, which it leaves out, when it first shows.
    MenuLayout() {
        scene_.engine().inputQueue().SetMousePresent(true);
        scene_.engine().Step();
        scene_.gui().OnClickGameOptions();
        scene_.Settle();
        scene_.gui().BackFromOptionMenu();
        scene_.Settle();
    }
    Pixel At(const std::string& path, engine::Vec3 offset = {}) {
        return OnScreen(scene_.engine(), camera(), "UI Root/" + path, offset);
    }

private:
    const engine::Camera& camera() {
        return *scene_.engine().Require("UICamera")->GetComponent<engine::Camera>();
    }
    main_menu_test::MainMenuScene scene_;
};

// The pause panel's "Main Menu" button of the single game.
Pixel PauseMainMenuButton() {
    scenes_test::ClassicSceneOptions options;
    options.mousePresent = true;
    scenes_test::ClassicScene scene(options);
    scene.StepSeconds(1.5);
    return OnScreen(scene.engine(), scene.interfaceCamera(),
                    "UI Root/InGameGUIControl/OptionMenu/MainMenu");
}

engine::Image Load(const std::filesystem::path& file) {
    auto image = ReadPng(file);
    if (!image) throw std::runtime_error("cannot read " + file.string());
    return *image;
}

struct Box {
    Pixel from, to;  // corners, either order
};

Box Around(Pixel centre, int halfWidth, int halfHeight) {
    return {{centre.x - halfWidth, centre.y - halfHeight},
            {centre.x + halfWidth, centre.y + halfHeight}};
}

// The share of the box's pixels that agree between two pictures (each channel within 24).
double Agreement(const engine::Image& a, const engine::Image& b, Box box) {
    int same = 0, all = 0;
    const int x0 = std::max(0, std::min(box.from.x, box.to.x));
    const int x1 = std::min(int(a.width) - 1, std::max(box.from.x, box.to.x));
    const int y0 = std::max(0, std::min(box.from.y, box.to.y));
    const int y1 = std::min(int(a.height) - 1, std::max(box.from.y, box.to.y));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const std::uint32_t p = a.at(x, y), q = b.at(x, y);
            bool close = true;
            for (int shift : {0, 8, 16}) {
                close = close && std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)) <= 24;
            }
            same += close ? 1 : 0;
            ++all;
        }
    }
    return all ? double(same) / all : 0.0;
}

std::string SceneOf(const GameRun& run) {
    const auto at = run.out.find("\"scene\": \"");
    if (at == std::string::npos) return "";
    const auto from = at + 10;
    return run.out.substr(from, run.out.find('"', from) - from);
}

TEST(MainMenuEndToEnd, OptionsSingleGameAndBackThenABattleAtTheLevelRunRound) {
    REQUIRE_TEST_DISPLAY();
    if (!NetworkReachability::AnyInterfaceUp())
        GTEST_SKIP() << "no network on this machine: the game buttons show the notice instead";
    MenuLayout menu;
    const Pixel pauseMainMenu = PauseMainMenuButton();
    const auto dir = TestFolder("main-menu-flow");
    const std::string d = dir.string() + "/";
    std::vector<std::string> lines = {
        "30 screenshot " + d + "main.png",          Click(32, menu.At("MainMenu/GameOptions")),
        "55 screenshot " + d + "options1.png",      Click(56, menu.At("OptionMenu/Speed")),
        Click(58, menu.At("OptionMenu/BlockType")), "80 screenshot " + d + "options2.png",
        Click(82, menu.At("OptionMenu/Back")),      Click(105, menu.At("MainMenu/ClassicMode")),
        "190 screenshot " + d + "game.png",         "192 key Escape",
        "215 screenshot " + d + "pause.png",        Click(217, pauseMainMenu),
        "250 screenshot " + d + "back.png",         Click(252, menu.At("MainMenu/BattleMode")),
        "275 screenshot " + d + "battle0.png",
    };
    for (int i = 0; i < 8; ++i)
        lines.push_back(Click(280 + 4 * i, menu.At("BattleMenu/AILevel")));
    lines.push_back("320 screenshot " + d + "battle8.png");
    lines.push_back(Click(322, menu.At("BattleMenu/Start")));
    lines.push_back("380 quit");
    const auto script = WriteScript(dir, lines);
    const auto prefs = EnglishStore(dir);
    const GameRun run =
        RunGame({"--seed", "3", "--prefs", prefs.string(), "--script", script.string()}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Only the battle panel's Start leads there: the menu came back after the single game.
    EXPECT_EQ(SceneOf(run), "AIBattleMode") << run.out;

    const engine::Image main = Load(d + "main.png"), options1 = Load(d + "options1.png"),
                        options2 = Load(d + "options2.png"), game = Load(d + "game.png"),
                        pause = Load(d + "pause.png"), back = Load(d + "back.png"),
                        battle0 = Load(d + "battle0.png"), battle8 = Load(d + "battle8.png");
    // The speed label changed, and the preview below the options changed set.
    const Box speed = Around(menu.At("OptionMenu/Speed"), 120, 20);
    EXPECT_LT(Agreement(options1, options2, speed), 0.9);
    const Box preview{{0, 700}, {719, 959}};
    EXPECT_LT(Agreement(options1, options2, preview), 0.9);
    EXPECT_LT(Agreement(main, options1, Around(menu.At("MainMenu/ClassicMode"), 140, 25)), 0.8);
    // The back key paused the game: its panel covers the board's middle.
    EXPECT_LT(Agreement(game, pause, Around(pauseMainMenu, 140, 25)), 0.8);
    // The main menu again, its panel as at the start.
    const Box mainPanel = Around(menu.At("MainMenu/HowToPlay"), 140, 120);
    EXPECT_GT(Agreement(main, back, mainPanel), 0.95);
    EXPECT_GT(Agreement(main, back, Around(menu.At("TitleBar"), 150, 40)), 0.85);
    // Eight presses: the level label is back where it started.
    EXPECT_GT(Agreement(battle0, battle8, Around(menu.At("BattleMenu/AILevel"), 140, 20)), 0.97);

    std::ostringstream messages;
    auto store = engine::OpenSqliteStore(prefs, messages);
    EXPECT_EQ(store->GetInt("AILevel"), 0);
    EXPECT_EQ(store->GetInt("GameSpeed"), 1);
    EXPECT_NE(store->GetInt("useComplexBlockType"), 0);  // stored inverted: the simple set
}

TEST(MainMenuEndToEnd, SimplifiedChineseStaysForTheNextRunAndTheQuitPanelComesAndGoes) {
    REQUIRE_TEST_DISPLAY();
    MenuLayout menu;
    const auto dir = TestFolder("main-menu-language");
    const std::string d = dir.string() + "/";
    const auto prefs = EnglishStore(dir);
    const auto script = WriteScript(dir, {
                                             "30 screenshot " + d + "english.png",
                                             Click(32, menu.At("MainMenu/GameOptions")),
                                             Click(55, menu.At("OptionMenu/Language")),
                                             Click(78, menu.At("LanguageMenu/ChineseT")),
                                             "100 screenshot " + d + "traditional.png",
                                             Click(102, menu.At("OptionMenu/Language")),
                                             Click(125, menu.At("LanguageMenu/ChineseS")),
                                             "150 screenshot " + d + "simplified.png",
                                             "151 quit",
                                         });
    const GameRun first =
        RunGame({"--seed", "3", "--prefs", prefs.string(), "--script", script.string()}, dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;

    const auto again = WriteScript(dir, {
                                            // Before the first drifting block reaches the title.
                                            "10 screenshot " + d + "again.png",
                                            "32 key Escape",
                                            "55 screenshot " + d + "quit.png",
                                            Click(57, menu.At("QuitMenu/Stay")),
                                            "80 screenshot " + d + "stay.png",
                                            "82 key Escape",
                                            "100 key Escape",
                                            "125 screenshot " + d + "twice.png",
                                            "127 key Escape",
                                            Click(150, menu.At("QuitMenu/Quit")),
                                            "400 quit",
                                        });
    const GameRun second =
        RunGame({"--seed", "3", "--prefs", prefs.string(), "--script", again.string()}, dir);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // The quit button ended the program long before the script's own end.
    const auto framesAt = second.out.find("\"frames\": ");
    ASSERT_NE(framesAt, std::string::npos) << second.out;
    EXPECT_LT(std::atoi(second.out.c_str() + framesAt + 10), 200);

    const engine::Image english = Load(d + "english.png"),
                        traditional = Load(d + "traditional.png"),
                        simplified = Load(d + "simplified.png"), next = Load(d + "again.png"),
                        quit = Load(d + "quit.png"), stay = Load(d + "stay.png"),
                        twice = Load(d + "twice.png");
    const Box title = Around(menu.At("TitleBar"), 180, 45);
    EXPECT_LT(Agreement(english, simplified, title), 0.9);
    // The two Chinese titles differ in one character: real glyphs, not the same missing-glyph
    // boxes.
    EXPECT_LT(Agreement(traditional, simplified, title), 0.97);
    // The options' labels were redrawn in Chinese.
    const Box speed = Around(menu.At("OptionMenu/Speed"), 120, 20);
    EXPECT_LT(Agreement(english, simplified, speed), 0.9);
    // The next run starts in Simplified Chinese.
    EXPECT_GT(Agreement(simplified, next, title), 0.9);
    EXPECT_LT(Agreement(english, next, title), 0.9);
    // The back key opened the quit panel over the main panel, Stay closed it again, and a second
    // back key press closes it too.
    const Box panel = Around(menu.At("MainMenu/BattleMode"), 140, 60);
    EXPECT_LT(Agreement(next, quit, panel), 0.8);
    EXPECT_GT(Agreement(next, stay, panel), 0.95);
    EXPECT_GT(Agreement(next, twice, panel), 0.95);

    std::ostringstream messages;
    EXPECT_EQ(engine::OpenSqliteStore(prefs, messages)->GetInt("GameLanguage"), 2);
}

}  // namespace

namespace {

TEST(MainMenuEndToEnd, KeysChosenInTheControlsPanelPlayInTheNextRun) {
    REQUIRE_TEST_DISPLAY();
    MenuLayout menu;
    const auto dir = TestFolder("controls-panel");
    const std::string d = dir.string() + "/";
    const auto prefs = EnglishStore(dir);
    const auto script = WriteScript(dir, {
                                             Click(32, menu.At("MainMenu/GameOptions")),
                                             Click(55, menu.At("OptionMenu/Controls")),
                                             "78 screenshot " + d + "classic.png",
                                             Click(80, menu.At("ControlsMenu/Preset")),
                                             Click(82, menu.At("ControlsMenu/Preset")),
                                             Click(84, menu.At("ControlsMenu/MoveRight-1")),
                                             "86 key D",
                                             Click(88, menu.At("ControlsMenu/HardDrop-2")),
                                             "90 key S",
                                             "92 screenshot " + d + "custom.png",
                                             "93 quit",
                                         });
    const GameRun first =
        RunGame({"--seed", "3", "--prefs", prefs.string(), "--script", script.string()}, dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const engine::Image classic = Load(d + "classic.png"), custom = Load(d + "custom.png");
    EXPECT_LT(Agreement(classic, custom, Around(menu.At("ControlsMenu/Preset"), 120, 20)), 0.9);
    // The slot's caption: "→" became "D".
    EXPECT_LT(Agreement(classic, custom, Around(menu.At("ControlsMenu/MoveRight-1"), 10, 9)), 0.9);

    // The next start of the program plays with them: D moves right, S drops.
    const auto play = WriteScript(dir, {"40 key D", "41 key S", "70 quit"});
    const GameRun second = RunGame({"--headless", "--scene", "ClassicMode", "--seed", "3",
                                    "--prefs", prefs.string(), "--script", play.string()},
                                   dir);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("\"....###...\""), std::string::npos) << second.out;
}

}  // namespace
