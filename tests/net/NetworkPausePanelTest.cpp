// The in-game panel of a network battle: the match runs on behind it, and its title says so.
// The single game and the battle against the computer stop for theirs, which says "Paused".

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "NetworkScreensFixture.h"
#include "board/BoardController.h"
#include "engine/Assets.h"
#include "engine/Localization.h"
#include "scenes/support/GameSceneFixture.h"
#include "ui/InGameGUIControl.h"

namespace {

// Both scene kinds use these same paths, so one pair serves the network case and the two offline
// ones.
constexpr const char* kGui = "/UI Root/InGameGUIControl";
constexpr const char* kTitle = "/UI Root/InGameGUIControl/OptionMenu/Title";

TEST(NetworkPausePanel, SaysTheMatchGoesOnInEveryLanguageAndPausesNothing) {
    struct Case {
        std::string_view language;
        std::string title;
    };
    for (const Case& c : {Case{"English", "Match Goes On"}, Case{"Chinese-T", "對戰進行中"},
                          Case{"Chinese-S", "对战进行中"}}) {
        // Names the language of a failing round, since the title texts alone are hard to tell
        // apart in the output.
        SCOPED_TRACE(c.language);
        netlayer::MemoryNetwork network;
        screens_test::ScreenDevice device(network, {});
        engine::Localization& texts = device.engine().localization();
        ASSERT_TRUE(texts.Load(engine::FindAssetsFolder() / "lang"));
        ASSERT_TRUE(texts.SetLanguage(c.language));
        // The language is in force before the scene is built, and each round has its own network
        // and device, so no title is left over from the language before.
        device.engine().LoadSceneNow(network_battle::sceneName);
        device.engine().StepFrames(10);

        device.Find(kGui)->GetComponent<InGameGUIControl>()->OnClickOptionKey();
        device.engine().StepFrames(10);
        engine::Node* title = device.Find(kTitle);
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->activeInHierarchy());
        EXPECT_EQ(title->text->text, c.title);
        // The literal pins the wording and this lookup ties it to its key. The comparison with
        // k_paused then fails if a language gives both keys the same text.
        EXPECT_EQ(texts.Get("k_matchGoesOn"), c.title);
        EXPECT_NE(title->text->text, texts.Get("k_paused"));
        // Opening the panel must leave both boards running, the player's own and the one that
        // shows the other side.
        for (const char* board : {"/MainBoard/PlayerBoard", "/OtherBoard/OtherBoard"})
            EXPECT_FALSE(device.Find(board)->GetComponent<BoardController>()->isPause) << board;
    }
}

TEST(NetworkPausePanel, TheGamesAgainstNoNetworkStillSayPaused) {
    for (const char* scene : {"ClassicMode", "AIBattleMode"}) {
        scenes_test::GameSceneOptions options;
        options.scene = scene;
        scenes_test::GameScene game(options);
        game.StepSeconds(0.5);
        // The same handler as in the network battle, so only the scene decides that the title
        // reads "Paused" and the player's board stops.
        game.Get<InGameGUIControl>(kGui)->OnClickOptionKey();
        game.StepSeconds(0.5);
        engine::Node* title = game.Node(kTitle);
        ASSERT_NE(title, nullptr) << scene;
        EXPECT_TRUE(title->activeInHierarchy()) << scene;
        EXPECT_EQ(title->text->text, "Paused") << scene;
        EXPECT_TRUE(game.player().isPause) << scene;
    }
}

}  // namespace
