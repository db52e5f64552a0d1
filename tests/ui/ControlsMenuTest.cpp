/*
 * Opens the controls panel inside a full main menu and checks what its slots, hint and timing
 * labels show, and what reaches the settings and the store. SetUp walks from the options to the
 * controls, and each test goes on from there through the click helpers or the panel's own
 * handlers. Key presses go through the engine's input queue and count in the next stepped frame,
 * so the helpers step once after each action. A test that changes the settings directly has to
 * refresh the panel or build the menu anew before it reads labels.
 */
#include "ui/ControlsMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/KeyValueStore.h"
#include "input/ControlSettings.h"
#include "scenes/ScreenButton.h"
#include "support/MainMenuFixture.h"
#include "ui/MenuFocus.h"

namespace {

using engine::Key;
using main_menu_test::MainMenuScene;
using A = ControlAction;
using Panels = std::vector<std::string>;

// The main menu with the controls panel open.
class ControlsMenuTest : public ::testing::Test {
protected:
    // One test calls this again by hand after a scene load. The ASSERT stops a test body only when
    // the framework runs SetUp; called by hand, it merely returns from here.
    void SetUp() override {
        scene.gui().OnClickGameOptions();
        scene.Settle();
        scene.gui().OnClickControlsMenu();
        scene.Settle();
        ASSERT_EQ(scene.ShownPanels(), Panels{"ControlsMenu"});
    }
    // Looked up on each call, so after a scene load it answers the panel of the new menu. A
    // reference kept from before the load must not be used.
    ControlsMenu& menu() {
        return *scene.node("UI Root/ControlsMenu").GetComponent<ControlsMenu>();
    }
    ControlSettings& settings() { return ControlSettings::share(scene.engine()); }
    // Slots count from 0 here but from 1 in the store: slot 1 of HardDrop is saved under
    // "ControlsKey-HardDrop-2".
    std::string Shown(A action, int slot) {
        return menu().slots[std::size_t(action)][std::size_t(slot)].caption->text->text;
    }
    std::string Text(const char* path) {
        return scene.node(std::string("UI Root/ControlsMenu/") + path).text->text;
    }
    std::string Lang(const char* key) { return scene.engine().localization().Get(key); }
    // The key is only queued until Step runs the frame that reads it.
    void Press(Key key) {
        scene.engine().inputQueue().PressKey(key);
        scene.engine().Step();
    }
    // Clicks the slot's own button, as a touch or a click would.
    void ClickSlot(A action, int slot) {
        // Goes through the ScreenButton, so the link from the button to the panel is tested too,
        // which a direct OnClickSlot call would skip.
        menu()
            .slots[std::size_t(action)][std::size_t(slot)]
            .button->GetComponent<ScreenButton>()
            ->OnScreenTouched();
        scene.engine().Step();
    }

