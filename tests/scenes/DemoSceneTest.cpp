/*
 * Loads the Demo scene and checks it from outside: how its objects are linked, whether the
 * computer keeps placing blocks, what follows when its board tops out, and how a user leaves. Each
 * test builds its own GameScene through DemoOptions and steps it before checking, since play, the
 * restart and the scene change all happen as frames pass. Progress is read with Pieces, a count
 * worked out from the board's side area. The tests about the ending force it with
 * FillToTheDeadLine, then step until the GameStateManager reports the game over.
 */
#include "scenes/DemoScene.h"

#include <gtest/gtest.h>

#include <functional>

#include "ai/ComputerControl.h"
#include "board/BoardSideArea.h"
#include "board/BoardSideScore.h"
#include "board/GameStateManager.h"
#include "input/HumanTouchControl.h"
#include "input/PlayerAction.h"
#include "scenes/DemoRestart.h"
#include "scenes/support/GameSceneFixture.h"
#include "ui/GameMessageLabel.h"
#include "ui/GameoverMenu.h"
#include "ui/InGameGUIControl.h"
#include "ui/KeepGameboardPosition.h"
#include "ui/PauseKey.h"

namespace {

using scenes_test::GameScene;
using scenes_test::GameSceneOptions;

constexpr const char* kGui = "UI Root/InGameGUIControl";
constexpr const char* kDemoButton = "UI Root/InGameGUIControl/Bottom/DemoButton";

// The defaults serve tests where level and pace don't matter. The tests that count blocks or wait
// for the end pass speed 0 instead.
GameSceneOptions DemoOptions(int aiLevel = 0, int gameSpeed = 3) {
    GameSceneOptions options;
    options.scene = "Demo";
    options.aiLevel = aiLevel;
    options.gameSpeed = gameSpeed;
    return options;
}

// Subtracts the blocks still waiting in the queue from the side area's running index, so an index
// of 8 with 5 waiting gives 3. The cast keeps the subtraction from turning unsigned, where a small
// index would wrap to a huge number.
int Pieces(const BoardController& board) {
    return board.side->currentBlockIndexID - int(board.side->nextBlockInfo.size());
}

struct DemoSettings {
    int aiLevel;
    int gameSpeed;
};

TEST(DemoScene, EveryReferenceIsSetAndTheComputerPlaysAtFullPaceWhateverTheLevel) {
    // The pairs vary both settings while the expected AI_Speed stays one constant, so a pace taken
    // from the options would show up here.
    for (const DemoSettings s : {DemoSettings{0, 3}, DemoSettings{6, 0}, DemoSettings{5, 4}}) {
        SCOPED_TRACE(testing::Message() << "level " << s.aiLevel << ", speed " << s.gameSpeed);
        GameScene scene(DemoOptions(s.aiLevel, s.gameSpeed));
        scene.StepSeconds(0.5);
        BoardController& board = scene.player();
        auto* computer = scene.Get<ComputerControl>(GameScene::playerBoard);
        auto* state = scene.Get<GameStateManager>("/GameState");
        auto* gui = scene.Get<InGameGUIControl>(kGui);
        auto* keep = scene.Get<KeepGameboardPosition>("/MainBoard");
        // These four are dereferenced below, so a missing one has to end the test here instead of
        // crashing it.
        ASSERT_NE(computer, nullptr);
        ASSERT_NE(state, nullptr);
        ASSERT_NE(gui, nullptr);
        ASSERT_NE(keep, nullptr);
        EXPECT_EQ(computer->board, &board);
        EXPECT_TRUE(computer->isDemo);
        EXPECT_FLOAT_EQ(computer->AI_Speed, ComputerControl::demoSpeed);
        EXPECT_TRUE(state->isDemo);
        EXPECT_EQ(state->board1, &board);
        // The demonstration has a single board, so the slot for a second one stays empty.
        EXPECT_EQ(state->board2, nullptr);
        EXPECT_EQ(state->messageLabel,
                  scene.Get<GameMessageLabel>("/MainBoard/PlayerBoard/MessageLabel"));
        EXPECT_EQ(board.state, state);
        EXPECT_TRUE(board.specialBlockTemplate);
        EXPECT_EQ(keep->GetSaveName(), "CurrentView-S");
        // Only watched: no keys, touches, pause panel or control keys.
        EXPECT_EQ(scene.Get<PlayerAction>(GameScene::playerBoard), nullptr);
        EXPECT_EQ(scene.Get<HumanTouchControl>("/MainBoard"), nullptr);
        EXPECT_EQ(scene.Get<PauseKey>(kGui), nullptr);
        EXPECT_EQ(gui->optionButton, nullptr);
        EXPECT_EQ(gui->controlKeys, nullptr);
        EXPECT_EQ(gui->optionMenu, nullptr);
        EXPECT_EQ(gui->viewButton1, nullptr);
        ASSERT_NE(gui->DemoButton, nullptr);
        EXPECT_EQ(gui->DemoButton, scene.Node(kDemoButton));
        EXPECT_TRUE(gui->isDemoScene());
        EXPECT_TRUE(gui->DemoButton->activeInHierarchy());
    }
}

TEST(DemoScene, PlaysByItselfAndNeverShowsTheGameOverPanel) {
    GameScene scene(DemoOptions(0, 0));
    auto* gameover = scene.Get<GameoverMenu>("UI Root/GameoverMenu");
    BoardController& board = scene.player();
    scene.StepSeconds(2);  // the first block is in
    // Gravity takes over a second a row at this speed: a block placed every second is the
    // computer's doing.
    int lastPieces = Pieces(board);
    // Each second is compared with the one before, not with the start, so one stall is enough to
    // fail: counts of 4, 5, 5 fail at the third although the total has grown.
    for (int second = 0; second < 60; ++second) {
        scene.StepSeconds(1);
        ASSERT_FALSE(gameover->node().activeSelf());
        ASSERT_FALSE(board.isGameOver) << "at " << second << " s";
        const int pieces = Pieces(board);
        EXPECT_GT(pieces, lastPieces) << "no block placed in second " << second;
        lastPieces = pieces;
    }
    // Placing blocks is not enough: more than ten lines in the minute shows that the computer
    // clears them as well.
    EXPECT_GT(board.sideScore->lineNumber(), 10);

    // Its end is only watched: no panel, no records. (With no placement left the computer lets
    // the block fall.)
    GameScene::FillToTheDeadLine(board);
    auto* state = scene.Get<GameStateManager>("/GameState");
    int frames = 0;
    // Single steps let the panel be checked on each frame, so even a brief appearance is caught.
    // The frame limit keeps a game that never ends from hanging the test; the assertion after the
    // loop then fails.
    for (; frames < engine::FramesFor(60) && !state->isGameover; ++frames) {
        scene.Step();
        ASSERT_FALSE(gameover->node().activeSelf());
    }
    ASSERT_TRUE(board.isGameOver);
    // Up to the new start the panel stays hidden.
    for (int i = 0; i + 1 < engine::FramesFor(DemoRestart::restartDelay); ++i) {
        // The loop runs one frame fewer than the delay, so a delay of 90 frames gives 89 steps.
        // The panel pointer belongs to this scene and must not be used once the restart has
        // replaced it.
        scene.Step();
        ASSERT_FALSE(gameover->node().activeSelf());
    }
    EXPECT_EQ(scene.engine().store().GetInt("Single-UseComplex-S0I0-Played"), 0);
    EXPECT_EQ(scene.mainMenuLoads, 0);
}

TEST(DemoScene, StartsOverAFewSecondsAfterItsBoardTopsOut) {
    GameScene scene(DemoOptions(0, 0));
    scene.StepSeconds(2);
    GameScene::FillToTheDeadLine(scene.player());
    auto* state = scene.Get<GameStateManager>("/GameState");
    int frames = 0;
    while (!state->isGameover && frames < engine::FramesFor(60))
        scene.Step(), ++frames;
    // The delay is counted from this frame on, so the steps below mean nothing unless the game has
    // just ended.
    ASSERT_TRUE(state->isGameover);
    EXPECT_TRUE(scene.player().isGameOver);
    // Still the finished board until the delay is over, then a new demonstration.
    const engine::Node* oldBoard = scene.Node(GameScene::playerBoard);
    // With a delay of 90 frames this stops at frame 89, where the board must still be the same
    // node. The two steps further down reach frame 91, one past the delay, which leaves room for
    // the scene change to take effect.
    scene.Step(engine::FramesFor(DemoRestart::restartDelay) - 1);
    EXPECT_EQ(scene.Node(GameScene::playerBoard), oldBoard);
    scene.Step(2);
    EXPECT_EQ(scene.engine().sceneName(), "Demo");
    ASSERT_NE(scene.Node(GameScene::playerBoard), nullptr);
    EXPECT_FALSE(scene.player().isGameOver);
    // Looked up afresh, because the state pointer from above belongs to the scene that was
    // replaced.
    EXPECT_FALSE(scene.Get<GameStateManager>("/GameState")->isGameover);
    scene.StepSeconds(5);
    EXPECT_GT(Pieces(scene.player()), 3);
    EXPECT_EQ(scene.mainMenuLoads, 0);
}

// Each way out gets a scene of its own, since leaving by the first one ends the demonstration.
TEST(DemoScene, TheBackKeyAndTheBackButtonReturnToTheMainMenu) {
    {
        GameScene scene(DemoOptions());
        scene.StepSeconds(1);
        scene.Press(engine::Key::Escape);
        scene.Step();
        EXPECT_EQ(scene.mainMenuLoads, 1);
    }
    {
        GameScene scene(DemoOptions());
        scene.StepSeconds(1);
        // The keyboard's pause key has no panel to open and leaves the game running.
        scene.Press(engine::Key::P);
        EXPECT_FALSE(scene.player().isPause);
        EXPECT_EQ(scene.mainMenuLoads, 0);
        // A click on the button, through the interface camera.
        engine::Node* button = scene.Node(kDemoButton);
        ASSERT_NE(button, nullptr);
        auto* camera = scene.Get<engine::Camera>("/UICamera");
        // Projecting the button's own position gives the click its pixels, so the test follows the
        // button if the layout moves it.
        const engine::Vec3 p = camera->WorldToScreenPoint(button->worldPosition());
        EXPECT_GT(p.y, 0);
        // Screen y grows upwards here, so on a height of 960 the button's centre must lie below
        // 240, in the lowest quarter.
        EXPECT_LT(p.y, 960 * 0.25f);  // at the bottom of the screen
        scene.engine().inputQueue().MouseMove({p.x, p.y});
        // The press alone has to trigger the button, as no release is sent.
        scene.engine().inputQueue().MouseDown({p.x, p.y});
        // The scene changes at the end of the frame that saw the click (the button goes with it).
        scene.Step();
        EXPECT_EQ(scene.mainMenuLoads, 1);
        EXPECT_EQ(scene.Node(kDemoButton), nullptr);
    }
}

}  // namespace
