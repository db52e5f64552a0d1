/*
 * Tests the button that advertises another game, from picking an entry of the table to opening its
 * store page. MoreGames builds the nodes under a hidden panel, fills in the component's fields and
 * then shows the panel, which is when the button chooses a game and sets its picture and caption.
 * Addresses that would be opened are collected in opened. Later picks come from hiding and showing
 * the panel again.
 */
#include "device/OtherGamesButton.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DeviceTestSupport.h"
#include "engine/Node.h"

namespace {

using devicetest::DeviceFixture;

// The button as a scene makes it: on a hidden panel, fields set, then shown.
struct MoreGames : DeviceFixture {
    explicit MoreGames(std::string_view config = devicetest::kTestConfig,
                       std::vector<DeviceConfig::OtherGame> games = {})
        : DeviceFixture(config) {
        // Set before the panel is first shown, and answers true so that the opening counts as a
        // success.
        settings.openAddress = [this](std::string_view a) { return opened.emplace_back(a), true; };
        panel = &engine->CreateNode("MainMenu");
        // Hidden first, so the component doesn't become active until its fields below are set.
        panel->SetActive(false);
        holder = &engine->CreateNode("OtherGames", panel);
        other = &holder->AddComponent<OtherGamesButton>();
        other->games = std::move(games);
        other->currentGameName = "Tessilo";
        other->button = &engine->CreateNode("Picture", holder);
        other->label = &engine->CreateNode("Caption", holder);
        // Starts hidden so that a test can see the component turn it on.
        other->label->SetActive(false);
        panel->SetActive(true);
    }
    void Show() {
        panel->SetActive(false);
        panel->SetActive(true);
    }
    // The texture name stands for the game shown; a button without a sprite gives an empty string.
    std::string picture() const {
        return other->button->sprite ? other->button->sprite->texture : std::string();
    }

    std::vector<std::string> opened;
    engine::Node* panel = nullptr;
    engine::Node* holder = nullptr;
    OtherGamesButton* other = nullptr;
};

TEST(OtherGamesButton, ShowsAnotherOfTheMakersGamesEachTimeNeverThisOne) {
    MoreGames m;
    EXPECT_TRUE(m.other->label->activeSelf());
    std::map<std::string, int> seen;
    for (int i = 0; i < 200; ++i) {
        m.Show();
        ASSERT_TRUE(m.other->button->activeSelf());
        ++seen[m.picture()];
    }
    EXPECT_EQ(seen.count("Tessilo"), 0u);
    EXPECT_EQ(seen.size(), 2u) << "both other games of the table come up";
    // Two candidates over 200 showings average 100 each, so 60 leaves wide room for chance. These
    // lookups come after the size check because operator[] would insert a missing name.
    EXPECT_GT(seen["Alpha"], 60);
    EXPECT_GT(seen["Beta"], 60);
}

TEST(OtherGamesButton, TheCaptionIsInTheLanguageInUseWhenShown) {
    MoreGames m;
    ASSERT_TRUE(m.engine->localization().Load(TESSILO_TEST_SOURCE_DIR "/assets/lang"));
    // The label node has no text until one is put in place; without it there would be nothing to
    // caption.
    m.other->label->text.emplace();
    m.Show();
    EXPECT_EQ(m.other->label->text->text, "Try This Game");
    EXPECT_EQ(m.other->label->text->font, "DejaVu Sans");
    DeviceCallManager::share(*m.engine).ChangeLanguage(DeviceCallManager::chineseSimplified);
    // The caption is looked up on showing, so the panel is shown again after the language change.
    m.Show();
    EXPECT_EQ(m.other->label->text->text, "试玩这款游戏");
    EXPECT_EQ(m.other->label->text->font, "WenQuanYi Micro Hei");
}

TEST(OtherGamesButton, APressOpensTheStorePageOfTheGameShown) {
    MoreGames m;
    m.other->OnClickButton();
    ASSERT_EQ(m.opened.size(), 1u);
    const std::string expected =
        "https://store.test/details?id=" + m.other->games[m.other->index].packageId;
    EXPECT_EQ(m.opened[0], expected);
    // Compares the address with the picture too, so an index that disagreed with what the player
    // sees would be caught.
    EXPECT_NE(m.opened[0].find(m.picture() == "Alpha" ? "alpha" : "beta"), std::string::npos);
}

TEST(OtherGamesButton, HidingThePanelHidesThePicture) {
    MoreGames m;
    ASSERT_TRUE(m.other->button->activeSelf());
    m.holder->SetActive(false);
    // activeSelf is the node's own flag, not its parent's, so false means the button node itself
    // was switched off.
    EXPECT_FALSE(m.other->button->activeSelf());
}

TEST(OtherGamesButton, AnEmptyTableHidesTheWholeButton) {
    MoreGames m(R"({"storePage": "https://store.test/details"})");
    EXPECT_FALSE(m.holder->activeSelf());
    EXPECT_FALSE(m.other->label->activeSelf());
}

TEST(OtherGamesButton, ATableOfThisGameAloneOffersNothing) {
    // The one entry has the current game's name, which leaves nothing to pick, and a press must
    // then open nothing.
    MoreGames m(devicetest::kTestConfig, {{"Tessilo", "com.tarnwick.tessilo"}});
    EXPECT_FALSE(m.other->button->activeSelf());
    m.other->OnClickButton();
    EXPECT_TRUE(m.opened.empty());
}

TEST(OtherGamesButton, ATableSetWithTheSceneIsKept) {
    MoreGames m(devicetest::kTestConfig,
                {{"Tessilo", "com.tarnwick.tessilo"}, {"Gamma", "com.tarnwick.gamma"}});
    // The settings file lists three games; a size of two shows that they neither replaced nor
    // joined the scene's table. With Tessilo skipped, Gamma is the one possible pick.
    EXPECT_EQ(m.other->games.size(), 2u);
    EXPECT_EQ(m.picture(), "Gamma");
    m.other->OpenLink();
    EXPECT_EQ(m.opened,
              std::vector<std::string>{"https://store.test/details?id=com.tarnwick.gamma"});
}

}  // namespace
