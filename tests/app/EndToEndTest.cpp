// The whole program under Xvfb with the software renderer, driven by scripts as a player would
// play it, checked on its screenshots. Where things are on the screen comes from the same scene
// built headless at the same window size.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/PngFile.h"
#include "app/support/GameProcess.h"
#include "engine/KeyValueStore.h"
#include "engine/support/ScopedEnvironment.h"
#include "platform/TestDisplay.h"
#include "platform/sdl/VirtualPad.h"
#include "scenes/Artwork.h"
#include "scenes/support/ClassicSceneFixture.h"

namespace {

using app_test::GameRun;
using app_test::RunGame;
using app_test::TestFolder;
using app_test::WriteScript;

constexpr int kWidth = 720;
constexpr int kHeight = 960;
// A seed whose first two blocks differ and whose first block changes shape when turned.
constexpr const char* kSeed = "4";

struct Pixel {
    int x = 0, y = 0;  // from the top left, as in the screenshots
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb At(const engine::Image& image, Pixel p) {
    const int x = std::clamp(p.x, 0, image.width - 1), y = std::clamp(p.y, 0, image.height - 1);
    const std::uint32_t v = image.at(x, y);
    return {int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff)};
}

int Distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

int Luminance(Rgb c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

// Where the scene puts things on a 720 x 960 window, read from the scene itself.
class Layout {
public:
    // The window starts at 720 x 960, as the program's does, and may then change its size. The
    // board is seen in its stored view: -1 from the left, 0 straight on, 1 from the right.
    explicit Layout(int width = kWidth, int height = kHeight, int view = 0) : height_(height) {
        scenes_test::ClassicSceneOptions options;
        options.mousePresent = true;  // as under X: the simple layout and the key hints
        options.prepareStore = [view](engine::KeyValueStore& store) {
            store.SetInt("CurrentView-S", view);
        };
        scene_ = std::make_unique<scenes_test::ClassicScene>(options);
        scene_->StepSeconds(1.2);
        scene_->engine().screen() = {width, height, {0, 0, float(width), float(height)}};
        scene_->StepSeconds(0.3);
    }
    // The centre of a board cell (column 1..10, row 0..24; fractions allowed).
    Pixel Cell(float x, float row) const {
        const engine::Vec3 world = scene_->board().node().worldMatrix().TransformPoint({x, row, 0});
        return FromScreen(scene_->boardCamera().WorldToScreenPoint(world));
    }
    Pixel Node(std::string_view path) const {
        engine::Node* node = scene_->Node(path);
        if (!node) throw std::runtime_error("no node " + std::string(path));
        return FromScreen(scene_->interfaceCamera().WorldToScreenPoint(node->worldPosition()));
    }
    // A point of the interface in the units of a node's parent space.
    Pixel UiPoint(std::string_view path, engine::Vec3 local) const {
        engine::Node* node = scene_->Node(path);
        if (!node) throw std::runtime_error("no node " + std::string(path));
        const engine::Vec3 world = node->worldMatrix().TransformPoint(local);
        return FromScreen(scene_->interfaceCamera().WorldToScreenPoint(world));
    }
    // Pixels per interface unit.
    float uiScale() const {
        return scene_->interfaceCamera().pixelRect().height /
               (2 * scene_->interfaceCamera().orthographicSize);
    }

private:
    Pixel FromScreen(engine::Vec3 p) const {
        return {int(std::floor(p.x)), height_ - 1 - int(std::floor(p.y))};
    }
    std::unique_ptr<scenes_test::ClassicScene> scene_;
    int height_;
};

const Layout& DefaultLayout() {
    static const Layout layout;
    return layout;
}

engine::Image Load(const std::filesystem::path& file) {
    auto image = ReadPng(file);
    if (!image) throw std::runtime_error("cannot read " + file.string());
    return *image;
}

// The cells of the upper board (rows 14 to 24) that show a block: cell pictures are bright,
// the empty board is dark.
std::set<std::pair<int, int>> FallingCells(const engine::Image& image, const Layout& layout) {
    std::set<std::pair<int, int>> cells;
    for (int row = 14; row <= 24; ++row) {
        for (int x = 1; x <= 10; ++x) {
            const Rgb c = At(image, layout.Cell(float(x), float(row)));
            if (std::max({c.r, c.g, c.b}) > 100) cells.insert({x, row});
        }
    }
    return cells;
}

std::set<std::pair<int, int>> Shifted(const std::set<std::pair<int, int>>& cells, int dx) {
    std::set<std::pair<int, int>> out;
    for (auto [x, y] : cells)
        out.insert({x + dx, y});
    return out;
}

// The cell picture most seen in a box of the board (board units), by the faces' colour: -1 when
// no cell is there.
int DominantPicture(const engine::Image& image, const Layout& layout, float x0, float y0, float x1,
                    float y1) {
    std::map<int, int> votes;
    for (float y = y0; y <= y1; y += 0.125f) {
        for (float x = x0; x <= x1; x += 0.125f) {
            const Rgb c = At(image, layout.Cell(x, y));
            int best = -1, bestDistance = 45;
            for (int i = 0; i < Artwork::blockPictures; ++i) {
                const engine::Color k = Artwork::CellColor(i);
                const int d = Distance(c, {int(k.r * 255), int(k.g * 255), int(k.b * 255)});
                if (d < bestDistance) best = i, bestDistance = d;
            }
            if (best >= 0) ++votes[best];
        }
    }
    int best = -1, count = 4;
    for (auto [picture, n] : votes) {
        if (n > count) best = picture, count = n;
    }
    return best;
}

// The board cells (column 1..10, row 0..24) that show something: a cell, a landing cell or a
// falling block. Each cell's middle is compared with the middle of an empty cell, column 1 of
// row 14, which the tests that use this keep empty.
std::set<std::pair<int, int>> ShownCells(const engine::Image& image, const Layout& layout) {
    auto middle = [&](int x, int row) {
        Rgb sum;
        for (float dy : {-0.25f, 0.0f, 0.25f}) {
            for (float dx : {-0.25f, 0.0f, 0.25f}) {
                const Rgb c = At(image, layout.Cell(float(x) + dx, float(row) + dy));
                sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
            }
        }
        return Rgb{sum.r / 9, sum.g / 9, sum.b / 9};
    };
    const Rgb empty = middle(1, 14);
    std::set<std::pair<int, int>> cells;
    for (int row = 0; row <= 24; ++row) {
        for (int x = 1; x <= 10; ++x) {
            if (Distance(middle(x, row), empty) > 45) cells.insert({x, row});
        }
    }
    return cells;
}

// The picture of the block in each of the four preview places (-1: none shows).
std::vector<int> PreviewPictures(const engine::Image& image, const Layout& layout) {
    std::vector<int> pictures;
    for (float y : {21.0f, 18.0f, 15.0f, 12.0f})
        pictures.push_back(DominantPicture(image, layout, 11.2f, y - 1.2f, 14.0f, y + 1.2f));
    return pictures;
}

// Bright (text) pixels in a box of pixels.
int BrightPixels(const engine::Image& image, Pixel from, Pixel to) {
    int count = 0;
    for (int y = std::min(from.y, to.y); y <= std::max(from.y, to.y); ++y) {
        for (int x = std::min(from.x, to.x); x <= std::max(from.x, to.x); ++x) {
            if (Luminance(At(image, {x, y})) > 170) ++count;
        }
    }
    return count;
}

// The text mask of a box: which pixels are bright.
std::vector<bool> TextMask(const engine::Image& image, Pixel centre, int halfWidth,
                           int halfHeight) {
    std::vector<bool> mask;
    for (int y = centre.y - halfHeight; y <= centre.y + halfHeight; ++y) {
        for (int x = centre.x - halfWidth; x <= centre.x + halfWidth; ++x) {
            mask.push_back(Luminance(At(image, {x, y})) > 140);
        }
    }
    return mask;
}

double Agreement(const std::vector<bool>& a, const std::vector<bool>& b);

// The agreement of two text boxes, allowing the second to sit a pixel off in either direction
// (labels at different heights round to pixels differently).
double BestAgreement(const engine::Image& a, Pixel centreA, const engine::Image& b, Pixel centreB,
                     int halfWidth, int halfHeight) {
    const std::vector<bool> first = TextMask(a, centreA, halfWidth, halfHeight);
    double best = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            best = std::max(best, Agreement(first, TextMask(b, {centreB.x + dx, centreB.y + dy},
                                                            halfWidth, halfHeight)));
        }
    }
    return best;
}

