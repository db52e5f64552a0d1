// Once a game's results are up they keep the screen: neither the device's back key (Escape)
// nor the keyboard's pause key brings the pause panel over them.

#include <gtest/gtest.h>

#include <string>

#include "scenes/support/GameSceneFixture.h"
#include "ui/GameoverMenu.h"
#include "ui/InGameGUIControl.h"
#include "ui/MenuEffect.h"

namespace {

using scenes_test::GameScene;
using scenes_test::GameSceneOptions;

// Runs four fresh games, two scenes with two keys each. Every game is ended by force, then the key
// is pressed in two phases: while the results are still appearing and once their button is there.
// Both phases finish with the same check.
TEST(GameoverBackKey, TheResultsKeepTheScreenWhileTheyAppearAndAfter) {
    for (const std::string scene : {"ClassicMode", "AIBattleMode"}) {
        for (engine::Key key : {engine::Key::Escape, engine::Key::P}) {
            SCOPED_TRACE(scene + (key == engine::Key::Escape ? ", Escape" : ", P"));
            GameSceneOptions options;
            options.scene = scene;
            GameScene game(options);
            game.StepSeconds(2);
            // Without a block in play the Space press below would have nothing to act on.
            ASSERT_NE(game.player().activeBlock(), nullptr);
            GameScene::FillToTheDeadLine(game.player());
            game.Press(engine::Key::Space);
            auto* gameover = game.Get<GameoverMenu>("UI Root/GameoverMenu");
            // Waits at most 150 frames and stops on the first one that shows the panel, so the
            // next key press falls early in the reveal.
            for (int i = 0; i < 30 * 5 && !gameover->node().activeSelf(); ++i)
                game.Step();
            ASSERT_TRUE(gameover->node().activeSelf());
            auto* gui = game.Get<InGameGUIControl>("UI Root/InGameGUIControl");
            auto expectResultsAlone = [&] {
                EXPECT_TRUE(gameover->node().activeSelf());
                EXPECT_FALSE(gui->optionMenu->node().activeSelf());
                EXPECT_FALSE(gui->optionButton->activeSelf());
                EXPECT_FALSE(gui->controlKeys->node().activeSelf());
                EXPECT_FALSE(gui->viewButton1->activeSelf());
                // The second view button may be absent, so it is checked only when set. The other
                // members are dereferenced directly and must exist in both scenes.
                if (gui->viewButton2) {
                    EXPECT_FALSE(gui->viewButton2->activeSelf());
                }
            };

            game.Press(key);  // while the results come in
            game.StepSeconds(0.5);
            expectResultsAlone();
            for (int i = 0; i < 30 * 5 && !gameover->button->activeInHierarchy(); ++i)
                game.Step();
            // Reaching the button proves that the earlier key press did not halt the reveal.
            EXPECT_TRUE(gameover->button->activeInHierarchy()) << "the reveal went on";
            game.Press(key);  // and once they are all there, twice
            game.StepSeconds(0.5);
            game.Press(key);
            game.StepSeconds(0.5);
            expectResultsAlone();
            // Escape must not leave for the main menu either.
            EXPECT_EQ(game.mainMenuLoads, 0);
        }
    }
}

}  // namespace
