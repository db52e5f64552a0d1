/*
 * Builds the battle against the computer as a whole scene, steps it frame by frame and checks what
 * the boards, cameras, computer and menus have become. Settings go in through GameSceneOptions
 * before the scene is built, and objects are then looked up by node path. Tests that loop over
 * cases build a new scene for each one, so no board, window or record carries over. Across
 * measures both boards in screen pixels for the two tests about fitting the computer's board to
 * the window. Waits for a block or a menu have a frame limit, so a scene that gets stuck fails a
 * check instead of hanging.
 */
#include "scenes/AIBattleModeScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ai/ComputerControl.h"
#include "ai/ComputerLevel.h"
#include "board/BlockSequence.h"
#include "board/BoardSideArea.h"
#include "board/BoardSideScore.h"
#include "board/GameStateManager.h"
#include "effects/SoundModule.h"
#include "input/HumanTouchControl.h"
#include "input/PlayerAction.h"
#include "scenes/InterfaceLayout.h"
#include "scenes/OpponentViewFit.h"
#include "scenes/support/GameSceneFixture.h"
#include "ui/ChangeBoardView.h"
#include "ui/GameMessageLabel.h"
#include "ui/GameoverMenu.h"
#include "ui/InGameGUIControl.h"
#include "ui/KeepGameboardPosition.h"
#include "ui/MenuEffect.h"