double Agreement(const std::vector<bool>& a, const std::vector<bool>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    int same = 0, lit = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] || b[i]) {
            ++lit;
            if (a[i] == b[i]) ++same;
        }
    }
    return lit == 0 ? 1.0 : double(same) / double(lit);
}

std::string Click(int frame, Pixel p) {
    return std::to_string(frame) + " click " + std::to_string(p.x) + " " + std::to_string(p.y);
}

// A store that turns gravity off, so that blocks stay where the script puts them.
std::filesystem::path StillStore(const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / "prefs.sqlite";
    std::ostringstream messages;
    auto store = engine::OpenSqliteStore(file, messages);
    store->SetInt("GameSpeed", 3);
    store->Save();
    return file;
}

nlohmann::json Summary(const GameRun& run) {
    return nlohmann::json::parse(run.out.substr(0, run.out.rfind('}') + 1));
}

TEST(EndToEnd, HelpAndVersionAnswerAndExit) {
    const auto dir = TestFolder("help");
    GameRun help = RunGame({"--help"}, dir);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    EXPECT_NE(help.out.find("--script FILE"), std::string::npos);
    GameRun version = RunGame({"--version"}, dir);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("tessilo ", 0), 0u);
    GameRun bad = RunGame({"--frames", "soon"}, dir);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--frames needs a whole number"), std::string::npos);
    EXPECT_NE(bad.err.find("Try 'tessilo --help'"), std::string::npos);
}

