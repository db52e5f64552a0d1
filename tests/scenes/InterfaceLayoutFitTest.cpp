/*
 * Checks on many screen shapes that the interface layout keeps its parts on screen, clear of one
 * another and big enough to touch. The scene tests build a game at a given pixel size and ratio,
 * step it so that the layout can act, then read the resulting boxes through LayoutOf. Problems
 * judges those boxes by its own rules, apart from screen_fit::Faults, which the last test feeds
 * with hand-made parts. Another test turns a running game on its side and back and compares it
 * with one that was never turned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Node.h"
#include "scenes/InterfaceLayout.h"
#include "scenes/ScreenFit.h"
#include "scenes/support/ClassicSceneFixture.h"
#include "scenes/support/GameSceneFixture.h"
#include "settings/GameDetailConfig.h"
#include "support/ScreenShapes.h"
#include "ui/InGameGUIControl.h"
#include "ui/MenuEffect.h"

namespace {

using scenes_test::ClassicScene;
using scenes_test::ClassicSceneOptions;
using scenes_test::GameScene;
using scenes_test::GameSceneOptions;
using screen_fit::Box;
using screen_fit::Part;

using Shape = test_support::ScreenShape;

InterfaceLayout& LayoutOf(scenes_test::HeadlessScene& scene) {
    return *scene.Get<InterfaceLayout>("/UI Root");
}

// rfind with position 0 can match only at the start, so this is a prefix test: "player" fits
// "player/next" but not "touch/player".
bool Named(const Part& part, const char* prefix) {
    return part.name.rfind(prefix, 0) == 0;
}

// What a player would see go wrong, found from the parts on their own: a touch target over a
// board, its previews, holds or counters; two touch targets on one another; one board view's
// parts over the other's; anything off the screen; a touch target under a finger's size.
std::vector<std::string> Problems(const std::vector<Part>& parts, const Shape& shape) {
    std::vector<std::string> problems;
    const Box screen{0, 0, float(shape.width), float(shape.height)};
    // The minimum is scaled by the pixel ratio because the boxes are in pixels; half a pixel is
    // let off for rounding. At ratio 3 a target must measure at least three times minimumTarget,
    // less 0.5.
    const float finger = screen_fit::minimumTarget * shape.ratio - 0.5f;
    for (const Part& p : parts) {
        // Two points' slack, as the layout's own check.
        if (!screen.Holds(p.box, 2 * shape.ratio))
            problems.push_back(p.name + " is off the screen");
        if (p.touch && (p.box.width() < finger || p.box.height() < finger))
            problems.push_back(p.name + " is smaller than a finger");
        for (const Part& q : parts) {
            // Comparing addresses works as comparing indexes, since the parts lie in one vector.
            // It skips a part against itself and takes each pair once, so an overlap is reported
            // once, with the earlier part named first.
            if (&p >= &q || !p.box.Overlaps(q.box, 1)) continue;
            const bool touches = p.touch || q.touch;
            // True when just one of the two belongs to the player's view and both are needed.
            // "player/board" and "player/next" may therefore touch, while "player/board" and
            // "opponent/board" may not.
            const bool views = Named(p, "player") != Named(q, "player") && p.needed && q.needed;
            if ((touches && (p.needed || q.needed)) || (p.touch && q.touch) || views)
                problems.push_back(p.name + " and " + q.name + " overlap");
        }
    }
    return problems;
}

// The box around all parts named "player/", so columns beside the grid count as well as the grid
// itself.
Box PlayerBoard(const std::vector<Part>& parts) {
    Box board;
    for (const Part& p : parts) {
        if (Named(p, "player/")) board = board.United(p.box);
    }
    return board;
}

TEST(InterfaceLayoutFit, EveryPhoneAndTabletEitherWayShowsEverythingUncoveredAndAFingerWide) {
    for (const Shape& shape : test_support::PhonesAndTabletsBothWays()) {
        for (const char* sceneName : {"ClassicMode", "AIBattleMode"}) {
            for (const bool simple : {true, false}) {
                SCOPED_TRACE(shape.name + ", " + sceneName + (simple ? ", simple" : ", complex"));
                GameSceneOptions options;
                options.scene = sceneName;
                options.width = shape.width;
                options.height = shape.height;
                // The lambda holds shape and simple by reference; both outlive the scene, which
                // ends with each pass of the innermost loop.
                options.prepareEngine = [&](engine::Engine& e) {
                    e.screen().pixelRatio = shape.ratio;
                    GameDetailConfig::share(e).SetUseSimpleControl(simple);
                };
                GameScene scene(options);
                scene.StepSeconds(1);
                const std::vector<Part> parts = LayoutOf(scene).Parts();
                // Comparing with an empty list, rather than asking for empty(), makes a failure
                // print every problem found.
                EXPECT_EQ(Problems(parts, shape), std::vector<std::string>{});
                // Guards against a hollow pass: a layout that reported no touch parts would give
                // Problems nothing to object to.
                EXPECT_GE(std::count_if(parts.begin(), parts.end(),
                                        [](const Part& p) { return p.touch; }),
                          simple ? 5 : 7)
                    << "the pause button and the control keys";
                if (shape.width > shape.height) {
                    // On its side: the board has the height, the controls stand beside it.
                    const Box board = PlayerBoard(parts);
                    EXPECT_GT(board.height(), 0.9f * float(shape.height));
                    for (const Part& p : parts) {
                        if (p.touch) {
                            // A target must lie wholly left or wholly right of the player's parts.
                            // Sharing an edge is allowed, but standing above or below them within
                            // their width is not.
                            EXPECT_TRUE(p.box.x1 <= board.x0 || p.box.x0 >= board.x1) << p.name;
                        }
                    }
                }
            }
        }
    }
}

TEST(InterfaceLayoutFit, ThePausePanelAndTheResultsFitTheScreenWithFingerSizedButtons) {
    for (const Shape& shape : test_support::PhonesAndTabletsBothWays()) {
        SCOPED_TRACE(shape.name);
        ClassicSceneOptions options;
        options.width = shape.width;
        options.height = shape.height;
        ClassicScene scene(options);
        scene.engine().screen().pixelRatio = shape.ratio;
        // StepUntilBlock answers -1 when no block came within its limit, so a positive count means
        // that play has begun before the panel is opened.
        ASSERT_GT(scene.StepUntilBlock(), 0);
        InGameGUIControl* gui = scene.Get<InGameGUIControl>("/UI Root/InGameGUIControl");
        gui->OnClickOptionKey();
        scene.StepSeconds(1);
        std::vector<Part> buttons;
        for (const Part& p : LayoutOf(scene).Parts(true)) {
            if (Named(p, "button/")) buttons.push_back(p);
        }
        // The count must be exact, or the loop over the buttons below could pass with one missing.
        ASSERT_EQ(buttons.size(), 2u) << "Resume and Main Menu";
        const Box screen{0, 0, float(shape.width), float(shape.height)};
        EXPECT_TRUE(
            screen.Holds(screen_fit::ScreenBoxOf(*gui->optionMenu->node().Find("Background"),
                                                 scene.interfaceCamera()),
                         1));
        for (const Part& b : buttons) {
            EXPECT_TRUE(screen.Holds(b.box, 1)) << b.name;
            EXPECT_GE(b.box.height(), screen_fit::minimumTarget * shape.ratio - 0.5f) << b.name;
        }
        // The results: the game-over panel fits too.
        gui->OnClickBackFromOptionMenu();
        scene.StepSeconds(1);
        engine::Node* over = scene.Node("/UI Root/GameoverMenu");
        // The panel is switched on directly instead of playing a game to its end; the step after
        // it gives the scene a frame with the panel active before it is measured.
        over->SetActive(true);
        scene.Step();
        EXPECT_TRUE(screen.Holds(
            screen_fit::ScreenBoxOf(*over->Find("Background"), scene.interfaceCamera()), 1));
    }
}

// Where the tables hold, their layout stays: the fitted one comes only where they fail, and a
// screen turned back returns to the tables' layout as a new game there has it.
TEST(InterfaceLayoutFit, TheTablesLayoutStaysWhereItHoldsAndComesBackWhenTurnedBack) {
    const Shape held[] = {{"desktop window", 540, 720, 1},
                          {"headless", 720, 960, 1},
                          {"phone", 1170, 2532, 3},
                          {"small phone", 720, 1280, 2},
                          {"tablet", 1536, 2048, 2}};
    for (const Shape& shape : held) {
        SCOPED_TRACE(shape.name);
        for (const char* sceneName : {"ClassicMode", "AIBattleMode"}) {
            GameSceneOptions options;
            options.scene = sceneName;
            options.width = shape.width;
            options.height = shape.height;
            options.prepareEngine = [&](engine::Engine& e) { e.screen().pixelRatio = shape.ratio; };
            // This game is never turned. It serves as the reference for the boxes and for the
            // screen that the other game is given back.
            GameScene fresh(options);
            fresh.StepSeconds(1);
            EXPECT_FALSE(LayoutOf(fresh).isFitted()) << sceneName;

            // The same game turned on its side and back.
            GameScene turned(options);
            turned.StepSeconds(1);
            // Width and height trade places while the ratio stays: the 1170 by 2532 phone becomes
            // 2532 by 1170, still at 3.
            turned.engine().screen() =
                Shape{shape.name, shape.height, shape.width, shape.ratio}.screen();
            turned.StepSeconds(0.5);
            // Without this the comparison below would prove little, as a layout that ignored the
            // turn would also match at the end.
            EXPECT_TRUE(LayoutOf(turned).isFitted()) << sceneName;
            turned.engine().screen() = fresh.engine().screen();
            turned.StepSeconds(0.5);
            EXPECT_FALSE(LayoutOf(turned).isFitted()) << sceneName;
            const std::vector<Part> a = LayoutOf(fresh).Parts(), b = LayoutOf(turned).Parts();
            // Has to stop the test on a mismatch, because the loop indexes b by the size of a.
            // Parts are paired by position, so their order must agree too.
            ASSERT_EQ(a.size(), b.size()) << sceneName;
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].name, b[i].name);
                EXPECT_NEAR(a[i].box.x0, b[i].box.x0, 1) << a[i].name;
                EXPECT_NEAR(a[i].box.y0, b[i].box.y0, 1) << a[i].name;
                EXPECT_NEAR(a[i].box.x1, b[i].box.x1, 1) << a[i].name;
                EXPECT_NEAR(a[i].box.y1, b[i].box.y1, 1) << a[i].name;
            }
        }
    }
}

// Each row gives parts as name, box (x0, y0, x1, y1), needed, touch, and then the exact messages
// expected.
TEST(InterfaceLayoutFit, FaultsNameWhatCoversWhat) {
    const Box screen{0, 0, 100, 100};
    struct Case {
        const char* what;
        std::vector<Part> parts;
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {"apart",
         {{"player/board", {0, 0, 50, 50}, true, false},
          {"touch/left", {60, 0, 90, 30}, false, true}},
         {}},
        {"a key over the board",
         {{"player/board", {0, 0, 50, 50}, true, false},
          {"touch/left", {40, 0, 70, 30}, false, true}},
         {"player/board and touch/left overlap"}},
        {"a board's own columns beside it",
         {{"player/board", {0, 0, 50, 50}, true, false},
          {"player/next", {48, 0, 60, 50}, true, false}},
         {}},
        {"the other board over it",
         {{"player/board", {0, 0, 50, 50}, true, false},
          {"opponent/board", {40, 0, 60, 50}, true, false}},
         {"player/board and opponent/board overlap"}},
        {"keys on each other",
         {{"touch/left", {0, 0, 30, 30}, false, true},
          {"touch/right", {20, 0, 50, 30}, false, true}},
         {"touch/left and touch/right overlap"}},
        {"off the screen",
         {{"touch/option", {90, 90, 120, 120}, false, true}},
         {"touch/option leaves the screen"}},
        {"within the slack", {{"touch/option", {0, 0, 101, 100}, false, true}}, {}},
    };
    for (const Case& c : cases) {
        // The slack is 2, so the box ending at 101 on a screen of 100 passes, while the one ending
        // at 120 is reported. The lists are compared whole, so an extra message fails as surely as
        // a missing one.
        EXPECT_EQ(screen_fit::Faults(c.parts, screen, 2), c.faults) << c.what;
    }
}

}  // namespace