namespace {

using scenes_test::GameScene;
using scenes_test::GameSceneOptions;

constexpr const char* kGui = "UI Root/InGameGUIControl";

// One combination of settings; the loop below copies each field into the GameSceneOptions field of
// the same name.
struct BattleSettings {
    bool attack;
    bool differentSequence;
    int itemRate;
    int aiLevel;
};

TEST(AIBattleModeScene, EveryReferenceIsSetWithEverySetting) {
    // The four rows cover each pairing of attack and differentSequence once, while the item rate
    // runs from 0 to 3 and the levels spread from 0 to 7.
    const BattleSettings settings[] = {
        {true, true, 0, 0}, {false, true, 1, 3}, {true, false, 2, 5}, {false, false, 3, 7}};
    for (const BattleSettings& s : settings) {
        SCOPED_TRACE(testing::Message()
                     << "attack " << s.attack << ", different sequence " << s.differentSequence
                     << ", items " << s.itemRate << ", level " << s.aiLevel);
        GameSceneOptions options;
        options.attack = s.attack;
        options.differentSequence = s.differentSequence;
        options.itemRate = s.itemRate;
        options.aiLevel = s.aiLevel;
        GameScene scene(options);
        scene.Step();
        BoardController& player = scene.player();
        BoardController& other = scene.other();
        auto* state = scene.Get<GameStateManager>("/GameState");
        auto* sequence = scene.Get<BlockSequence>("/BlockSequence");
        auto* gui = scene.Get<InGameGUIControl>(kGui);
        auto* gameover = scene.Get<GameoverMenu>("UI Root/GameoverMenu");
        auto* playerKeep = scene.Get<KeepGameboardPosition>("/MainBoard");
        auto* otherKeep = scene.Get<KeepGameboardPosition>("/OtherBoard");
        auto* computer = scene.Get<ComputerControl>(GameScene::otherBoard);
        auto* mainCamera = scene.Get<engine::Camera>("/Main Camera");
        auto* otherCamera = scene.Get<engine::Camera>("/OtherCamera");
        for (const void* found :
             {(const void*)state, (const void*)sequence, (const void*)gui, (const void*)gameover,
              (const void*)playerKeep, (const void*)otherKeep, (const void*)computer,
              (const void*)mainCamera, (const void*)otherCamera}) {
            // The pointers have unrelated types, so they are cast to const void* to fit in one
            // list. ASSERT_NE leaves the test at the first null, because the checks below
            // dereference these pointers.
            ASSERT_NE(found, nullptr);
        }

        // One speed state for both boards, player first.
        EXPECT_EQ(state->board1, &player);
        EXPECT_EQ(state->board2, &other);
        EXPECT_EQ(player.state, state);
        EXPECT_EQ(other.state, state);
        EXPECT_EQ(state->isAttackOn, s.attack);
        EXPECT_FALSE(state->isDemo);
        EXPECT_EQ(state->gameoverMenu, gameover);
        EXPECT_EQ(state->messageLabel,
                  scene.Get<GameMessageLabel>("/MainBoard/PlayerBoard/MessageLabel"));
        // The one message line stands on the player's board.
        EXPECT_EQ(scene.Node("/OtherBoard/OtherBoard/MessageLabel"), nullptr);

        // One block sequence, in battle mode against the computer, as set.
        EXPECT_TRUE(sequence->isBattleMode);
        // The computer counts as present whatever the other settings are; only the next flag
        // follows the setting under test.
        EXPECT_TRUE(sequence->hasComputerPlayer);
        EXPECT_EQ(sequence->useDifferentBlockSequence, s.differentSequence);
        EXPECT_EQ(player.side->sequence, sequence);
        EXPECT_EQ(other.side->sequence, sequence);

        // The player's keys drive only the player's board; the computer only its own.
        auto* action = scene.Get<PlayerAction>(GameScene::playerBoard);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->control, &player);
        // These two nulls matter as much as the components that were found: a PlayerAction on the
        // computer's board would let the keys move it, and a ComputerControl on the player's board
        // would play against the player's own hands.
        EXPECT_EQ(scene.Get<PlayerAction>(GameScene::otherBoard), nullptr);
        EXPECT_EQ(scene.Get<ComputerControl>(GameScene::playerBoard), nullptr);
        EXPECT_EQ(computer->board, &other);
        EXPECT_FALSE(computer->isDemo);
        // The expected speed comes from SpeedOfLevel and not from a number, so retuning the levels
        // does not break this check.
        EXPECT_FLOAT_EQ(computer->AI_Speed, ComputerControl::SpeedOfLevel(s.aiLevel));
        EXPECT_NE(scene.Get<HumanTouchControl>("/MainBoard"), nullptr);
        EXPECT_EQ(scene.Get<HumanTouchControl>("/OtherBoard"), nullptr);
        EXPECT_EQ(other.side->touchControl, nullptr);

        // Both boards complete: items, effects, sounds, counters.
        for (BoardController* board : {&player, &other}) {
            // The checks are the same for both boards, so the node path in the trace is what tells
            // which board failed.
            SCOPED_TRACE(board->node().path());
            EXPECT_TRUE(board->specialBlockTemplate);
            EXPECT_TRUE(board->projectedTemplate);
            EXPECT_TRUE(board->specialLabelTemplate);
            EXPECT_TRUE(board->lineDestroyEffect);
            EXPECT_TRUE(board->removeSpecialEffect);
            EXPECT_NE(board->sound, nullptr);
            EXPECT_NE(board->sideScore, nullptr);
            EXPECT_NE(board->flyingScore, nullptr);
            ASSERT_NE(board->side, nullptr);
            EXPECT_EQ(board->side->board, board);
            EXPECT_FALSE(board->isNetworkMaster);
        }

        // Board views: the player's on the main camera, the computer's on its own.
        EXPECT_EQ(playerKeep->cam, mainCamera);
        EXPECT_TRUE(playerKeep->isMainBoard);
        EXPECT_FALSE(playerKeep->isSingleMode);
        EXPECT_EQ(otherKeep->cam, otherCamera);
        EXPECT_FALSE(otherKeep->isMainBoard);
        EXPECT_FALSE(otherKeep->isSingleMode);
        // The save names differ, with -M where isMainBoard is set and -O where it is not, so the
        // two boards do not share one entry.
        EXPECT_EQ(playerKeep->GetSaveName(), "CurrentView-M");
        EXPECT_EQ(otherKeep->GetSaveName(), "CurrentView-O");
        EXPECT_GT(otherCamera->depth, mainCamera->depth);
        EXPECT_FALSE(otherCamera->clearBackground);  // drawn over the player's view

        // The interface knows both boards and both sets of view buttons.
        EXPECT_EQ(gui->board1, &player);
        EXPECT_EQ(gui->board2, &other);
        // Both buttons must exist before GetComponent is called on them. Crossed buttons would
        // turn the wrong board, so each one is matched to its own position keeper.
        ASSERT_NE(gui->viewButton1, nullptr);
        ASSERT_NE(gui->viewButton2, nullptr);
        EXPECT_EQ(gui->viewButton1->GetComponent<ChangeBoardView>()->board, playerKeep);
        EXPECT_EQ(gui->viewButton2->GetComponent<ChangeBoardView>()->board, otherKeep);
        EXPECT_FALSE(gui->isSingleMode);
        EXPECT_FALSE(gui->isDemoScene());

        // Attacks go from each board to the other, when they are on.
        state->AddLine(2, &other);
        // The second argument of AddLine is the attacking board, and the lines land on its
        // opponent: 2 from the computer's board appear in player.remainLine. With attacks off the
        // same call leaves 0.
        EXPECT_EQ(player.remainLine, s.attack ? 2 : 0);
        // A different count from the first attack, so lines credited to the wrong board would show
        // as a wrong number.
        state->AddLine(3, &player);
        EXPECT_EQ(other.remainLine, s.attack ? 3 : 0);

        ExpectEveryPictureExists(scene);
    }
}