TEST(EndToEnd, MovesTurnsHoldsClearsAndPausesInTheWindow) {
    REQUIRE_TEST_DISPLAY();
    const Layout& layout = DefaultLayout();
    const auto dir = TestFolder("play");
    const std::string d = dir.string() + "/";
    const std::string gui = "UI Root/InGameGUIControl";
    const auto script = WriteScript(dir, {
                                             "40 screenshot " + d + "a.png",
                                             "41 key Left",
                                             "45 screenshot " + d + "b.png",
                                             "46 key Right",
                                             "47 key Right",
                                             "50 screenshot " + d + "c.png",
                                             "51 key Up",
                                             "55 screenshot " + d + "d.png",
                                             "56 key 1",
                                             "60 screenshot " + d + "e.png",
                                             "61 test-fill 0 ##########",
                                             "62 key Space",
                                             "120 screenshot " + d + "f.png",
                                             Click(121, layout.Node(gui + "/OptionButton")),
                                             "135 screenshot " + d + "g.png",
                                             Click(136, layout.Node(gui + "/OptionMenu/Resume")),
                                             "150 screenshot " + d + "h.png",
                                             "151 key Left",
                                             "155 screenshot " + d + "i.png",
                                             "155 quit",
                                         });
    GameRun run = RunGame({"--scene", "ClassicMode", "--seed", kSeed, "--prefs",
                           StillStore(dir).string(), "--script", script.string()},
                          dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const engine::Image a = Load(d + "a.png"), b = Load(d + "b.png"), c = Load(d + "c.png"),
                        dd = Load(d + "d.png"), e = Load(d + "e.png"), f = Load(d + "f.png"),
                        g = Load(d + "g.png"), h = Load(d + "h.png"), i = Load(d + "i.png");
    ASSERT_EQ(a.width, kWidth);
    ASSERT_EQ(a.height, kHeight);

    // Left, then right twice, then a turn.
    const auto start = FallingCells(a, layout);
    ASSERT_GE(start.size(), 2u);
    EXPECT_EQ(FallingCells(b, layout), Shifted(start, -1));
    const auto moved = FallingCells(c, layout);
    EXPECT_EQ(moved, Shifted(start, 1));
    const auto turned = FallingCells(dd, layout);
    EXPECT_EQ(turned.size(), moved.size());
    EXPECT_NE(turned, moved);

    // The hold: slot 0 shows the block that was falling, and the first preview block falls.
    // Above the dead line, where a new block comes in.
    const int falling = DominantPicture(a, layout, 1, 20.3f, 10, 24);
    const int firstPreview = DominantPicture(a, layout, 11.2f, 19.8f, 14.0f, 22.8f);
    ASSERT_GE(falling, 0);
    ASSERT_GE(firstPreview, 0);
    ASSERT_NE(falling, firstPreview) << "the seed should give two different blocks";
    EXPECT_EQ(DominantPicture(a, layout, -3.8f, 18.2f, -1.0f, 21.0f), -1);
    EXPECT_EQ(DominantPicture(e, layout, -3.8f, 18.2f, -1.0f, 21.0f), falling);
    EXPECT_EQ(DominantPicture(e, layout, 1, 20.3f, 10, 24), firstPreview);

    // The clear: the line count and the score changed on screen, and the program says so.
    const Pixel lines = layout.Cell(12.6f, 8.0f), score = layout.Cell(12.6f, 4.8f);
    EXPECT_LT(Agreement(TextMask(a, lines, 20, 16), TextMask(f, lines, 20, 16)), 0.9);
    EXPECT_LT(Agreement(TextMask(a, score, 30, 16), TextMask(f, score, 30, 16)), 0.9);
    // The hard drop landed the block on the filled row, which went; the block sits at the
    // bottom now, and row 0 is no longer full.
    EXPECT_EQ(DominantPicture(f, layout, 1, -0.4f, 10, 1.4f), firstPreview);
    int bottomCells = 0;
    for (int x = 1; x <= 10; ++x) {
        const Rgb cell = At(f, layout.Cell(float(x), 0));
        bottomCells += std::max({cell.r, cell.g, cell.b}) > 100;
    }
    EXPECT_GT(bottomCells, 0);
    EXPECT_LT(bottomCells, 10);
    const nlohmann::json summary = Summary(run);
    ASSERT_EQ(summary["boards"].size(), 1u);
    EXPECT_EQ(summary["boards"][0]["lines"], 1);
    EXPECT_EQ(summary["boards"][0]["score"], 10);

    // The pause panel: its Resume button is there after the click and gone after Resume.
    const Pixel resume = layout.Node(gui + "/OptionMenu/Resume");
    const Rgb buttonFace = At(g, {resume.x - 60, resume.y});
    EXPECT_GT(buttonFace.b, buttonFace.r + 40);
    EXPECT_GT(Distance(At(h, {resume.x - 60, resume.y}), buttonFace), 60);
    // And the game goes on: a key moves the block again.
    EXPECT_EQ(FallingCells(i, layout), Shifted(FallingCells(h, layout), -1));
}

// Plays a game to a top-out (after one clear), taking a screenshot every 6 frames after it.
GameRun PlayToTopOut(const std::filesystem::path& dir, const std::filesystem::path& prefs,
                     const std::string& tag, int& firstShot) {
    std::vector<std::string> lines = {"40 test-fill 0 ##########", "41 key Space"};
    for (int row = 0; row < 20; ++row)
        lines.push_back("80 test-fill " + std::to_string(row) + " #########.");
    lines.push_back("81 key Space");
    firstShot = 84;
    for (int frame = firstShot; frame <= 84 + 6 * 40; frame += 6) {
        lines.push_back(std::to_string(frame) + " screenshot " + (dir / tag).string() + "-" +
                        std::to_string(frame) + ".png");
    }
    lines.push_back(std::to_string(84 + 6 * 40) + " quit");
    const auto script = WriteScript(dir, lines);
    return RunGame({"--scene", "ClassicMode", "--seed", kSeed, "--prefs", prefs.string(),
                    "--script", script.string()},
                   dir);
}

TEST(EndToEnd, GameOverPanelRevealsItsGroupsInOrderAndTheNextRunShowsTheRecords) {
    REQUIRE_TEST_DISPLAY();
    const Layout& layout = DefaultLayout();
    const auto dir = TestFolder("gameover");
    const auto prefs = StillStore(dir);
    int firstShot = 0;
    GameRun first = PlayToTopOut(dir, prefs, "one", firstShot);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const nlohmann::json summary = Summary(first);
    EXPECT_EQ(summary["boards"][0]["gameOver"], true);
    EXPECT_EQ(summary["boards"][0]["score"], 11);

    // Each group's band of the panel, in interface units about the panel's centre.
    const std::string panel = "UI Root/GameoverMenu";
    struct Band {
        const char* name;
        float y;
    };
    const Band bands[] = {{"Title", 320},
                          {"PlayedState", 140},
                          {"OldState", 30},
                          {"CurrentState", -130},
                          {"Button", -310}};
    std::map<std::string, int> appeared;
    int background = -1;
    const Pixel fillPoint = layout.UiPoint(panel, {-200, 250, 0});
    for (int frame = firstShot; frame <= firstShot + 6 * 40; frame += 6) {
        const engine::Image shot = Load(dir / ("one-" + std::to_string(frame) + ".png"));
        const Rgb fill = At(shot, fillPoint);
        const bool panelShown = Luminance(fill) < 70 && fill.b > fill.r + 15;
        if (panelShown && background < 0) background = frame;
        if (!panelShown) continue;
        for (const Band& band : bands) {
            const Pixel from = layout.UiPoint(panel, {-290, band.y + 50, 0});
            const Pixel to = layout.UiPoint(panel, {290, band.y - 50, 0});
            if (!appeared.count(band.name) && BrightPixels(shot, from, to) > 40) {
                appeared[band.name] = frame;
            }
        }
    }
    ASSERT_GT(background, 0) << "the panel never showed";
    int previous = background;
    for (const Band& band : bands) {
        ASSERT_TRUE(appeared.count(band.name)) << band.name << " never showed";
        EXPECT_GT(appeared[band.name], previous) << band.name;
        previous = appeared[band.name];
    }

    // A second game with the same store: its best-score line shows the first game's score.
    int secondShot = 0;
    GameRun second = PlayToTopOut(dir, prefs, "two", secondShot);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const std::string last = std::to_string(84 + 6 * 40) + ".png";
    const engine::Image one = Load(dir / ("one-" + last)), two = Load(dir / ("two-" + last));
    const int half = int(110 * layout.uiScale()), high = int(24 * layout.uiScale());
    auto value = [&](float y) { return layout.UiPoint(panel, {170, y, 0}); };
    const Pixel best = value(30 + 30), current = value(-130 + 30), played = value(140);
    EXPECT_GT(BestAgreement(two, best, one, current, half, high), 0.95);
    EXPECT_LT(BestAgreement(two, best, one, best, half, high), 0.8);
    EXPECT_LT(BestAgreement(two, played, one, played, half, high), 0.8);
    std::ostringstream messages;
    auto store = engine::OpenSqliteStore(prefs, messages);
    EXPECT_EQ(store->GetInt("Single-UseComplex-S3I0-Played"), 2);
    EXPECT_EQ(store->GetInt("Single-UseComplex-S3I0-Score"), 11);
    EXPECT_EQ(store->GetInt("Single-UseComplex-S3I0-Line"), 1);
}

// The turned views show the board as the straight view does: the settled cells, the landing
// cells and the falling block in their places, and every preview. The last view chosen is
// stored and is the view of the next game from its start.
// A run that ends with its match (--until-over) ends on the frame the match ended in, in the
// window as headless: the same script gives the same summary either way, frames included (the
// page's test holds the browser's run to the headless one).
TEST(EndToEnd, AWindowRunUntilOverEndsOnTheSameFrameAsAHeadlessOne) {
    REQUIRE_TEST_DISPLAY();
    const auto dir = TestFolder("until-over");
    std::vector<std::string> lines = {"30 key Left", "38 key Up", "42 key Space",
                                      "110 test-fill 0 ##########", "111 key Space"};
    for (int row = 0; row < 20; ++row)
        lines.push_back("150 test-fill " + std::to_string(row) + " #########.");
    lines.push_back("151 key Space");
    lines.push_back("600 quit");
    const auto script = WriteScript(dir, lines);
    const std::vector<std::string> common = {"--scene",      "ClassicMode", "--seed",       kSeed,
                                             "--until-over", "--script",    script.string()};
    std::vector<std::string> headlessArgs = common;
    headlessArgs.push_back("--headless");
    std::vector<std::string> windowArgs = common;
    windowArgs.insert(windowArgs.end(), {"--prefs", (dir / "prefs.sqlite").string()});
    const GameRun headless = RunGame(headlessArgs, dir);
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    const nlohmann::json expected = nlohmann::json::parse(headless.out);
    const GameRun window = RunGame(windowArgs, dir);
    ASSERT_EQ(window.exitCode, 0) << window.err;
    const nlohmann::json shown = nlohmann::json::parse(window.out);
    EXPECT_TRUE(expected["over"].get<bool>());
    EXPECT_LT(expected["frames"].get<int>(), 600);
    EXPECT_EQ(shown, expected);
}

TEST(EndToEnd, EveryBoardViewShowsEveryCellAndPreview) {
    REQUIRE_TEST_DISPLAY();
    const Layout& straight = DefaultLayout();
    const Layout left(kWidth, kHeight, -1), right(kWidth, kHeight, 1);
    const auto dir = TestFolder("views");
    const std::string d = dir.string() + "/";
    const std::string views = "UI Root/InGameGUIControl/ViewButtons/";
    const std::vector<std::string> fill = {
        "10 test-fill 0 #########.",
        "10 test-fill 1 .####..###",
        "10 test-fill 2 ...#...##.",
    };
    std::vector<std::string> lines = fill;
    lines.insert(lines.end(), {
                                  "90 screenshot " + d + "straight.png",
                                  "91 key Escape",
                                  Click(110, straight.Node(views + "Button-view-left")),
                                  "115 key Escape",
                                  "135 screenshot " + d + "left.png",
                                  "136 key Escape",
                                  Click(155, straight.Node(views + "Button-view-right")),
                                  "160 key Escape",
                                  "180 screenshot " + d + "right.png",
                                  "180 quit",
                              });
    const auto prefs = StillStore(dir);
    GameRun run = RunGame({"--scene", "ClassicMode", "--seed", kSeed, "--prefs", prefs.string(),
                           "--script", WriteScript(dir, lines).string()},
                          dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const engine::Image home = Load(d + "straight.png");
    const std::set<std::pair<int, int>> shown = ShownCells(home, straight);
    // Straight on, once the start message has faded: the settled cells, and cells above them
    // (landing) and at the top (falling).
    const std::set<std::pair<int, int>> settled = {
        {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0},  {7, 0}, {8, 0}, {9, 0}, {2, 1},
        {3, 1}, {4, 1}, {5, 1}, {8, 1}, {9, 1}, {10, 1}, {4, 2}, {8, 2}, {9, 2}};
    for (const auto& cell : settled)
        EXPECT_TRUE(shown.count(cell)) << "settled cell " << cell.first << ", " << cell.second;
    auto count = [&](auto&& which) { return std::count_if(shown.begin(), shown.end(), which); };
    EXPECT_GE(count([&](const auto& c) { return c.second <= 8 && !settled.count(c); }), 2)
        << "no landing cells on the settled ones";
    EXPECT_GE(count([](const auto& c) { return c.second >= 20; }), 2) << "no falling block";
    const std::vector<int> previews = PreviewPictures(home, straight);
    for (int picture : previews)
        EXPECT_GE(picture, 0);

    struct Shot {
        const char* name;
        const Layout& layout;
    };
    for (const Shot& shot : {Shot{"left.png", left}, Shot{"right.png", right}}) {
        const engine::Image turned = Load(d + shot.name);
        EXPECT_EQ(ShownCells(turned, shot.layout), shown) << shot.name;
        EXPECT_EQ(PreviewPictures(turned, shot.layout), previews) << shot.name;
    }

    // The next game starts in the right view, the last one chosen, and shows the same board.
    std::vector<std::string> next = fill;
    next.insert(next.end(), {"90 screenshot " + d + "next.png", "90 quit"});
    GameRun second = RunGame({"--scene", "ClassicMode", "--seed", kSeed, "--prefs", prefs.string(),
                              "--script", WriteScript(dir, next).string()},
                             dir);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    std::ostringstream messages;
    EXPECT_EQ(engine::OpenSqliteStore(prefs, messages)->GetInt("CurrentView-S"), 1);
    const engine::Image nextShot = Load(d + "next.png");
    EXPECT_EQ(ShownCells(nextShot, right), shown);
    EXPECT_EQ(PreviewPictures(nextShot, right), previews);
}

TEST(EndToEnd, AResizedWindowKeepsTheBoardInViewAndTheInputWorking) {
    REQUIRE_TEST_DISPLAY();
    const Layout narrow(420, 900);
    const auto dir = TestFolder("resize");
    const std::string d = dir.string() + "/";
    const auto script = WriteScript(
        dir, {
                 "36 resize 420 900",
                 "45 screenshot " + d + "a.png",
                 "46 key Left",
                 "50 screenshot " + d + "b.png",
                 Click(51, narrow.Node("UI Root/InGameGUIControl/ControlKeys/Simple/Button-right")),
                 "55 screenshot " + d + "c.png",
                 "56 click 3 3",
                 "60 screenshot " + d + "d.png",
                 "60 quit",
             });
    GameRun run = RunGame({"--scene", "ClassicMode", "--seed", kSeed, "--prefs",
                           StillStore(dir).string(), "--script", script.string()},
                          dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const engine::Image a = Load(d + "a.png"), b = Load(d + "b.png"), c = Load(d + "c.png"),
                        dd = Load(d + "d.png");
    ASSERT_EQ(a.width, 420);
    ASSERT_EQ(a.height, 900);
    const auto start = FallingCells(a, narrow);
    ASSERT_GE(start.size(), 2u);
    EXPECT_EQ(FallingCells(b, narrow), Shifted(start, -1));
    EXPECT_EQ(FallingCells(c, narrow), start);   // the on-screen right button
    EXPECT_EQ(FallingCells(dd, narrow), start);  // a click on nothing
    // The board's bottom corners are on the picture and drawn (the board's grid is there).
    for (Pixel corner : {narrow.Cell(1, 0), narrow.Cell(10, 0), narrow.Cell(1, 24)}) {
        EXPECT_GE(corner.x, 0);
        EXPECT_LT(corner.x, 420);
        EXPECT_GE(corner.y, 0);
        EXPECT_LT(corner.y, 900);
    }
}

}  // namespace

// --- a game pad: SDL's virtual pad, through SDL's real controller path ---

// Whether the pause panel is up: its Resume button's blue face.
bool PausePanelUp(const engine::Image& image, const Layout& layout) {
    const Pixel resume = layout.Node("UI Root/InGameGUIControl/OptionMenu/Resume");
    const Rgb face = At(image, {resume.x - 60, resume.y});
    return face.b > face.r + 40;
}

TEST(EndToEnd, APadMovesTurnsAndHoldsTheBlockPausesWithStartAndUnpluggedPausesTheGame) {
    REQUIRE_TEST_DISPLAY();
    const Layout& layout = DefaultLayout();
    const auto dir = TestFolder("pad-play");
    const std::string d = dir.string() + "/";
    // The first block comes in frame 31.
    const auto script = WriteScript(dir, {
                                             "20 pad attach",
                                             "40 screenshot " + d + "a.png",
                                             "41 pad press Left",  // the D-pad
                                             "45 screenshot " + d + "b.png",
                                             "46 pad axis LEFTX 32767",  // the stick, twice
                                             "47 pad axis LEFTX 0",
                                             "48 pad axis LEFTX 30000",
                                             "49 pad axis LEFTX 2000",
                                             "50 screenshot " + d + "c.png",
                                             "51 pad press A",
                                             "55 screenshot " + d + "d.png",
                                             "56 pad press LB",
                                             "60 screenshot " + d + "e.png",
                                             "61 pad press Start",
                                             "75 screenshot " + d + "f.png",
                                             "76 pad press Start",
                                             "90 screenshot " + d + "g.png",
                                             "91 pad press Left",
                                             "95 screenshot " + d + "h.png",
                                             "96 pad detach",
                                             "110 screenshot " + d + "i.png",
                                             "110 quit",
                                         });
    GameRun run = RunGame({"--scene", "ClassicMode", "--seed", "3", "--prefs",
                           StillStore(dir).string(), "--script", script.string()},
                          dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const engine::Image a = Load(d + "a.png"), b = Load(d + "b.png"), c = Load(d + "c.png"),
                        dd = Load(d + "d.png"), e = Load(d + "e.png"), f = Load(d + "f.png"),
                        g = Load(d + "g.png"), h = Load(d + "h.png"), i = Load(d + "i.png");

    // Left with the D-pad, right twice with the stick, then A turns it.
    const auto start = FallingCells(a, layout);
    ASSERT_EQ(start.size(), 3u);
    EXPECT_EQ(FallingCells(b, layout), Shifted(start, -1));
    const auto moved = FallingCells(c, layout);
    EXPECT_EQ(moved, Shifted(start, 1));
    const auto turned = FallingCells(dd, layout);
    EXPECT_EQ(turned.size(), moved.size());
    EXPECT_NE(turned, moved);

    // LB holds it in the first slot.
    const int falling = DominantPicture(a, layout, 1, 20.3f, 10, 24);
    ASSERT_GE(falling, 0);
    EXPECT_EQ(DominantPicture(dd, layout, -3.8f, 18.2f, -1.0f, 21.0f), -1);
    EXPECT_EQ(DominantPicture(e, layout, -3.8f, 18.2f, -1.0f, 21.0f), falling);

    // Start pauses and resumes; the game goes on.
    EXPECT_FALSE(PausePanelUp(e, layout));
    EXPECT_TRUE(PausePanelUp(f, layout));
    EXPECT_FALSE(PausePanelUp(g, layout));
    EXPECT_EQ(FallingCells(h, layout), Shifted(FallingCells(g, layout), -1));

    // Unplugged, the pad pauses the game.
    EXPECT_TRUE(PausePanelUp(i, layout));
    const nlohmann::json summary = Summary(run);
    EXPECT_EQ(summary["boards"][0]["paused"], true);
}

TEST(EndToEnd, APadPlaysABlockIntoPlaceWithSDLsMappingOrThePlayersOwn) {
    REQUIRE_TEST_DISPLAY();
    const auto dir = TestFolder("pad-place");
    // The first block, three cells across, comes in frame 31: two steps right, a turn, a step
    // down, a drop.
    const auto script = WriteScript(
        dir, {"20 pad attach", "40 pad press Right", "41 pad press Right", "42 pad press A",
              "43 pad down Down", "44 pad up Down", "45 pad press Y", "75 quit"});
    // The player's mapping of the script's pad has the D-pad's left and right the other way
    // round.
    const std::filesystem::path config = dir / "config";
    std::filesystem::create_directories(config / "tessilo");
    std::ofstream(config / "tessilo" / "gamecontrollerdb.txt")
        << "# the player's own\n"
        << platform::VirtualPad().guid()
        << ",Swapped pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftshoulder:b9,"
           "rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b14,dpright:b13,leftx:a0,lefty:a1,"
           "platform:Linux,\n";
    struct Case {
        std::filesystem::path configHome;
        const char* bottom;  // the three bottom rows
    };
    const Case cases[] = {
        {dir / "no-config", "......#..."},
        {config, "..#......."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configHome);
        const engine_test::ScopedEnvironment home("XDG_CONFIG_HOME", c.configHome.c_str());
        GameRun run = RunGame({"--scene", "ClassicMode", "--seed", "3", "--prefs",
                               (dir / "prefs.sqlite").string(), "--script", script.string()},
                              dir);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json rows = Summary(run)["boards"][0]["rows"];
        ASSERT_EQ(rows.size(), 25u);
        EXPECT_EQ(rows[21], "..........");
        for (int row = 22; row < 25; ++row)
            EXPECT_EQ(rows[row], c.bottom) << row;
    }
}
