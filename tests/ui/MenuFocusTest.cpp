// The main menu's panels driven by keys and the pad alone, as a player without a mouse would:
// the focus, its ring, the ways back and the back key's rules for each key set.
#include "ui/MenuFocus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/DeviceCallManager.h"
#include "engine/Camera.h"
#include "input/ControlSettings.h"
#include "net/GameNetworkControl.h"
#include "net/NetworkUIModule.h"
#include "scenes/ScreenButton.h"
#include "support/MainMenuFixture.h"

namespace {

using engine::Key;
using Panels = std::vector<std::string>;

class KeyedMenu : public main_menu_test::MainMenuScene {
public:
    KeyedMenu() : MainMenuScene(0) { Settle(); }

    MenuFocus& focus() { return *node("/UI Root").GetComponent<MenuFocus>(); }
    // The focused button as "Panel/Button".
    std::string Focused() {
        engine::Node* button = focus().focused();
        return button ? button->parent()->name() + "/" + button->name() : "";
    }
    void Press(Key key) {
        engine().inputQueue().PressKey(key);
        engine().Step();
    }
    void Press(Key key, int times) {
        for (int i = 0; i < times; ++i)
            Press(key);
    }
    // A key pressed while another is held.
    void Chord(Key held, Key key) {
        engine().inputQueue().KeyDown(held);
        engine().Step();
        Press(key);
        engine().inputQueue().KeyUp(held);
        engine().Step();
    }
    // Presses, then lets the panels' animations end.
    void PressAndSettle(Key key) {
        Press(key);
        Settle();
    }
    engine::Vec2 PixelOf(const std::string& path) {
        const auto* camera = node("/UICamera").GetComponent<engine::Camera>();
        const engine::Vec3 p = camera->WorldToScreenPoint(node(path).worldPosition());
        return {p.x, p.y};
    }
};

TEST(MenuFocus, KeysAloneWalkFromTheMainPanelThroughOptionsAndLanguageAndBack) {
    KeyedMenu menu;
    // Nothing shows until a key is used; the first button is the one in focus.
    EXPECT_EQ(menu.Focused(), "MainMenu/ClassicMode");
    EXPECT_FALSE(menu.focus().isFocusShown());
    EXPECT_FALSE(menu.focus().ring()->activeSelf());

    // The first press only shows where the focus is.
    menu.Press(Key::Down);
    EXPECT_TRUE(menu.focus().isFocusShown());
    EXPECT_EQ(menu.Focused(), "MainMenu/ClassicMode");
    ASSERT_TRUE(menu.focus().ring()->activeSelf());
    EXPECT_EQ(menu.focus().ring()->worldPosition(),
              menu.node("UI Root/MainMenu/ClassicMode").worldPosition());
    // Wider and taller than the button it surrounds.
    EXPECT_GT(menu.focus().ring()->sprite->size.x, main_menu::buttonSize.x);
    EXPECT_GT(menu.focus().ring()->sprite->size.y, main_menu::buttonSize.y);

    menu.Press(Key::Down, 3);
    EXPECT_EQ(menu.Focused(), "MainMenu/GameOptions");
    menu.PressAndSettle(Key::Return);
    EXPECT_EQ(menu.ShownPanels(), Panels{"OptionMenu"});
    // A panel that pops up starts on its first button, and the focus stays in view.
    EXPECT_EQ(menu.Focused(), "OptionMenu/BlockType");
    EXPECT_TRUE(menu.focus().isFocusShown());
    EXPECT_EQ(menu.focus().ring()->worldPosition(),
              menu.node("UI Root/OptionMenu/BlockType").worldPosition());

    // Without a mouse the control scheme row is there too, and the controls panel's.
    menu.Press(Key::Down, 6);
    EXPECT_EQ(menu.Focused(), "OptionMenu/Language");
    menu.PressAndSettle(Key::Return);
    EXPECT_EQ(menu.ShownPanels(), Panels{"LanguageMenu"});
    EXPECT_EQ(menu.Focused(), "LanguageMenu/English");
    menu.Press(Key::Down);
    menu.PressAndSettle(Key::Return);
    EXPECT_EQ(menu.ShownPanels(), Panels{"OptionMenu"});
    EXPECT_EQ(DeviceCallManager::share(menu.engine()).language,
              DeviceCallManager::chineseTraditional);
    EXPECT_EQ(menu.Focused(), "OptionMenu/BlockType");

    // Up from the first wraps to the last: the panel's Back.
    menu.Press(Key::Up);
    EXPECT_EQ(menu.Focused(), "OptionMenu/Back");
    menu.PressAndSettle(Key::Space);
    EXPECT_EQ(menu.ShownPanels(), Panels{"MainMenu"});
    EXPECT_EQ(menu.Focused(), "MainMenu/ClassicMode");
}

TEST(MenuFocus, ThePadStartsABattleAndItsBButtonGoesBack) {
    KeyedMenu menu;
    menu.Press(Key::PadDown);  // shows the focus
    menu.Press(Key::PadDown);
    EXPECT_EQ(menu.Focused(), "MainMenu/BattleMode");
    menu.PressAndSettle(Key::PadA);
    EXPECT_EQ(menu.ShownPanels(), Panels{"BattleMenu"});
    EXPECT_EQ(menu.Focused(), "BattleMenu/AILevel");
    // A press of the focused level button changes the level, as a click would.
    menu.Press(Key::PadA);
    EXPECT_EQ(menu.engine().store().GetInt("AILevel"), 1);
    menu.PressAndSettle(Key::PadB);
    EXPECT_EQ(menu.ShownPanels(), Panels{"MainMenu"});

    menu.Press(Key::PadRight);
    menu.PressAndSettle(Key::PadA);
    menu.Press(Key::PadDown, 3);
    EXPECT_EQ(menu.Focused(), "BattleMenu/Start");
    menu.Press(Key::PadA);
    menu.engine().Step();
    EXPECT_EQ(menu.loaded, std::vector<std::string>{"AIBattleMode"});
}

TEST(MenuFocus, TabGoesOnShiftTabBackAndAltReturnPressesNothing) {
    KeyedMenu menu;
    menu.gui().LoadQuitMenu();
    menu.Settle();
    EXPECT_EQ(menu.Focused(), "QuitMenu/Stay");
    menu.Press(Key::Tab);  // shows the focus
    menu.Press(Key::Tab);
    EXPECT_EQ(menu.Focused(), "QuitMenu/Quit");
    menu.Chord(Key::LeftShift, Key::Tab);
    EXPECT_EQ(menu.Focused(), "QuitMenu/Stay");
    menu.Press(Key::Down);
    // Alt+Return is the full-screen key: the focused Quit is not pressed.
    menu.Chord(Key::RightAlt, Key::Return);
    EXPECT_FALSE(menu.engine().quitRequested());
    EXPECT_EQ(menu.ShownPanels(), Panels{"QuitMenu"});
    menu.Press(Key::Return);
    EXPECT_TRUE(menu.engine().quitRequested());
}

TEST(MenuFocus, TheQuitEntryShowsWithAMouseAndOpensTheQuitPanel) {
    KeyedMenu menu;
    engine::Node& quit = menu.node("UI Root/MainMenu/QuitGame");
    EXPECT_FALSE(quit.activeSelf());  // a phone leaves the quit panel to its back key
    menu.engine().inputQueue().SetMousePresent(true);
    menu.engine().Step();
    EXPECT_TRUE(quit.activeSelf());
    // The eight rows stand inside the panel.
    const float top = menu.node("UI Root/MainMenu/ClassicMode").localPosition.y;
    EXPECT_FLOAT_EQ(top - quit.localPosition.y, 7 * main_menu::mainButtonStep);
    EXPECT_LT(top + main_menu::buttonSize.y / 2, 390.0f);

    menu.Press(Key::Down);
    menu.Press(Key::Up);  // from the first to the last
    EXPECT_EQ(menu.Focused(), "MainMenu/QuitGame");
    menu.PressAndSettle(Key::Return);
    EXPECT_EQ(menu.ShownPanels(), Panels{"QuitMenu"});
    // As after the back key, the back key closes it again.
    menu.PressBack();
    menu.Settle();
    EXPECT_EQ(menu.ShownPanels(), Panels{"MainMenu"});
    EXPECT_FALSE(menu.engine().quitRequested());
}

struct BackKeyCase {
    const char* name;
    ControlPreset preset;
    void (*open)(MainMenuGUI&);  // the panel the back key meets
    Key key;
    Panels after;
};

TEST(MenuFocus, TheBackKeyKeepsItsWaysWithTheClassicKeysAndAlsoGoesBackWithTheOthers) {
    const auto main = [](MainMenuGUI&) {};
    const auto options = [](MainMenuGUI& g) { g.OnClickGameOptions(); };
    const auto battle = [](MainMenuGUI& g) { g.OnClickBattleMode(); };
    const auto language = [](MainMenuGUI& g) {
        g.OnClickGameOptions();
        g.OnClickLanguageMenu();
    };
    void (*const quit)(MainMenuGUI&) = [](MainMenuGUI& g) { g.LoadQuitMenu(); };
    const BackKeyCase cases[] = {
        {"classic: Escape on the main panel",
         ControlPreset::Classic,
         main,
         Key::Escape,
         {"QuitMenu"}},
        {"classic: Escape on the quit panel",
         ControlPreset::Classic,
         quit,
         Key::Escape,
         {"MainMenu"}},
        {"classic: Escape on the options does nothing",
         ControlPreset::Classic,
         options,
         Key::Escape,
         {"OptionMenu"}},
        {"classic: Escape on a battle panel does nothing",
         ControlPreset::Classic,
         battle,
         Key::Escape,
         {"BattleMenu"}},
        {"classic: Backspace on the options",
         ControlPreset::Classic,
         options,
         Key::Backspace,
         {"MainMenu"}},
        {"classic: Backspace on the main panel does nothing",
         ControlPreset::Classic,
         main,
         Key::Backspace,
         {"MainMenu"}},
        {"classic: Backspace on the quit panel is Stay",
         ControlPreset::Classic,
         quit,
         Key::Backspace,
         {"MainMenu"}},
        {"modern: Escape on the main panel",
         ControlPreset::Modern,
         main,
         Key::Escape,
         {"QuitMenu"}},
        {"modern: Escape on the quit panel closes it once",
         ControlPreset::Modern,
         quit,
         Key::Escape,
         {"MainMenu"}},
        {"modern: Escape on the options goes back, not to the quit panel",
         ControlPreset::Modern,
         options,
         Key::Escape,
         {"MainMenu"}},
        {"modern: Escape on a battle panel",
         ControlPreset::Modern,
         battle,
         Key::Escape,
         {"MainMenu"}},
        {"modern: Escape on the language panel keeps the language",
         ControlPreset::Modern,
         language,
         Key::Escape,
         {"OptionMenu"}},
        {"custom: Escape on the options",
         ControlPreset::Custom,
         options,
         Key::Escape,
         {"MainMenu"}},
    };
    for (const BackKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyedMenu menu;
        ControlSettings::share(menu.engine()).SetPreset(c.preset);
        c.open(menu.gui());
        menu.Settle();
        menu.PressAndSettle(c.key);
        EXPECT_EQ(menu.ShownPanels(), c.after);
        EXPECT_EQ(menu.engine().store().GetInt("GameLanguage"), DeviceCallManager::english);
        // Escape closes the quit panel as the back key, never through its Stay as well.
        if (c.open == quit) {
            EXPECT_EQ(menu.node("UI Root/QuitMenu/Stay").GetComponent<ScreenButton>()->clicks,
                      c.key == Key::Escape ? 0 : 1);
        }
    }
}

TEST(MenuFocus, TheMouseHidesTheFocusAndLightsTheButtonUnderIt) {
    KeyedMenu menu;
    menu.engine().inputQueue().SetMousePresent(true);
    menu.Press(Key::Down);
    ASSERT_TRUE(menu.focus().isFocusShown());
    EXPECT_FALSE(menu.focus().glow()->activeSelf());

    menu.engine().inputQueue().MouseMove(menu.PixelOf("UI Root/MainMenu/PvPMode"));
    menu.engine().Step();
    EXPECT_FALSE(menu.focus().isFocusShown());
    EXPECT_FALSE(menu.focus().ring()->activeSelf());
    EXPECT_EQ(menu.focus().hovered(), &menu.node("UI Root/MainMenu/PvPMode"));
    ASSERT_TRUE(menu.focus().glow()->activeSelf());
    EXPECT_EQ(menu.focus().glow()->worldPosition(),
              menu.node("UI Root/MainMenu/PvPMode").worldPosition());
    EXPECT_EQ(menu.focus().glow()->sprite->size, main_menu::buttonSize);

    // Between two buttons nothing is lit.
    const engine::Vec2 above = menu.PixelOf("UI Root/MainMenu/PvPMode"),
                       below = menu.PixelOf("UI Root/MainMenu/GameOptions");
    const engine::Vec2 between{above.x, (above.y + below.y) / 2};
    menu.engine().inputQueue().MouseMove(between);
    menu.engine().Step();
    EXPECT_EQ(menu.focus().hovered(), nullptr);
    EXPECT_FALSE(menu.focus().glow()->activeSelf());

    // A key shows the focus again (and no hover with it); a click hides it.
    menu.Press(Key::Down);
    EXPECT_TRUE(menu.focus().isFocusShown());
    EXPECT_EQ(menu.Focused(), "MainMenu/ClassicMode");
    menu.engine().inputQueue().MouseDown(between);
    menu.engine().Step();
    EXPECT_FALSE(menu.focus().isFocusShown());
}

TEST(MenuFocus, TheNetworkScreensAndTheNoticeGoBackByKeys) {
    KeyedMenu menu;
    menu.gui().OnClickPvPMode();
    menu.Settle();
    EXPECT_EQ(menu.Focused(), "PvPMenu/Attack");
    menu.Press(Key::Down);
    menu.Press(Key::Down, 2);
    EXPECT_EQ(menu.Focused(), "PvPMenu/Create");
    menu.PressAndSettle(Key::Return);
    ASSERT_TRUE(menu.node("UI Root/NetworkUI/GameRoom").activeSelf()) << menu.netLog.str();
    EXPECT_EQ(menu.Focused(), "GameRoom/CloseButton");
    menu.PressAndSettle(Key::Backspace);
    EXPECT_FALSE(menu.node("UI Root/NetworkUI/GameRoom").activeSelf());
    EXPECT_EQ(menu.ShownPanels(), Panels{"MainMenu"});

    menu.gui().OnClickPvPMode();
    menu.Settle();
    menu.Press(Key::Up, 2);
    EXPECT_EQ(menu.Focused(), "PvPMenu/Join");
    menu.PressAndSettle(Key::Return);
    ASSERT_TRUE(menu.node("UI Root/NetworkUI/FindBattle").activeSelf());
    menu.PressAndSettle(Key::PadB);
    EXPECT_FALSE(menu.node("UI Root/NetworkUI/FindBattle").activeSelf());
    EXPECT_EQ(menu.ShownPanels(), Panels{"MainMenu"});

    // The lost-connection screen over a hidden main panel: its OK leads back.
    GameNetworkControl::share(menu.engine()).isDisconnected = true;
    menu.gui().netControl->CheckLostConnection();
    menu.Settle();
    EXPECT_EQ(menu.Focused(), "Disconnected/Button");
    menu.Press(Key::Return);
    menu.PressAndSettle(Key::Return);
    EXPECT_FALSE(menu.node("UI Root/NetworkUI/Disconnected").activeSelf());
    EXPECT_EQ(menu.ShownPanels(), Panels{"MainMenu"});

    menu.hasNetwork = false;
    menu.Press(Key::Return);  // the single game: the notice instead
    menu.Settle();
    EXPECT_EQ(menu.ShownPanels(), Panels{"InternetMenu"});
    menu.PressAndSettle(Key::Backspace);
    EXPECT_EQ(menu.ShownPanels(), Panels{"MainMenu"});
}

}  // namespace