TEST(AIBattleModeScene, ShownSequenceIsTheSameOnBothBoardsOnlyWhenShared) {
    for (const bool different : {false, true}) {
        SCOPED_TRACE(different ? "separate" : "shared");
        GameSceneOptions options;
        options.differentSequence = different;
        GameScene scene(options);
        // Both boards' first blocks, before anyone has played.
        for (int i = 0; i < 300 && !(scene.player().activeBlock() && scene.other().activeBlock());
             ++i)
            scene.Step();
        // Lists the block types in the order of the preview slots. An empty slot becomes -1 and
        // keeps its place, so two boards compare equal only if the same slots are filled with the
        // same types.
        auto previews = [](const BoardController& board) {
            std::vector<int> types;
            for (const auto& block : board.side->nextBlockInfo)
                types.push_back(block ? block->type() : -1);
            return types;
        };
        // The wait above gives up after 300 frames. A board that still has no block fails here,
        // before type() is called on it.
        ASSERT_NE(scene.player().activeBlock(), nullptr);
        ASSERT_NE(scene.other().activeBlock(), nullptr);
        // A shared sequence must give equal active blocks as well as equal previews. With separate
        // sequences the active blocks are not compared, since two single blocks can easily agree
        // by chance.
        if (!different) {
            EXPECT_EQ(previews(scene.player()), previews(scene.other()));
            EXPECT_EQ(scene.player().activeBlock()->type(), scene.other().activeBlock()->type());
        } else {
            // Ten blocks drawn apart: the chance that they agree by luck is negligible, and the
            // seed is fixed.
            EXPECT_NE(previews(scene.player()), previews(scene.other()));
        }
    }
}

struct ScreenShapeInPixels {
    int width, height;
};

// A window size with the camera size and board positions expected for it. Only x and y of the
// positions are compared.
struct Shape {
    int width, height;
    float otherSize;
    engine::Vec3 otherPosition;
    engine::Vec3 playerPosition;
};

TEST(AIBattleModeScene, BoardsArePlacedForTheScreenAndDoNotOverlap) {
    // The rows go from the widest window to the narrowest, with width over height of 0.75, 0.67,
    // 0.625, 0.56 and 0.5. The last one shares its camera size of 36.5 with 1080 x 1920 but its
    // positions with 1000 x 1600, so size and positions have to be checked separately.
    const Shape shapes[] = {
        {720, 960, 24.0f, {-110, 4.8f, 0}, {2.5f, 0, 0}},
        {640, 960, 28.0f, {-111.5f, 13, 0}, {1, 2.2f, 0}},
        {1000, 1600, 28.0f, {-110.5f, 8.4f, 0}, {1.3f, 1, 0}},
        {1080, 1920, 36.5f, {-114, 15, 0}, {0, 0, 0}},
        {900, 1800, 36.5f, {-110.5f, 8.4f, 0}, {1.3f, 1, 0}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height);
        GameSceneOptions options;
        options.width = shape.width;
        options.height = shape.height;
        GameScene scene(options);
        scene.StepSeconds(0.5);
        auto* otherCamera = scene.Get<engine::Camera>("/OtherCamera");
        auto* mainCamera = scene.Get<engine::Camera>("/Main Camera");
        EXPECT_FLOAT_EQ(otherCamera->orthographicSize, shape.otherSize);
        const engine::Vec3 other = scene.Node("/OtherBoard")->worldPosition();
        const engine::Vec3 player = scene.Node("/MainBoard")->worldPosition();
        EXPECT_NEAR(other.x, shape.otherPosition.x, 1e-4);
        EXPECT_NEAR(other.y, shape.otherPosition.y, 1e-4);
        EXPECT_NEAR(player.x, shape.playerPosition.x, 1e-4);
        EXPECT_NEAR(player.y, shape.playerPosition.y, 1e-4);
        // The home view: 2 units above the scene's camera position for the computer's board.
        EXPECT_NEAR(otherCamera->node().localPosition.y, ai_battle_mode::otherCameraPosition.y + 2,
                    1e-4);

        // On the screen, the computer's whole board (with its side columns) is left of the
        // player's, and both are inside the window.
        auto screenX = [](const engine::Camera& camera, const BoardController& board, float x) {
            // The boards stand about 110 units apart in the world and are seen by different
            // cameras, so world positions say nothing about overlap. A point given in the board's
            // own coordinates is therefore taken to the world and then through that board's camera
            // to pixels.
            return camera.WorldToScreenPoint(board.node().worldMatrix().TransformPoint({x, 10, 0}))
                .x;
        };
        const float otherLeft = screenX(*otherCamera, scene.other(), -4.2f);   // hold column
        const float otherRight = screenX(*otherCamera, scene.other(), 14.4f);  // next column
        const float playerLeft = screenX(*mainCamera, scene.player(), -4.2f);
        const float playerRight = screenX(*mainCamera, scene.player(), 14.4f);
        // The outer edges have a small tolerance: in a window 720 pixels wide, the left side may
        // lie 14.4 pixels outside and the right side 7.2. The gap between the boards has none.
        EXPECT_GE(otherLeft, -0.02f * float(shape.width));
        EXPECT_LT(otherRight, playerLeft);
        EXPECT_LE(playerRight, float(shape.width) * 1.01f);
        // The computer's board is the smaller one.
        EXPECT_LT(otherRight - otherLeft, (playerRight - playerLeft) * 0.8f);
    }
}

