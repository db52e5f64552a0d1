/*
 * Checks that the battle menu's labels follow the stored settings and that its buttons change both
 * together. BattlePanel builds the menu on a hidden node, wires its labels and leaves it to the
 * test to show it. Showing the panel fills the labels from the config, so settings made beforehand
 * appear at once and settings changed while it is hidden appear the next time. The button handlers
 * take effect immediately, so no frames are stepped.
 */
#include "ui/MainBattleMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/MenuPanelFixture.h"

namespace {

using main_menu_test::MenuPanel;

// With hasLevel false AI_label stays null, which is how the network panel is set up; the other
// labels are always there.
struct BattlePanel : MenuPanel {
    explicit BattlePanel(bool hasLevel) {
        engine::Node& node = engine().CreateNode("BattleMenu");
        // Hidden before the component is added, so that the labels are wired by the time Show
        // first activates the panel and the menu fills them.
        node.SetActive(false);
        menu = &node.AddComponent<MainBattleMenu>();
        if (hasLevel) menu->AI_label = &Label("AI", node);
        menu->attackLabel = &Label("Attack", node);
        menu->sequenceLabel = &Label("Sequence", node);
        menu->title = &Label("Title", node);
    }
    void Show() { menu->node().SetActive(true); }
    MainBattleMenu* menu = nullptr;
};

// The level is a number from 0 to 7, raised by one on each press. The order is not one of speed:
// the two slow levels are 6 and 7, after k_aiGod at 5.
TEST(MainBattleMenu, TheLevelRunsThroughAllEightAndBackToNormal) {
    BattlePanel panel(true);
    panel.Show();
    const std::vector<std::string> expected = {"k_aiLittleFast", "k_aiFast",  "k_aiMaster",
                                               "k_aiSuperman",   "k_aiGod",   "k_aiVerySlow",
                                               "k_aiSlow",       "k_aiNormal"};
    EXPECT_EQ(panel.KeyShown(*panel.menu->AI_label), "k_aiNormal");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        panel.menu->OnClickChangeAILevel();
        EXPECT_EQ(panel.KeyShown(*panel.menu->AI_label), expected[i]) << "press " << i + 1;
        // Press 1 gives level 1 and press 7 gives level 7; press 8 gives 8 % 8 = 0, the level the
        // test began with.
        EXPECT_EQ(panel.config().AILevel(), int((i + 1) % 8)) << "press " << i + 1;
    }
}

TEST(MainBattleMenu, LabelsShowTheStoredValuesEachTimeThePanelShows) {
    BattlePanel panel(true);
    panel.config().SetAILevel(5);
    panel.config().SetIsAttackOn(false);
    panel.config().SetUseDifferentBlockSequence(false);
    panel.Show();
    EXPECT_EQ(panel.KeyShown(*panel.menu->AI_label), "k_aiGod");
    EXPECT_EQ(panel.KeyShown(*panel.menu->attackLabel), "k_attackOff");
    EXPECT_EQ(panel.KeyShown(*panel.menu->sequenceLabel), "k_sequenceSame");
    // Changed elsewhere while hidden: shown anew next time.
    panel.menu->node().SetActive(false);
    // Set through the config and not by a button, so the label can only change if showing the
    // panel reads the settings again.
    panel.config().SetAILevel(7);
    panel.config().SetIsAttackOn(true);
    panel.Show();
    EXPECT_EQ(panel.KeyShown(*panel.menu->AI_label), "k_aiSlow");
    EXPECT_EQ(panel.KeyShown(*panel.menu->attackLabel), "k_attackOn");
}

// Each button is pressed twice, as one press alone would not show that it also switches back. The
// config is read right after the press.
TEST(MainBattleMenu, AttackAndSequenceToggleAndAreWrittenAtOnce) {
    BattlePanel panel(true);
    panel.Show();
    EXPECT_EQ(panel.KeyShown(*panel.menu->attackLabel), "k_attackOn");  // the defaults
    EXPECT_EQ(panel.KeyShown(*panel.menu->sequenceLabel), "k_sequenceDiff");
    panel.menu->OnClickChangeAttackType();
    EXPECT_FALSE(panel.config().isAttackOn());
    EXPECT_EQ(panel.KeyShown(*panel.menu->attackLabel), "k_attackOff");
    panel.menu->OnClickChangeSequenceType();
    EXPECT_FALSE(panel.config().useDifferentBlockSequence());
    EXPECT_EQ(panel.KeyShown(*panel.menu->sequenceLabel), "k_sequenceSame");
    panel.menu->OnClickChangeAttackType();
    panel.menu->OnClickChangeSequenceType();
    EXPECT_TRUE(panel.config().isAttackOn());
    EXPECT_TRUE(panel.config().useDifferentBlockSequence());
    EXPECT_EQ(panel.KeyShown(*panel.menu->attackLabel), "k_attackOn");
    EXPECT_EQ(panel.KeyShown(*panel.menu->sequenceLabel), "k_sequenceDiff");
}

TEST(MainBattleMenu, TheNetworkPanelHasNoLevelLabelAndWorksWithoutIt) {
    BattlePanel panel(false);
    // A level other than the default, so the last check can tell whether this panel, which has no
    // level button, left the stored level alone.
    panel.config().SetAILevel(3);
    panel.Show();
    EXPECT_EQ(panel.KeyShown(*panel.menu->attackLabel), "k_attackOn");
    EXPECT_EQ(panel.KeyShown(*panel.menu->sequenceLabel), "k_sequenceDiff");
    panel.menu->OnClickChangeAttackType();
    EXPECT_EQ(panel.KeyShown(*panel.menu->attackLabel), "k_attackOff");
    // No network menus in this scene: the title goes and nothing else happens.
    panel.menu->OnClickCreatePvpBattle();
    EXPECT_FALSE(panel.menu->title->activeSelf());
    // Shown again by hand; otherwise the title would still be hidden from the first press and the
    // check after the join button would prove nothing.
    panel.menu->title->SetActive(true);
    panel.menu->OnClickJoinPvpBattle();
    EXPECT_FALSE(panel.menu->title->activeSelf());
    EXPECT_EQ(panel.config().AILevel(), 3);
}

// The keys are looked up by value without a panel. The limits are tested just outside the range 0
// to 7, with 8 and -1.
TEST(MainBattleMenu, KeysByValue) {
    EXPECT_EQ(MainBattleMenu::AILevelKey(0), "k_aiNormal");
    EXPECT_EQ(MainBattleMenu::AILevelKey(4), "k_aiSuperman");
    EXPECT_EQ(MainBattleMenu::AILevelKey(6), "k_aiVerySlow");
    EXPECT_EQ(MainBattleMenu::AILevelKey(8), "k_aiNormal");  // out of range reads as the default
    EXPECT_EQ(MainBattleMenu::AILevelKey(-1), "k_aiNormal");
}

}  // namespace
