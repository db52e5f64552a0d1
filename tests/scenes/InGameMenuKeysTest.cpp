// The in-game panels by keys alone: the pause panel's Resume and Main Menu, the game-over
// panel's Play Again, and the keys going to the panel instead of the board while it is up.
#include <gtest/gtest.h>

#include <string>

#include "board/BlockBaseClass.h"
#include "board/BoardController.h"
#include "engine/Node.h"
#include "input/ControlSettings.h"
#include "scenes/ScreenButton.h"
#include "scenes/support/GameSceneFixture.h"
#include "ui/GameoverMenu.h"
#include "ui/InGameGUIControl.h"
#include "ui/MenuEffect.h"
#include "ui/MenuFocus.h"

namespace {

using engine::Key;
using scenes_test::GameScene;
using scenes_test::GameSceneOptions;

constexpr const char* kGui = "UI Root/InGameGUIControl";

GameSceneOptions Scene(const char* name) {
    GameSceneOptions options;
    options.scene = name;
    return options;
}

MenuFocus& FocusOf(GameScene& scene) {
    return *scene.Get<MenuFocus>("/UI Root");
}

std::string Focused(GameScene& scene) {
    engine::Node* button = FocusOf(scene).focused();
    return button ? button->name() : "";
}

int BlockX(GameScene& scene) {
    const BlockBaseClass* block = scene.player().activeBlock();
    return block ? block->currentX() : -100;
}

engine::Node& PausePanel(GameScene& scene) {
    return scene.Get<InGameGUIControl>(kGui)->optionMenu->node();
}

void StepUntilBlock(GameScene& scene) {
    for (int i = 0; i < 300 && !scene.player().activeBlock(); ++i)
        scene.Step();
    ASSERT_NE(scene.player().activeBlock(), nullptr);
}

TEST(InGameMenuKeys, ThePausePanelResumesAndLeavesByKeysWhileTheBoardKeepsStill) {
    for (const char* name : {"ClassicMode", "AIBattleMode"}) {
        SCOPED_TRACE(name);
        GameScene scene(Scene(name));
        StepUntilBlock(scene);
        scene.StepSeconds(0.2);
        const int x = BlockX(scene);
        scene.Press(Key::Escape);
        ASSERT_TRUE(PausePanel(scene).activeSelf());
        // Growing, the panel already has the keys.
        EXPECT_TRUE(FocusOf(scene).hasKeys());
        scene.Press(Key::Left);
        scene.StepSeconds(0.3);
        EXPECT_EQ(Focused(scene), "Resume");
        EXPECT_FALSE(FocusOf(scene).isFocusShown());

        scene.Press(Key::Down);  // shows the focus: no drop, no move
        EXPECT_TRUE(FocusOf(scene).isFocusShown());
        scene.Press(Key::Down);
        EXPECT_EQ(Focused(scene), "MainMenu");
        scene.Press(Key::Up);
        EXPECT_EQ(Focused(scene), "Resume");
        EXPECT_EQ(BlockX(scene), x);
        scene.Press(Key::Return);
        scene.StepSeconds(0.3);
        EXPECT_FALSE(PausePanel(scene).activeSelf());
        EXPECT_FALSE(scene.player().isPause);
        EXPECT_FALSE(FocusOf(scene).hasKeys());
        EXPECT_FALSE(FocusOf(scene).ring()->activeSelf());
        // The keys are the board's again.
        scene.Press(Key::Left);
        EXPECT_EQ(BlockX(scene), x - 1);

        // Paused again, Main Menu by the pad.
        scene.Press(Key::PadStart);
        scene.StepSeconds(0.3);
        EXPECT_EQ(Focused(scene), "Resume");
        scene.Press(Key::PadDown);  // the focus was shown before: this one moves it
        EXPECT_EQ(Focused(scene), "MainMenu");
        scene.Press(Key::PadA);
        EXPECT_EQ(scene.mainMenuLoads, 1);
    }
}

TEST(InGameMenuKeys, BackKeysCloseThePausePanelOnceWhateverTheKeySet) {
    struct Case {
        ControlPreset preset;
        Key key;
    };
    for (const Case c :
         {Case{ControlPreset::Classic, Key::Escape}, Case{ControlPreset::Modern, Key::Escape},
          Case{ControlPreset::Custom, Key::Escape}, Case{ControlPreset::Classic, Key::Backspace},
          Case{ControlPreset::Modern, Key::PadB}}) {
        SCOPED_TRACE(std::string(ControlPresetName(c.preset)) + " " + std::to_string(int(c.key)));
        GameScene scene(Scene("ClassicMode"));
        ControlSettings::share(scene.engine()).SetPreset(c.preset);
        StepUntilBlock(scene);
        scene.Press(Key::P);
        scene.StepSeconds(0.3);
        engine::Node& resume = *scene.Node(std::string(kGui) + "/OptionMenu/Resume");
        scene.Press(c.key);
        scene.StepSeconds(0.3);
        EXPECT_FALSE(PausePanel(scene).activeSelf());
        EXPECT_FALSE(scene.player().isPause);
        // The back key toggles the panel itself; the Resume button is for the other keys.
        EXPECT_EQ(resume.GetComponent<ScreenButton>()->clicks, c.key == Key::Escape ? 0 : 1);
    }
}

TEST(InGameMenuKeys, PlayAgainAfterTheRevealStartsTheSameSceneOver) {
    for (const char* name : {"ClassicMode", "AIBattleMode"}) {
        SCOPED_TRACE(name);
        GameScene scene(Scene(name));
        StepUntilBlock(scene);
        GameScene::FillToTheDeadLine(scene.player());
        auto* gameover = scene.Get<GameoverMenu>("UI Root/GameoverMenu");
        int frames = 0;
        for (; frames < 600 && !gameover->node().activeSelf(); ++frames)
            scene.Press(Key::Space);
        ASSERT_TRUE(gameover->node().activeSelf());
        // Until the buttons show, keys find nothing to focus, and the reveal goes on.
        EXPECT_FALSE(gameover->button->activeSelf());
        scene.Press(Key::Return);
        scene.Press(Key::Return);
        EXPECT_EQ(FocusOf(scene).focused(), nullptr);
        scene.StepSeconds(4);
        ASSERT_TRUE(gameover->button->activeSelf());
        EXPECT_TRUE(gameover->currentState->activeSelf());
        EXPECT_EQ(Focused(scene), "PlayAgain");
        scene.Press(Key::Right);  // shows the focus
        scene.Press(Key::Right);
        EXPECT_EQ(Focused(scene), "MainMenu");
        scene.Press(Key::Left);
        EXPECT_EQ(Focused(scene), "PlayAgain");
        scene.Press(Key::Return);
        // The same scene, new: a board that plays, a panel that waits.
        EXPECT_EQ(scene.engine().sceneName(), name);
        EXPECT_EQ(scene.mainMenuLoads, 0);
        StepUntilBlock(scene);
        scene.StepSeconds(0.2);
        EXPECT_FALSE(scene.player().isGameOver);
        EXPECT_FALSE(scene.Node("UI Root/GameoverMenu")->activeSelf());
        EXPECT_TRUE(scene.Get<InGameGUIControl>(kGui)->optionButton->activeSelf());
        const int x = BlockX(scene);
        scene.Press(Key::Left);
        EXPECT_EQ(BlockX(scene), x - 1);
    }
}

}  // namespace