// Where the two boards (with their side columns) are across the screen, in pixels.
struct Span {
    // Across fills these by position, so their order must match its return statement.
    float otherLeft, otherRight, playerLeft, playerRight;
};

// Uses the same side column edges as the placement test, -4.2 and 14.4, each seen through that
// board's own camera. The result is a snapshot: after the window or the view changes, step the
// scene and call it again.
Span Across(GameScene& scene) {
    auto screenX = [](const engine::Camera& camera, const BoardController& board, float x) {
        return camera.WorldToScreenPoint(board.node().worldMatrix().TransformPoint({x, 10, 0})).x;
    };
    const auto& other = *scene.Get<engine::Camera>("/OtherCamera");
    const auto& main = *scene.Get<engine::Camera>("/Main Camera");
    return {screenX(other, scene.other(), -4.2f), screenX(other, scene.other(), 14.4f),
            screenX(main, scene.player(), -4.2f), screenX(main, scene.player(), 14.4f)};
}

// (A window on its side gets the fitted layout, InterfaceLayoutFitTest.)
TEST(AIBattleModeScene, OnSquatWindowsTheComputersBoardKeepsToTheLeftEdge) {
    // With width over height of 1, 0.9 and 0.91, these windows are wider for their height than 720
    // x 960, yet none is wider than it is high.
    const ScreenShapeInPixels shapes[] = {{960, 960}, {900, 1000}, {1000, 1100}};
    for (const ScreenShapeInPixels shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height);
        GameSceneOptions options;
        options.width = shape.width;
        options.height = shape.height;
        GameScene scene(options);
        scene.StepSeconds(0.5);
        const Span span = Across(scene);
        // The margin is a fraction of the window's width, so the expected edge grows with the
        // window; 1.5 pixels of difference are allowed.
        EXPECT_NEAR(span.otherLeft, OpponentViewFit::margin * float(shape.width), 1.5f);
        EXPECT_LT(span.otherRight, span.playerLeft);
        // The board itself stays where the board view put it; only its camera moved.
        EXPECT_NEAR(scene.Node("/OtherBoard")->worldPosition().x, -110, 1e-4);
    }
}

