// The game pad in the game scenes, headless: its Start pauses like P, and the playing pad coming
// unplugged pauses a single game or a computer battle as the back key does.
#include "ui/PadRemovedPause.h"

#include <gtest/gtest.h>

#include "board/BoardController.h"
#include "board/GameStateManager.h"
#include "engine/KeyNames.h"
#include "scenes/support/GameSceneFixture.h"
#include "ui/GameoverMenu.h"
#include "ui/InGameGUIControl.h"
#include "ui/MenuEffect.h"

namespace {

using scenes_test::GameScene;
using scenes_test::GameSceneOptions;

// The tests look up both InGameGUIControl and PadRemovedPause at this path, since the two are
// components of one node.
constexpr const char* kGui = "UI Root/InGameGUIControl";

// A scene whose player has a pad plugged in and playing.
struct PadScene : GameScene {
    // The base constructor has already loaded the scene when the pad is reported, so the scene
    // meets the pad in the first frame of the wait. Without that report, Unplug would repeat "no
    // pad" instead of making a change.
    explicit PadScene(const char* scene) : GameScene(Options(scene)) {
        engine().inputQueue().SetPadPresent(true);
        StepSeconds(2);  // the blocks fall, the buttons are up
    }
    // The other options keep their defaults, among them game speed 3, so no gravity moves the
    // blocks while a test waits.
    static GameSceneOptions Options(const char* scene) {
        GameSceneOptions options;
        options.scene = scene;
        return options;
    }
    // The removal is only queued until a frame runs. Stepping exactly one frame lets the caller
    // check the immediate reaction.
    void Unplug() {
        engine().inputQueue().SetPadPresent(false);
        Step();
    }
    InGameGUIControl& gui() const { return *Get<InGameGUIControl>(kGui); }
    // A missing optionMenu counts as not shown, but gui() itself needs the node and its component
    // to exist.
    bool pauseShown() const { return gui().optionMenu && gui().optionMenu->node().activeSelf(); }
};

TEST(PadRemovedPause, UnpluggingThePadPausesASingleGameAndAComputerBattle) {
    for (const char* name : {"ClassicMode", "AIBattleMode"}) {
        SCOPED_TRACE(name);
        PadScene scene(name);
        ASSERT_FALSE(scene.pauseShown());
        ASSERT_FALSE(scene.player().isPause);
        scene.Unplug();
        EXPECT_TRUE(scene.pauseShown());
        EXPECT_TRUE(scene.player().isPause);
        // Only the battle is asked for its second board: other() dereferences the lookup without a
        // null check.
        if (std::string_view(name) == "AIBattleMode") {
            EXPECT_TRUE(scene.other().isPause);
        }
        scene.StepSeconds(1);
        EXPECT_TRUE(scene.pauseShown()) << "it stays paused";
        // The pad back: still paused until the player resumes.
        scene.engine().inputQueue().SetPadPresent(true);
        scene.StepSeconds(1);
        EXPECT_TRUE(scene.player().isPause);
        scene.Press(engine::Key::PadStart);
        scene.StepSeconds(0.5);
        EXPECT_FALSE(scene.pauseShown());
        EXPECT_FALSE(scene.player().isPause);
    }
}

TEST(PadRemovedPause, APauseAlreadyUpStaysUp) {
    PadScene scene("ClassicMode");
    scene.Press(engine::Key::P);
    scene.StepSeconds(0.5);
    ASSERT_TRUE(scene.pauseShown());
    scene.Unplug();
    // Checked one frame after the unplugging, while a pop-up started afresh would still be
    // scaling; half a second later it could look the same as one left alone.
    EXPECT_EQ(scene.gui().optionMenu->node().localScale, (engine::Vec3{1, 1, 1}))
        << "not popped up again";
    scene.StepSeconds(0.5);
    EXPECT_TRUE(scene.pauseShown()) << "not toggled away";
    EXPECT_TRUE(scene.player().isPause);
}

TEST(PadRemovedPause, NothingHappensWithoutAPadOnceTheGameIsOverOrInTheDemonstration) {
    {
        SCOPED_TRACE("no pad went away");
        PadScene scene("ClassicMode");
        scene.engine().inputQueue().SetPadPresent(true);  // told again: still the same pad
        scene.StepSeconds(1);
        EXPECT_FALSE(scene.pauseShown());
    }
    {
        SCOPED_TRACE("game over");
        PadScene scene("ClassicMode");
        GameScene::FillToTheDeadLine(scene.player());
        // Each press runs one frame, so the loop gives up after 300 frames. The fill leaves the
        // edge columns open, so landings complete no row and the stack soon tops out.
        for (int i = 0; i < 30 * 10 && !scene.player().isGameOver; ++i)
            scene.Press(engine::Key::Space);
        ASSERT_TRUE(scene.player().isGameOver);
        ASSERT_TRUE(scene.Get<GameoverMenu>("UI Root/GameoverMenu")->node().activeSelf());
        scene.Unplug();
        scene.StepSeconds(0.5);
        EXPECT_FALSE(scene.pauseShown());
        EXPECT_FALSE(scene.player().isPause);
    }
    {
        SCOPED_TRACE("demonstration");
        PadScene scene("Demo");
        // Get also answers null for a missing node, but pauseShown() below dereferences the same
        // node's InGameGUIControl, so here null means that only this component is absent.
        EXPECT_EQ(scene.Get<PadRemovedPause>(kGui), nullptr);
        scene.Unplug();
        scene.StepSeconds(0.5);
        EXPECT_FALSE(scene.pauseShown());
        EXPECT_FALSE(scene.player().isPause);
        EXPECT_EQ(scene.engine().sceneName(), "Demo");
    }
}

TEST(PadPauseButtons, StartAndBackTogglePauseOncePerPress) {
    // A fresh scene for each key keeps one key's pause state from reaching the next.
    for (engine::Key key : {engine::Key::PadStart, engine::Key::PadBack}) {
        PadScene scene("ClassicMode");
        SCOPED_TRACE(engine::KeyNames::Name(key));
        scene.Press(key);
        EXPECT_TRUE(scene.pauseShown());
        EXPECT_TRUE(scene.player().isPause);
        scene.StepSeconds(0.5);
        EXPECT_TRUE(scene.pauseShown()) << "one press is one toggle";
        scene.Press(key);
        scene.StepSeconds(0.5);
        EXPECT_FALSE(scene.pauseShown());
        EXPECT_FALSE(scene.player().isPause);
    }
}

}  // namespace
