/*
 * Presses the options of MainOptionMenu by calling its Change methods and checks that the label
 * and the stored value move together. OptionPanel builds the menu hidden, wires its labels and a
 * background effect by hand, and Show then makes it visible. Label keys are read through the base
 * fixture and values through GameDetailConfig. The block option has a second result, the preview
 * blocks laid out as children of the background node.
 */
#include "ui/MainOptionMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "effects/BackgroundEffect.h"
#include "support/MenuPanelFixture.h"

namespace {

using main_menu_test::MenuPanel;

struct OptionPanel : MenuPanel {
    OptionPanel() {
        engine::Node& node = engine().CreateNode("OptionMenu");
        // The labels are filled when the panel is shown, so the node stays hidden until every
        // field below is set.
        node.SetActive(false);
        menu = &node.AddComponent<MainOptionMenu>();
        menu->blockLabel = &Label("Block", node);
        menu->soundLabel = &Label("Sound", node);
        menu->simpleControlButton = &Label("Control", node);
        menu->controlLabel = &Label("Text", *menu->simpleControlButton);
        menu->specialItemLabel = &Label("Item", node);
        menu->speedLabel = &Label("Speed", node);
        preview = &engine().CreateNode("Background").AddComponent<BackgroundEffect>();
        preview->width = 10;
        menu->brick = preview;
    }
    void Show() { menu->node().SetActive(true); }
    // Blocks that are marked for destruction stay in the child list until a later step. A plain
    // childCount would count the old preview together with the new one.
    int LiveBlocks() {
        int n = 0;
        for (std::size_t i = 0; i < preview->node().childCount(); ++i)
            n += preview->node().child(i)->destroyRequested() ? 0 : 1;
        return n;
    }
    MainOptionMenu* menu = nullptr;
    BackgroundEffect* preview = nullptr;
};

TEST(MainOptionMenu, IntegerOptionsRunInNumericOrderAndWrap) {
    struct Case {
        const char* name;
        std::function<void(MainOptionMenu&)> press;
        std::function<engine::Node*(MainOptionMenu&)> label;
        std::function<int(GameDetailConfig&)> value;
        std::vector<std::string> keys;  // from the default value on
    };
    const std::vector<Case> cases = {
        {"speed",
         [](MainOptionMenu& m) { m.ChangeSpeed(); },
         [](MainOptionMenu& m) { return m.speedLabel; },
         [](GameDetailConfig& c) { return c.GameSpeed(); },
         {"k_speedNormal", "k_speedHigh", "k_speedHigher", "k_speedNo", "k_speedLow"}},
        {"items",
         [](MainOptionMenu& m) { m.ChangeSpecialItem(); },
         [](MainOptionMenu& m) { return m.specialItemLabel; },
         [](GameDetailConfig& c) { return c.SpecialItemRate(); },
         {"k_hasItem", "k_moreItem", "k_noItem", "k_fewItem"}},
    };
    for (const Case& c : cases) {
        // A new panel for each case, so the presses start from the default value.
        OptionPanel panel;
        panel.Show();
        const int count = int(c.keys.size());
        // Runs one press past the last key to prove the wrap: with four item keys, press 4 expects
        // index 4 % 4 = 0, the default label and value again.
        for (int press = 0; press <= count; ++press) {
            EXPECT_EQ(panel.KeyShown(*c.label(*panel.menu)), c.keys[press % count])
                << c.name << " after " << press;
            // The stored value is the position in the key list, so three presses of the speed
            // option give the value 3 and the key k_speedNo.
            EXPECT_EQ(c.value(panel.config()), press % count) << c.name << " after " << press;
            c.press(*panel.menu);
        }
    }
}

TEST(MainOptionMenu, FlagsToggleAndAreWrittenAtOnce) {
    OptionPanel panel;
    panel.Show();
    EXPECT_EQ(panel.KeyShown(*panel.menu->blockLabel), "k_complexBlock");
    EXPECT_EQ(panel.KeyShown(*panel.menu->soundLabel), "k_soundOn");
    EXPECT_EQ(panel.KeyShown(*panel.menu->controlLabel), "k_simpleControl");
    panel.menu->ChangeBlockType();
    panel.menu->ChangeSound();
    panel.menu->ChangeControl();
    EXPECT_FALSE(panel.config().useComplexBlockType());
    EXPECT_FALSE(panel.config().isSoundOn());
    EXPECT_FALSE(panel.config().useSimpleControl());
    EXPECT_EQ(panel.KeyShown(*panel.menu->blockLabel), "k_simpleBlock");
    EXPECT_EQ(panel.KeyShown(*panel.menu->soundLabel), "k_soundOff");
    EXPECT_EQ(panel.KeyShown(*panel.menu->controlLabel), "k_complexControl");
    // What was written is what the next showing reads, from the store.
    GameDetailConfig::Destory();
    // The panel is still active here, so it is hidden first to make Show a new showing that reads
    // the configuration again.
    panel.menu->node().SetActive(false);
    panel.Show();
    EXPECT_EQ(panel.KeyShown(*panel.menu->blockLabel), "k_simpleBlock");
    EXPECT_EQ(panel.KeyShown(*panel.menu->soundLabel), "k_soundOff");
}

TEST(MainOptionMenu, TheBlockLabelLaysOutThePreviewOfItsSet) {
    OptionPanel panel;
    panel.engine().Step();
    panel.preview->EffectOff();  // as the main menu does when it opens the options
    panel.Show();
    // The complex set, which is the default, lays out 17 blocks and the simple set 10.
    EXPECT_EQ(panel.LiveBlocks(), 17);
    panel.menu->ChangeBlockType();
    EXPECT_EQ(panel.LiveBlocks(), 10);
    panel.menu->ChangeBlockType();
    EXPECT_EQ(panel.LiveBlocks(), 17);  // the old preview is gone, not added to
    // The step removes the blocks marked for destruction, so the plain child count now agrees with
    // LiveBlocks.
    panel.engine().Step();
    EXPECT_EQ(panel.preview->node().childCount(), 17u);
}

TEST(MainOptionMenu, WithAMouseThereIsNoControlSchemeButton) {
    for (const bool mouse : {false, true}) {
        OptionPanel panel;
        panel.engine().inputQueue().SetMousePresent(mouse);
        // The mouse's presence goes in through the input queue, so a step comes before the panel
        // is shown and the button is checked.
        panel.engine().Step();
        panel.Show();
        EXPECT_EQ(panel.menu->simpleControlButton->activeSelf(), !mouse) << mouse;
    }
}

// A value outside the list falls back to the default key. Speeds run from 0 to 4, so 5 reads as
// k_speedNormal, and a negative item rate reads as k_hasItem.
TEST(MainOptionMenu, KeysByValue) {
    EXPECT_EQ(MainOptionMenu::SpeedKey(3), "k_speedNo");
    EXPECT_EQ(MainOptionMenu::SpeedKey(5), "k_speedNormal");
    EXPECT_EQ(MainOptionMenu::SpecialItemKey(2), "k_noItem");
    EXPECT_EQ(MainOptionMenu::SpecialItemKey(-3), "k_hasItem");
}

}  // namespace