TEST(AIBattleModeScene, TheComputersBoardFollowsTheWindowAndTheChosenView) {
    GameScene scene;  // 720 x 960
    scene.StepSeconds(0.5);
    auto* keep = scene.Get<KeepGameboardPosition>("/OtherBoard");
    // Copied now, because camHomePosition is expected to change once the window gets wider.
    const float tallHome = keep->camHomePosition.x;
    // The size and the rectangle are replaced together so that they describe the same window. The
    // scene can respond only in the steps that follow.
    scene.engine().screen() = {960, 960, {0, 0, 960, 960}};
    scene.StepSeconds(0.5);
    // Moving the camera to the right moves what it shows to the left, so a larger home x is what
    // pushes the computer's board towards the left edge.
    EXPECT_GT(keep->camHomePosition.x, tallHome);
    Span span = Across(scene);
    EXPECT_LT(span.otherRight, span.playerLeft);
    EXPECT_NEAR(scene.Get<engine::Camera>("/OtherCamera")->node().localPosition.x,
                keep->camHomePosition.x, 1e-4);
    // A turned view keeps its own place; back home, the camera returns to the new home.
    keep->ChangeView(KeepGameboardPosition::leftView);
    scene.StepSeconds(0.5);
    // The window is still 960 x 960 here, so this fixed place must hold even though the home
    // position has been shifted.
    EXPECT_NEAR(scene.Get<engine::Camera>("/OtherCamera")->node().localPosition.x, -105.2f, 1e-4);
    keep->ChangeView(KeepGameboardPosition::homeView);
    scene.StepSeconds(0.5);
    EXPECT_NEAR(scene.Get<engine::Camera>("/OtherCamera")->node().localPosition.x,
                keep->camHomePosition.x, 1e-4);
    // Back to the tall window: the scene's own camera place.
    scene.engine().screen() = {720, 960, {0, 0, 720, 960}};
    scene.StepSeconds(0.5);
    span = Across(scene);
    EXPECT_LT(span.otherRight, span.playerLeft);
    // The fit may leave the home to the right of the scene's camera place, but must not take it
    // further left.
    EXPECT_GE(keep->camHomePosition.x, ai_battle_mode::otherCameraPosition.x);
}

TEST(AIBattleModeScene, ComputerPlaysAtTheStoredLevel) {
    // The level is an option read while the scene is built, so each of the eight levels needs a
    // scene of its own.
    for (int level = 0; level <= 7; ++level) {
        SCOPED_TRACE(level);
        GameSceneOptions options;
        options.aiLevel = level;
        GameScene scene(options);
        scene.Step();
        EXPECT_FLOAT_EQ(scene.Get<ComputerControl>(GameScene::otherBoard)->AI_Speed,
                        ComputerControl::SpeedOfLevel(level));
    }
}

TEST(AIBattleModeScene, ComputerLevelOverridesTheStoredLevelBeforeTheFirstTick) {
    GameSceneOptions options;
    options.aiLevel = 6;  // 1.8 s a tick
    GameScene scene(options);
    auto* computer = scene.Get<ComputerControl>(GameScene::otherBoard);
    // Added after the scene is built with level 6 but before its first Step, so level 5 has to be
    // the one in force once that step has run.
    auto& fixed = scene.Node(GameScene::otherBoard)->AddComponent<ComputerLevel>();
    fixed.control = computer;
    fixed.level = 5;
    // The player's board normally has no ComputerControl. Attach provides one and returns it, and
    // its level 4 differs from both 5 and 6, so a mix-up between the boards would show in the
    // speeds.
    ComputerControl& autoplay = ComputerLevel::Attach(scene.player(), 4);
    scene.Step();
    EXPECT_FLOAT_EQ(computer->AI_Speed, ComputerControl::SpeedOfLevel(5));
    EXPECT_FLOAT_EQ(autoplay.AI_Speed, ComputerControl::SpeedOfLevel(4));
    EXPECT_EQ(autoplay.board, &scene.player());
    // At one tick a frame the computer places its first block well within the 1.8 s that a
    // single tick of the stored level would take (there is no gravity).
    int frames = 0;
    while (!scene.other().activeBlock() && frames < 300)
        scene.Step(), ++frames;
    ASSERT_NE(scene.other().activeBlock(), nullptr);
    // The index identifies this very block, so a following block of the same type is not mistaken
    // for it.
    const int first = scene.other().activeBlock()->indexID();
    // Counts the frames until the first block is no longer the active one. If it is still there at
    // the limit, frames equals FramesFor(1.8) and the check below fails.
    for (frames = 0; frames < engine::FramesFor(1.8) && scene.other().activeBlock() &&
                     scene.other().activeBlock()->indexID() == first;
         ++frames)
        scene.Step();
    EXPECT_LT(frames, engine::FramesFor(1.8));
    // And the player's board plays by itself.
    scene.StepSeconds(20);
    // No key is pressed in this test, so the player's board can get this far only through the
    // attached control.
    EXPECT_GT(scene.player().side->currentBlockIndexID, 10);
}