    MainMenuScene scene;
};

TEST_F(ControlsMenuTest, TheTitleMakesRoomAndComesBackWithTheOptions) {
    EXPECT_FALSE(scene.node("UI Root/TitleBar").activeSelf());
    scene.gui().BackFromControlsMenu();
    scene.Settle();
    EXPECT_EQ(scene.ShownPanels(), Panels{"OptionMenu"});
    EXPECT_TRUE(scene.node("UI Root/TitleBar").activeSelf());
}

TEST_F(ControlsMenuTest, ThePanelListsTheKeysOfThePresetInUse) {
    EXPECT_EQ(menu().presetLabel->text->text, Lang("k_controlsClassic"));
    EXPECT_EQ(Shown(A::HardDrop, 0), "↓");
    EXPECT_EQ(Shown(A::HardDrop, 1), "Space");
    EXPECT_EQ(Shown(A::RotateCounterClockwise, 0), "↑");
    EXPECT_EQ(Shown(A::RotateClockwise, 0), "—") << "the classic keys have no clockwise turn";
    EXPECT_EQ(Shown(A::MoveDown, 0), "—");
    EXPECT_EQ(Text("Hint"), Lang("k_classicKeysHelp"));

    // One click both stores the next preset and redraws the labels; no Refresh is needed.
    menu().OnClickPreset();
    EXPECT_EQ(settings().storedPreset(), ControlPreset::Modern);
    EXPECT_EQ(menu().presetLabel->text->text, Lang("k_controlsModern"));
    EXPECT_EQ(Shown(A::MoveDown, 0), "↓");
    EXPECT_EQ(Shown(A::RotateClockwise, 0), "↑");
    EXPECT_EQ(Shown(A::RotateClockwise, 1), "X");
    EXPECT_EQ(Shown(A::Hold1, 1), "LShift");
    EXPECT_EQ(Text("Hint"), Lang("k_modernKeysHelp"));
    // Only the custom set is changed here.
    ClickSlot(A::HardDrop, 1);
    EXPECT_FALSE(menu().isWaitingForKey());

    // Modern to Custom, then Custom to Classic.
    menu().OnClickPreset();
    menu().OnClickPreset();
    EXPECT_EQ(settings().storedPreset(), ControlPreset::Classic) << "the presets go round";
}

TEST_F(ControlsMenuTest, ACustomSlotTakesTheNextKeyAndEscapeCancels) {
    // The preset is set without the panel, so Refresh brings its labels up to date.
    settings().SetPreset(ControlPreset::Custom);
    menu().Refresh();
    ClickSlot(A::HardDrop, 1);
    EXPECT_TRUE(menu().isWaitingForKey());
    EXPECT_EQ(Shown(A::HardDrop, 1), "…");
    EXPECT_EQ(Text("Hint"), Lang("k_pressKey"));
    Press(Key::F);
    EXPECT_FALSE(menu().isWaitingForKey());
    EXPECT_EQ(Shown(A::HardDrop, 1), "F");
    EXPECT_EQ(scene.engine().store().GetString("ControlsKey-HardDrop-2"), "F");

    // The custom set starts out with the modern keys, so this slot holds Space and has to show it
    // again after the cancel.
    ClickSlot(A::HardDrop, 0);
    Press(Key::Escape);
    EXPECT_FALSE(menu().isWaitingForKey());
    EXPECT_EQ(Shown(A::HardDrop, 0), "Space") << "cancelled";
    EXPECT_EQ(scene.engine().store().GetString("ControlsKey-HardDrop-1"), "");
}

// A key taken twice is not removed from its first action. The star is worked out from all
// bindings, so moving one of the two to Q clears it from the other as well.
TEST_F(ControlsMenuTest, AKeyTwiceBoundIsMarkedOnBothUntilOneChangesAndResetBringsTheModernKeys) {
    settings().SetPreset(ControlPreset::Custom);
    menu().Refresh();
    ClickSlot(A::Hold2, 1);
    Press(Key::X);  // X turns clockwise already
    EXPECT_EQ(Shown(A::Hold2, 1), "X *");
    EXPECT_EQ(Shown(A::RotateClockwise, 1), "X *");
    EXPECT_TRUE(settings().customBindings().Binds(A::RotateClockwise, Key::X)) << "both stay";
    ClickSlot(A::RotateClockwise, 1);
    Press(Key::Q);
    EXPECT_EQ(Shown(A::Hold2, 1), "X");
    EXPECT_EQ(Shown(A::RotateClockwise, 1), "Q");

    menu().OnClickReset();
    EXPECT_EQ(Shown(A::Hold2, 1), "—");
    EXPECT_EQ(Shown(A::RotateClockwise, 1), "X");
    EXPECT_EQ(settings().customBindings().keys(A::HardDrop),
              KeyBindings::ModernSlots().keys(A::HardDrop));
}

// Chooses a slot in the frame that Enter goes down, as a keyboard menu does.
class ChooseOnEnter final : public engine::Component {
public:
    // Has to be set before Return goes down: calling an empty std::function throws.
    std::function<void()> choose;

protected:
    void Update() override {
        if (engine().input().GetKeyDown(Key::Return)) choose();
    }
};

// Return is still newly pressed when the panel's own update comes later in the same frame. The
// panel must go on waiting then, or the slot would be bound to Return.
TEST_F(ControlsMenuTest, TheKeyThatChoseTheSlotIsNotTakenForIt) {
    settings().SetPreset(ControlPreset::Custom);
    // The chooser runs before the panel in every frame: made first, and kept over a new start of
    // the menu.
    engine::Node& keyboard = scene.engine().CreateNode("Keyboard");
    scene.engine().DontDestroyOnLoad(keyboard);
    // Null until the new menu is open. The lambda holds it by reference, so the assignment further
    // down is seen by the chooser already made.
    ControlsMenu* panel = nullptr;
    keyboard.AddComponent<ChooseOnEnter>().choose = [&panel] {
        if (panel) panel->OnClickSlot(A::MoveLeft, 1);
    };
    scene.engine().LoadSceneNow("MainMenu");
    scene.engine().Step();
    // The load put a fresh main menu in place, so the controls panel has to be opened again.
    SetUp();
    panel = &menu();
    Press(Key::Return);
    EXPECT_TRUE(menu().isWaitingForKey());
    EXPECT_EQ(Shown(A::MoveLeft, 1), "…");
    Press(Key::A);
    EXPECT_EQ(Shown(A::MoveLeft, 1), "A");
}

TEST_F(ControlsMenuTest, TimingButtonsStayInRangeAndShowMilliseconds) {
    struct Case {
        ControlsMenu::Timing timing;
        int delta, presses;
        const char* label;
        const char* shown;
    };
    // The cases run in order on one panel, each starting where the last one for that timing ended.
    // Delay goes from 5 up to its limit of 20 and then down to 0, while StepDown stops at 1 and at
    // 10. A frame is 1/30 s, so 20 frames are 667 ms.
    const Case cases[] = {
        {ControlsMenu::Timing::Delay, +1, 30, "Delay-Value", "20 frames = 667 ms"},
        {ControlsMenu::Timing::Delay, -1, 30, "Delay-Value", "0 frames = 0 ms"},
        {ControlsMenu::Timing::Repeat, +1, 2, "Repeat-Value", "3 frames = 100 ms"},
        {ControlsMenu::Timing::Repeat, -1, 9, "Repeat-Value", "0 · straight to the wall"},
        {ControlsMenu::Timing::StepDown, -1, 4, "StepDown-Value", "1 frame = 33 ms"},
        {ControlsMenu::Timing::StepDown, +1, 40, "StepDown-Value", "10 frames = 333 ms"},
    };
    EXPECT_EQ(Text("Delay-Value"), "5 frames = 167 ms");
    for (const Case& c : cases) {
        for (int i = 0; i < c.presses; ++i)
            menu().OnClickTiming(c.timing, c.delta);
        EXPECT_EQ(Text(c.label), c.shown) << c.label << " " << c.delta;
    }
    // What the last case of each timing left behind.
    EXPECT_EQ(settings().timing(), (KeyTiming{0, 0, 10}));
    EXPECT_EQ(scene.engine().store().GetString("ControlsDAS"), "0");
}

}  // namespace

namespace {

// A waiting slot has first claim on the keys. Down must be bound without moving the focus, and
// Escape must end the wait without closing the panel as well.
TEST_F(ControlsMenuTest, WhileASlotWaitsTheMenuKeysAreKeysToBindNotMovesOrBack) {
    settings().SetPreset(ControlPreset::Custom);  // Escape goes back with these keys
    menu().Refresh();
    auto& focus = *scene.node("UI Root").GetComponent<MenuFocus>();
    ClickSlot(A::HardDrop, 1);
    // Taken after the click, so only the Down press could change it.
    engine::Node* before = focus.focused();
    Press(Key::Down);
    EXPECT_EQ(Shown(A::HardDrop, 1), "↓ *") << "Down steps down too";
    EXPECT_EQ(focus.focused(), before);
    ClickSlot(A::HardDrop, 1);
    Press(Key::Escape);
    scene.Settle();
    EXPECT_EQ(scene.ShownPanels(), Panels{"ControlsMenu"}) << "Escape only cancelled";
    // Not waiting, Escape is the way back with these keys.
    Press(Key::Escape);
    scene.Settle();
    EXPECT_EQ(scene.ShownPanels(), Panels{"OptionMenu"});
}

}  // namespace
