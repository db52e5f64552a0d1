/*
 * Checks that the main menu's title and buttons stay usable on phones and tablets, upright and on
 * their side. A scene is built for one screen shape, settled, moved to a panel through the menu's
 * own handlers and settled again. The InterfaceLayout on "/UI Root" then gives its parts as named
 * boxes, which are compared with the screen in pixels. The last test covers the other side: what
 * the fitting must leave in place, and that a fitted screen has faults once the fitting is undone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "scenes/InterfaceLayout.h"
#include "scenes/ScreenFit.h"
#include "support/MainMenuFixture.h"
#include "support/ScreenShapes.h"
#include "ui/InterfaceRoot.h"
#include "ui/MainMenuGUI.h"

namespace {

using main_menu_test::MainMenuScene;
using screen_fit::Box;
using screen_fit::Part;

using Shape = test_support::ScreenShape;

// The result is dereferenced unchecked, so "/UI Root" must exist and carry the layout. The
// reference must not outlive the scene.
InterfaceLayout& LayoutOf(MainMenuScene& scene) {
    return *scene.engine().Find("/UI Root")->GetComponent<InterfaceLayout>();
}

// The panel that shows: its buttons on the screen, clear of the title and of each other, and a
// finger wide and high; the title on the screen.
std::vector<std::string> Problems(MainMenuScene& scene, const Shape& shape, const char* panel) {
    std::vector<std::string> problems;
    const Box screen{0, 0, float(shape.width), float(shape.height)};
    // Two points in pixels: 4 at ratio 2, 6 at ratio 3.
    const float slack = 2 * shape.ratio;
    // The minimum is in points, so it grows with the ratio; a button up to half a pixel short
    // still passes.
    const float finger = screen_fit::minimumTarget * shape.ratio - 0.5f;
    // Stays as constructed when no part is called "title"; the title checks below are skipped for
    // an empty box.
    Box title;
    std::vector<Part> buttons;
    for (const Part& p : LayoutOf(scene).Parts(true)) {
        if (p.name == "title") title = p.box;
        // rfind from position 0 is a starts-with test. For "MainMenu" it takes
        // "button/MainMenu/ClassicMode" and leaves the other panels' buttons out.
        if (p.name.rfind(std::string("button/") + panel + "/", 0) == 0) buttons.push_back(p);
    }
    // Without this an unopened or misspelt panel would pass, since the loop below would have
    // nothing to check.
    if (buttons.empty()) problems.push_back(std::string("no button of ") + panel);
    if (!title.empty() && !screen.Holds(title, slack)) problems.push_back("the title is cut");
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Part& b = buttons[i];
        if (!screen.Holds(b.box, slack)) problems.push_back(b.name + " is cut");
        if (!title.empty() && b.box.Overlaps(title, slack))
            problems.push_back(b.name + " is on the title");
        if (b.box.width() < finger || b.box.height() < finger)
            problems.push_back(b.name + " is smaller than a finger");
        // Starting at i + 1 reports a pair once and never compares a button with itself.
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            if (b.box.Overlaps(buttons[j].box, 1))
                problems.push_back(b.name + " and " + buttons[j].name + " overlap");
        }
    }
    return problems;
}

TEST(MainMenuFit, EveryPanelFitsEveryPhoneAndTabletEitherWayWithFingerSizedButtons) {
    struct Panel {
        const char* name;
        std::function<void(MainMenuGUI&)> open;
    };
    const Panel panels[] = {
        {"MainMenu", [](MainMenuGUI&) {}},
        {"BattleMenu", [](MainMenuGUI& gui) { gui.OnClickBattleMode(); }},
        {"OptionMenu", [](MainMenuGUI& gui) { gui.OnClickGameOptions(); }},
        {"ReplaysMenu", [](MainMenuGUI& gui) { gui.OnClickReplays(); }},
        {"LanguageMenu",
         [](MainMenuGUI& gui) {
             // Two panel changes in a row with no Settle between them; the scene settles after
             // both.
             gui.OnClickGameOptions();
             gui.OnClickLanguageMenu();
         }},
        {"QuitMenu", [](MainMenuGUI& gui) { gui.LoadQuitMenu(); }},
    };
    for (const Shape& shape : test_support::PhonesAndTabletsBothWays()) {
        for (const Panel& panel : panels) {
            SCOPED_TRACE(shape.name + ", " + panel.name);
            // A new scene for each pair of shape and panel, 12 x 6 in all, so no panel inherits
            // the state of the one before.
            MainMenuScene scene(1, shape.screen());
            scene.Settle();
            // The layout's own verdict comes first, while the menu still stands on its starting
            // panel.
            EXPECT_EQ(LayoutOf(scene).Faults(), std::vector<std::string>{});
            panel.open(scene.gui());
            scene.Settle();
            scene.Settle();
            // Comparing with an empty list, not just asking for emptiness, makes a failure print
            // the problems by name.
            EXPECT_EQ(Problems(scene, shape, panel.name), std::vector<std::string>{});
        }
    }
}

// The keys and pad panel has the whole screen: on every screen all of it shows.
TEST(MainMenuFit, TheControlsPanelShowsWholeOnEveryScreen) {
    for (const Shape& shape : test_support::PhonesAndTabletsBothWays()) {
        SCOPED_TRACE(shape.name);
        MainMenuScene scene(1, shape.screen());
        scene.Settle();
        scene.gui().OnClickGameOptions();
        scene.Settle();
        scene.gui().OnClickControlsMenu();
        scene.Settle();
        scene.Settle();
        const Box screen{0, 0, float(shape.width), float(shape.height)};
        int buttons = 0;
        for (const Part& p : LayoutOf(scene).Parts(true)) {
            if (p.name.rfind("button/ControlsMenu/", 0) != 0) continue;
            ++buttons;
            EXPECT_TRUE(screen.Holds(p.box, 2 * shape.ratio)) << p.name;
        }
        // The checks above run per button found, so a panel that never opened would pass without
        // this count.
        EXPECT_GT(buttons, 20);
    }
}

// Where the menu's title and main panel fit, they and the table's reference width stay as they
// are; on a phone only the keys and pad panel, wider than the screen, is fitted.
TEST(MainMenuFit, WhereTheTitleAndTheMainPanelFitTheyStay) {
    struct Case {
        Shape shape;
        bool fitted;
    };
    const Case cases[] = {{{"desktop window", 540, 720, 1}, false},
                          {{"headless", 720, 960, 1}, false},
                          {{"phone", 1170, 2532, 3}, true},
                          {{"small phone", 720, 1280, 2}, true}};
    for (const Case& c : cases) {
        const Shape& shape = c.shape;
        SCOPED_TRACE(shape.name);
        MainMenuScene scene(1, shape.screen());
        scene.Settle();
        InterfaceLayout& layout = LayoutOf(scene);
        EXPECT_EQ(layout.isFitted(), c.fitted);
        // Holds for the fitted phones as well: the fitting must not change the width the whole
        // menu is scaled by.
        EXPECT_FLOAT_EQ(scene.gui().root->referenceWidth, layout.tableReferenceWidth());
        EXPECT_FLOAT_EQ(scene.node("UI Root/MainMenu").localPosition.y, -40);
        EXPECT_FLOAT_EQ(scene.node("UI Root/BattleMenu").localPosition.y, -40);
        EXPECT_FLOAT_EQ(scene.node("UI Root/TitleBar").localPosition.y, 500);
        // Has to come last, as the checks above read the fitted state.
        layout.Unfit();
        // Ties the flag to a real need: the two phones must show at least one fault without the
        // fitting, the other two screens none.
        EXPECT_EQ(layout.Faults().empty(), !c.fitted);
    }
}

}  // namespace