// The title and the record key are seen from the player's side: when playerTopsOut is true, the
// player's board is the one filled and the result is a loss.
struct Ending {
    const char* name;
    bool playerTopsOut;
    const char* title;
    // The key of the game's settings followed by -Win or -Lose.
    const char* winKey;  // record that counts this ending
};

TEST(AIBattleModeScene, TheEndShowsWinsAndLossesAndKeepsTheRecord) {
    // The keys are spelled out in full instead of being built from the options, so a change in how
    // the key is composed, which would start a new record, is noticed here.
    const Ending endings[] = {
        {"the player tops out", true, "You Lose", "AI-L3-AttOn-UseDiff-UseComplex-S3I0-Lose"},
        {"the computer tops out", false, "You Win", "AI-L3-AttOn-UseDiff-UseComplex-S3I0-Win"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        GameSceneOptions options;
        options.aiLevel = 3;
        GameScene scene(options);
        scene.StepSeconds(2);
        // The player must already hold a block, because the Space key below has to drop it onto
        // the filled board.
        ASSERT_NE(scene.player().activeBlock(), nullptr);
        BoardController& loser = ending.playerTopsOut ? scene.player() : scene.other();
        GameScene::FillToTheDeadLine(loser);
        // The player drops; the computer drops its own block when it is in place.
        if (ending.playerTopsOut) scene.Press(engine::Key::Space);
        auto* gameover = scene.Get<GameoverMenu>("UI Root/GameoverMenu");
        // Waits at most 600 frames for the button, not just for the panel, since the checks below
        // need both to be showing.
        for (int i = 0; i < 30 * 20 && !gameover->button->activeInHierarchy(); ++i)
            scene.Step();
        EXPECT_TRUE(loser.isGameOver);
        ASSERT_TRUE(gameover->node().activeSelf());
        EXPECT_TRUE(gameover->battleState->activeInHierarchy());
        EXPECT_TRUE(gameover->button->activeInHierarchy());
        EXPECT_EQ(gameover->key, "AI-L3-AttOn-UseDiff-UseComplex-S3I0");
        EXPECT_EQ(gameover->title->text->text, ending.title);
        // Both counts must be 1 in either round, which holds because each new scene starts with an
        // empty record. The -Played entry goes up for a win and for a loss alike.
        EXPECT_EQ(scene.engine().store().GetInt(ending.winKey), 1);
        EXPECT_EQ(scene.engine().store().GetInt(gameover->key + "-Played"), 1);
        // A count of zero is shown as dashes, so after a loss the wins read ---- and the losses 1,
        // and after a win the other way round.
        EXPECT_EQ(gameover->winState->text->text, ending.playerTopsOut ? "----" : "1");
        EXPECT_EQ(gameover->loseState->text->text, ending.playerTopsOut ? "1" : "----");
        // The panel's button leaves for the main menu.
        auto* gui = scene.Get<InGameGUIControl>(kGui);
        EXPECT_FALSE(gui->controlKeys->node().activeSelf());
        // The handler is called directly instead of through a click. The load is counted after one
        // more step, and must have happened exactly once.
        gui->OnClickMainMenu();
        scene.Step();
        EXPECT_EQ(scene.mainMenuLoads, 1);
    }
}

TEST(AIBattleModeScene, TheBackKeyPausesBothBoards) {
    GameScene scene;
    scene.StepSeconds(2);
    // One key press on the player's side has to stop both boards, the computer's included.
    scene.Press(engine::Key::Escape);
    EXPECT_TRUE(scene.player().isPause);
    EXPECT_TRUE(scene.other().isPause);
    EXPECT_TRUE(scene.other().isStopControl());
    // A paused computer does nothing however long it waits.
    const int before = scene.other().side->currentBlockIndexID;
    scene.StepSeconds(10);
    EXPECT_EQ(scene.other().side->currentBlockIndexID, before);
    // The same key also ends the pause.
    scene.Press(engine::Key::Escape);
    scene.StepSeconds(0.5);
    EXPECT_FALSE(scene.other().isPause);
    scene.StepSeconds(10);
    // Without this second wait, a computer that never played at all would pass the check made
    // during the pause.
    EXPECT_GT(scene.other().side->currentBlockIndexID, before);
}

}  // namespace
