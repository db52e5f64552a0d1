/*
 * Runs the single-board scene through the ClassicScene fixture, from the wiring of its components
 * to complete games. Input goes in as keys, clicks on named buttons or clicks on raw pixels, and
 * the effect is read from the board, the panels and the key-value store. The play tests first wait
 * for an active block, because moves and turns are measured by comparing two BlockState snapshots.
 * Panels and camera views get a fraction of a second to settle before they are checked, and the
 * last cases add odd window shapes and stored values out of range.
 */
#include "scenes/ClassicModeScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/BlockSequence.h"
#include "board/BoardSideArea.h"
#include "board/BoardSideScore.h"
#include "board/GameStateManager.h"
#include "effects/DeadLineEffect.h"
#include "effects/FlyingScore.h"
#include "effects/SoundModule.h"
#include "input/ControlKeySelect.h"
#include "input/ControlSound.h"
#include "input/HoldButton.h"
#include "input/HumanTouchControl.h"
#include "input/PlayerAction.h"
#include "scenes/InterfaceLayout.h"
#include "scenes/ScreenButton.h"
#include "scenes/support/ClassicSceneFixture.h"
#include "ui/ChangeBoardView.h"
#include "ui/GameMessageLabel.h"
#include "ui/GameoverMenu.h"
#include "ui/InGameGUIControl.h"
#include "ui/InterfaceRoot.h"
#include "ui/KeepGameboardPosition.h"
#include "ui/MenuEffect.h"
#include "ui/PauseKey.h"
#include "ui/ScreenAnchor.h"

namespace {

using scenes_test::ClassicScene;
using scenes_test::ClassicSceneOptions;

// Also serves as the prefix from which the tests build the paths of the buttons and panels below
// this node.
constexpr const char* kGui = "UI Root/InGameGUIControl";

// A snapshot of the falling block. Equality covers all four values, so two equal snapshots mean
// that the block was not moved, turned or replaced. An id of -1 stands for no block.
struct BlockState {
    int x = 0, y = 0, r = 0, id = -1;
    bool operator==(const BlockState&) const = default;
};

// Copies the values instead of keeping the pointer, so a snapshot can still be compared after its
// block has landed. Without an active block it returns the default state.
BlockState Of(const BoardController& board) {
    const BlockBaseClass* b = board.activeBlock();
    if (!b) return {};
    return {b->currentX(), b->currentY(), b->currentR(), b->indexID()};
}

TEST(ClassicModeScene, EveryReferenceIsSet) {
    ClassicScene scene;
    scene.Step();
    BoardController& board = scene.board();
    auto* side = scene.Get<BoardSideArea>("/MainBoard/PlayerBoard/Side");
    auto* score = scene.Get<BoardSideScore>("/MainBoard/PlayerBoard/Side");
    auto* state = scene.Get<GameStateManager>("/GameState");
    auto* sequence = scene.Get<BlockSequence>("/BlockSequence");
    auto* gui = scene.Get<InGameGUIControl>(kGui);
    auto* gameover = scene.Get<GameoverMenu>("UI Root/GameoverMenu");
    auto* keep = scene.Get<KeepGameboardPosition>("/MainBoard");
    auto* boardTouch = scene.Get<HumanTouchControl>("/MainBoard");
    auto* uiTouch = scene.Get<HumanTouchControl>("/UI Root");
    auto* layout = scene.Get<InterfaceLayout>("/UI Root");
    auto* action = scene.Get<PlayerAction>("/MainBoard/PlayerBoard");
    auto* select = scene.Get<ControlKeySelect>("UI Root/InGameGUIControl/ControlKeys");
    auto* views = scene.Get<ChangeBoardView>("UI Root/InGameGUIControl/ViewButtons");
    auto* message = scene.Get<GameMessageLabel>("/MainBoard/PlayerBoard/MessageLabel");
    auto* pauseKey = scene.Get<PauseKey>(kGui);
    // Gathers pointers of different types in one list as const void*, so that a missing component
    // ends the test before the links between them are followed.
    for (const void* found :
         {(const void*)side, (const void*)score, (const void*)state, (const void*)sequence,
          (const void*)gui, (const void*)gameover, (const void*)keep, (const void*)boardTouch,
          (const void*)uiTouch, (const void*)layout, (const void*)action, (const void*)select,
          (const void*)views, (const void*)message, (const void*)pauseKey}) {
        ASSERT_NE(found, nullptr);
    }
    EXPECT_NE(scene.Get<ControlSound>("/Main Camera"), nullptr);
    EXPECT_NE(scene.Get<DeadLineEffect>("/MainBoard/PlayerBoard/DeadLine"), nullptr);

    // The board and its neighbours.
    EXPECT_EQ(board.state, state);
    EXPECT_EQ(board.side, side);
    EXPECT_EQ(board.sideScore, score);
    EXPECT_EQ(board.flyingScore, scene.Get<FlyingScore>("/MainBoard/PlayerBoard/FlyingScore"));
    EXPECT_EQ(board.sound, scene.Get<SoundModule>("/MainBoard/PlayerBoard"));
    EXPECT_FALSE(board.isNetworkMaster);
    EXPECT_TRUE(board.lineDestroyEffect);
    EXPECT_TRUE(board.removeSpecialEffect);
    EXPECT_TRUE(board.specialBlockTemplate);
    EXPECT_TRUE(board.projectedTemplate);
    EXPECT_TRUE(board.specialLabelTemplate);
    EXPECT_EQ(side->board, &board);
    EXPECT_EQ(side->sequence, sequence);
    EXPECT_EQ(side->touchControl, boardTouch);
    EXPECT_NE(side->nextArea, nullptr);
    EXPECT_NE(side->holdArea, nullptr);
    EXPECT_NE(side->nextLabel, nullptr);
    EXPECT_NE(side->holdLabel, nullptr);
    EXPECT_TRUE(side->holdDestroyEffect);
    for (int i = 0; i < 2; ++i) {
        // The cast gives null if the slot holds another kind of button or none, and the ASSERT
        // catches both cases.
        auto* button = dynamic_cast<HoldButton*>(side->holdButtons[std::size_t(i)]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->board, side);
        // The index ties a button to its slot in holdBlockInfo: the second button, with index 1,
        // has to fill slot 1.
        EXPECT_EQ(button->index, i);
        EXPECT_NE(button->label, nullptr);
        // A touch finds a button through its collider, so without one the slot would be drawn but
        // could not be pressed.
        EXPECT_TRUE(button->node().collider.has_value());
        EXPECT_EQ(button->node().parent(), side->holdArea);
    }
    for (engine::Node* label :
         {score->lineLabel, score->lineTitle, score->scoreLabel, score->scoreTitle}) {
        // The text is read on the next line, so a missing label must stop the test here.
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text.has_value());
    }
    EXPECT_EQ(state->board1, &board);
    // With a single board the second places stay null. The same holds for board2 and viewButton2
    // of the interface further down.
    EXPECT_EQ(state->board2, nullptr);
    EXPECT_EQ(state->messageLabel, message);
    EXPECT_EQ(state->gameoverMenu, gameover);
    EXPECT_NE(message->levelLabel, nullptr);
    EXPECT_NE(message->messageLabel, nullptr);
    EXPECT_EQ(action->control, &board);
    EXPECT_FALSE(action->isNetworkMode);

    // Cameras and the interface.
    EXPECT_EQ(keep->cam, &scene.boardCamera());
    EXPECT_TRUE(keep->isMainBoard);
    EXPECT_TRUE(keep->isSingleMode);
    // Each touch control aims through the camera that shows its own targets: the board's camera
    // for the hold slots and the interface camera for the buttons.
    EXPECT_EQ(boardTouch->main, &scene.boardCamera());
    EXPECT_EQ(uiTouch->main, &scene.interfaceCamera());
    EXPECT_EQ(views->board, keep);
    EXPECT_EQ(gui->root, scene.Get<InterfaceRoot>("/UI Root"));
    EXPECT_EQ(gui->cam, &scene.interfaceCamera());
    EXPECT_EQ(gui->board1, &board);
    EXPECT_EQ(gui->board2, nullptr);
    EXPECT_NE(gui->referencePoint, nullptr);
    EXPECT_NE(gui->optionButton, nullptr);
    EXPECT_NE(gui->optionMenu, nullptr);
    EXPECT_NE(gui->controlKeys, nullptr);
    EXPECT_EQ(gui->viewButton1, &views->node());
    EXPECT_EQ(gui->viewButton2, nullptr);
    EXPECT_EQ(gui->DemoButton, nullptr);
    EXPECT_TRUE(gui->isSingleMode);
    EXPECT_EQ(select->simple, scene.Node("UI Root/InGameGUIControl/ControlKeys/Simple"));
    EXPECT_EQ(select->complex, scene.Node("UI Root/InGameGUIControl/ControlKeys/Complex"));
    EXPECT_EQ(gameover->menu, gui);
    for (engine::Node* part :
         {gameover->title, gameover->bestScore, gameover->currentScore, gameover->bestLine,
          gameover->currentLine, gameover->winState, gameover->loseState,
          gameover->playedTimesLabel, gameover->background, gameover->playedState,
          gameover->battleState, gameover->oldState, gameover->currentState, gameover->button}) {
        ASSERT_NE(part, nullptr);
        // The interface camera does not see the world layer, so a part of the panel left on that
        // layer would be missing from the screen. The path in the message names the part.
        EXPECT_EQ(part->layer, classic_mode::interfaceLayer) << part->path();
    }
    EXPECT_EQ(layout->menu, gui);
    EXPECT_EQ(layout->boardCamera, &scene.boardCamera());
    // The size is asserted first because the next line reads element 0, which must be the
    // interface's reference point.
    ASSERT_EQ(layout->anchors.size(), 1u);
    EXPECT_EQ(&layout->anchors[0]->node(), gui->referencePoint);
    EXPECT_EQ(pauseKey->menu, gui);
    EXPECT_EQ(pauseKey->gameoverPanel, &gameover->node());

    // The two cameras see different layers, and nothing of one lies in the other's rays.
    EXPECT_FALSE(scene.boardCamera().SeesLayer(classic_mode::interfaceLayer));
    EXPECT_FALSE(scene.interfaceCamera().SeesLayer(classic_mode::worldLayer));
    EXPECT_EQ(board.node().layer, classic_mode::worldLayer);

    // Two seconds of play put blocks on the board, so the pictures are checked in a running game,
    // and the diagnostics must still be empty after it.
    scene.StepSeconds(2);
    ExpectEveryPictureExists(scene);
    EXPECT_EQ(scene.diagnostics(), "");
}

TEST(ClassicModeScene, KeysMoveTurnDropAndHold) {
    ClassicScene scene;
    // Every expectation below is relative to a live block, so the test cannot go on without one.
    ASSERT_GT(scene.StepUntilBlock(), 0);
    BoardController& board = scene.board();
    const BlockState start = Of(board);

    scene.Press(engine::Key::Left);
    EXPECT_EQ(Of(board).x, start.x - 1);
    scene.Press(engine::Key::Right);
    scene.Press(engine::Key::Right);
    // One step left and two steps right add up to one column right of the start.
    EXPECT_EQ(Of(board).x, start.x + 1);
    scene.Press(engine::Key::Up);
    // Adding 3 modulo 4 is one turn backwards without a negative number: from 0 the block goes to
    // 3, and from 1 to 0.
    EXPECT_EQ(Of(board).r, (start.r + 3) % 4);

    // A hold parks the block in slot 0 and brings the first preview block.
    auto* side = board.side;
    // Read before the hold, because the hold takes this block out of the preview list and moves
    // the others up.
    const int nextId = side->nextBlockInfo.front()->indexID();
    scene.Press(engine::Key::Num1);
    ASSERT_TRUE(side->holdBlockInfo[0]);
    EXPECT_EQ(side->holdBlockInfo[0]->indexID(), start.id);
    EXPECT_EQ(Of(board).id, nextId);

    // A hard drop lands it: its cells settle and the next block follows.
    scene.Press(engine::Key::Space);
    scene.StepSeconds(0.3);
    int settled = 0;
    // The mask 0x7fe keeps bits 1 to 10, the ten columns of the board, and drops everything
    // outside them. The set bits of the four lowest rows are then the settled cells.
    for (int row = 0; row < 4; ++row)
        settled += __builtin_popcount(board.GetBoardData(row) & 0x7fe);
    EXPECT_GT(settled, 0);
    EXPECT_NE(Of(board).id, nextId);
    EXPECT_GT(scene.SoundCount("sound-1"), 0);  // the landing sound
}

// One button of one layout. The check is a function of the snapshots before and after the click,
// so moves, turns and drops can share the same loop.
struct ButtonCase {
    bool simple;
    const char* operation;
    std::function<void(const BlockState& before, const BlockState& after)> expect;
};

TEST(ClassicModeScene, OnScreenButtonsCallTheirOperations) {
    // The returned lambda outlives this call, so it captures dx by value; a reference would
    // dangle.
    auto moved = [](int dx) {
        return [dx](const BlockState& b, const BlockState& a) { EXPECT_EQ(a.x, b.x + dx); };
    };
    // In C++ a negative number keeps its sign under %, so 4 is added first: from 0 with dr = -1,
    // the sum is 3 and not -1.
    auto turned = [](int dr) {
        return
            [dr](const BlockState& b, const BlockState& a) { EXPECT_EQ(a.r, (b.r + dr + 4) % 4); };
    };
    // Rows are counted from the bottom, so one step down lowers y by 1.
    auto stepped = [](const BlockState& b, const BlockState& a) { EXPECT_EQ(a.y, b.y - 1); };
    // The place of a dropped block says little, since another block takes over; a changed id is
    // the sign that the drop happened.
    auto dropped = [](const BlockState& b, const BlockState& a) { EXPECT_NE(a.id, b.id); };
    // The simple layout is tried with four operations and the complex one with six, which adds
    // turning right and stepping down.
    const ButtonCase cases[] = {
        {true, "left", moved(-1)},          {true, "right", moved(1)},
        {true, "rotate-left", turned(-1)},  {true, "drop", dropped},
        {false, "left", moved(-1)},         {false, "right", moved(1)},
        {false, "rotate-left", turned(-1)}, {false, "rotate-right", turned(1)},
        {false, "down", stepped},           {false, "drop", dropped},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(std::string(c.simple ? "simple " : "complex ") + c.operation);
        ClassicSceneOptions options;
        options.simpleControl = c.simple;
        ClassicScene scene(options);
        ASSERT_GT(scene.StepUntilBlock(), 0);
        const std::string layout = c.simple ? "Simple" : "Complex";
        const std::string other = c.simple ? "Complex" : "Simple";
        const std::string keys = std::string(kGui) + "/ControlKeys/";
        // The chosen layout must be visible through all its parents, while the other must itself
        // be switched off.
        ASSERT_TRUE(scene.Node(keys + layout)->activeInHierarchy());
        EXPECT_FALSE(scene.Node(keys + other)->activeSelf());
        const BlockState before = Of(scene.board());
        scene.Click(keys + layout + "/Button-" + c.operation);
        // Exactly one click has to be counted; a press handled twice would move the block by two
        // columns.
        EXPECT_EQ(scene.Get<ScreenButton>(keys + layout + "/Button-" + c.operation)->clicks, 1);
        // Right after a drop there may be no active block, and the snapshot would then have id -1,
        // which also differs from the old id. Waiting makes this a comparison of two real blocks.
        if (std::string(c.operation) == "drop") scene.StepUntilBlock();
        c.expect(before, Of(scene.board()));
    }
}

TEST(ClassicModeScene, TouchingAHoldSlotHolds) {
    ClassicScene scene;
    ASSERT_GT(scene.StepUntilBlock(), 0);
    BoardSideArea& side = *scene.board().side;
    const int first = Of(scene.board()).id;
    engine::Node* slot = scene.Node("/MainBoard/PlayerBoard/Side/HoldArea/HoldButton1");
    ASSERT_NE(slot, nullptr);
    // The slot belongs to the board and not to the interface, so its pixel is worked out with the
    // board's camera and clicked directly.
    scene.ClickPixel(ClassicScene::ScreenPoint(scene.boardCamera(), *slot));
    ASSERT_TRUE(side.holdBlockInfo[1]);
    EXPECT_EQ(side.holdBlockInfo[1]->indexID(), first);
    // The other slot must stay empty, which shows that the touched slot was used and not simply
    // the first free one.
    EXPECT_FALSE(side.holdBlockInfo[0]);
}

TEST(ClassicModeScene, ClicksThatHitNothingDoNothing) {
    ClassicScene scene;
    ASSERT_GT(scene.StepUntilBlock(), 0);
    scene.StepSeconds(0.2);
    const BlockState before = Of(scene.board());
    auto* gui = scene.Get<InGameGUIControl>(kGui);
    // Empty board cells, the gaps between the buttons, the corners and the edges of the screen.
    const engine::Vec2 misses[] = {{360, 480}, {360, 700}, {0, 0},     {719, 959},
                                   {719, 0},   {0, 959},   {360, 140}, {600, 300}};
    for (engine::Vec2 pixel : misses) {
        scene.ClickPixel(pixel);
        // One snapshot serves for all the clicks. This works because the block does not fall by
        // itself with the default options; with gravity, y would change between clicks.
        EXPECT_EQ(Of(scene.board()), before) << pixel.x << "," << pixel.y;
    }
    EXPECT_FALSE(gui->optionMenu->node().activeSelf());
    EXPECT_FALSE(scene.board().isPause);
    EXPECT_FALSE(scene.board().side->holdBlockInfo[0]);
    EXPECT_FALSE(scene.board().side->holdBlockInfo[1]);
}

TEST(ClassicModeScene, PausePanelOpensAndClosesByButtonAndKey) {
    ClassicScene scene;
    ASSERT_GT(scene.StepUntilBlock(), 0);
    auto* gui = scene.Get<InGameGUIControl>(kGui);
    engine::Node& panel = gui->optionMenu->node();
    ASSERT_TRUE(gui->optionButton->activeSelf());

    scene.Click(std::string(kGui) + "/OptionButton");
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(scene.board().isPause);
    // Gives the panel time to finish opening; after that its scale must be exactly 1 on every
    // axis.
    scene.StepSeconds(0.3);
    EXPECT_TRUE(gui->viewButton1->activeSelf());
    EXPECT_EQ(panel.localScale, (engine::Vec3{1, 1, 1}));
    // Paused, the keys do nothing.
    const BlockState paused = Of(scene.board());
    scene.Press(engine::Key::Left);
    EXPECT_EQ(Of(scene.board()), paused);

    scene.Click(std::string(kGui) + "/OptionMenu/Resume");
    scene.StepSeconds(0.3);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(scene.board().isPause);
    EXPECT_TRUE(gui->optionButton->activeSelf());

    // Escape is the device's back key; P is the keyboard's own.
    scene.Press(engine::Key::Escape);
    EXPECT_TRUE(panel.activeSelf());
    scene.StepSeconds(0.3);
    // The keys are crossed on purpose: Escape opens and P closes, then P opens and Escape closes.
    // Both have to act on the same pause state, whichever was used first.
    scene.Press(engine::Key::P);
    scene.StepSeconds(0.3);
    EXPECT_FALSE(panel.activeSelf());
    scene.Press(engine::Key::P);
    EXPECT_TRUE(panel.activeSelf());
    scene.StepSeconds(0.3);
    scene.Press(engine::Key::Escape);
    scene.StepSeconds(0.3);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(scene.board().isPause);
}

TEST(ClassicModeScene, ViewButtonsTurnTheBoardCameraAndRememberTheView) {
    ClassicScene scene;
    ASSERT_GT(scene.StepUntilBlock(), 0);
    // The view buttons are used while the game is paused, so the pause panel is opened first.
    scene.Click(std::string(kGui) + "/OptionButton");
    scene.StepSeconds(0.3);
    scene.Click(std::string(kGui) + "/ViewButtons/Button-view-left");
    scene.StepSeconds(0.2);
    EXPECT_EQ(scene.boardCamera().node().localEulerAngles, (engine::Vec3{17.5f, 16.5f, 0}));
    // The left view is stored as -1 and the home view as 0, so the store must change together with
    // the camera.
    EXPECT_EQ(scene.engine().store().GetInt("CurrentView-S"), -1);
    scene.Click(std::string(kGui) + "/ViewButtons/Button-view-home");
    scene.StepSeconds(0.2);
    EXPECT_EQ(scene.boardCamera().node().localEulerAngles, (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(scene.engine().store().GetInt("CurrentView-S"), 0);
}

TEST(ClassicModeScene, MainMenuButtonLeavesTheGame) {
    ClassicScene scene;
    ASSERT_GT(scene.StepUntilBlock(), 0);
    scene.Click(std::string(kGui) + "/OptionButton");
    scene.StepSeconds(0.3);
    scene.Click(std::string(kGui) + "/OptionMenu/MainMenu");
    EXPECT_EQ(scene.mainMenuLoads, 1);
    EXPECT_EQ(scene.engine().sceneName(), "MainMenu");
}

TEST(ClassicModeScene, RowClearUpdatesTheCountersAndFlashes) {
    ClassicScene scene;
    ASSERT_GT(scene.StepUntilBlock(), 0);
    BoardController& board = scene.board();
    // Fills columns 1 to 10 of the lowest row directly, without landing a block. The row is
    // already complete, but it goes only when the drop below lands, wherever that block comes
    // down.
    for (int x = 1; x <= 10; ++x)
        board.AddElementToBoard(&board.CreateElementImage(nullptr, 17), x, 0);
    scene.Press(engine::Key::Space);
    // The row flash sits under the board image while the row goes.
    bool flashed = false;
    // The flash exists only for a short time, so every frame is looked at until it is found, for
    // at most 30 frames.
    for (int frame = 0; frame < 30 && !flashed; ++frame) {
        scene.Step();
        flashed = scene.Node("/MainBoard/PlayerBoard/BoardImage/LineDestroyEffect") != nullptr;
    }
    EXPECT_TRUE(flashed);
    scene.StepSeconds(1.5);
    auto* score = board.sideScore;
    EXPECT_EQ(score->lineNumber(), 1);
    // One cleared row counts 10 points. A landing that clears nothing gives 1, as the top-out test
    // below shows.
    EXPECT_EQ(score->score, 10);
    EXPECT_EQ(score->lineLabel->text->text, "1");
    EXPECT_EQ(score->scoreLabel->text->text, "10");
    EXPECT_GT(scene.SoundCount("sound-2"), 0);
}

TEST(ClassicModeScene, TopOutShowsTheGameOverGroupsInOrderAndKeepsRecords) {
    ClassicScene scene;
    ASSERT_GT(scene.StepUntilBlock(), 0);
    BoardController& board = scene.board();
    // Each of the 20 rows has nine cells and one gap at x = 1 + row % 10: row 0 is open at 1, row
    // 9 at 10 and row 10 at 1 again. No row is full, so nothing clears, and the shifting gap
    // leaves no open shaft to drop into.
    for (int row = 0; row < 20; ++row) {
        for (int x = 1; x <= 10; ++x) {
            if (x != 1 + row % 10)
                board.AddElementToBoard(&board.CreateElementImage(nullptr, 18), x, row);
        }
    }
    auto* gameover = scene.Get<GameoverMenu>("UI Root/GameoverMenu");
    auto* gui = scene.Get<InGameGUIControl>(kGui);
    scene.Press(engine::Key::Space);
    const std::vector<std::pair<const char*, engine::Node*>> groups = {
        {"Background", gameover->background},     {"Title", gameover->title},
        {"PlayedState", gameover->playedState},   {"OldState", gameover->oldState},
        {"CurrentState", gameover->currentState}, {"Button", gameover->button}};
    std::vector<std::string> order;
    // Notes each group in the first frame in which it is active. If one does not appear within 300
    // frames, the list stays too short and the comparison below fails.
    for (int frame = 0; frame < 300 && order.size() < groups.size(); ++frame) {
        scene.Step();
        // activeSelf of a group says nothing about its parent, so groups are ignored until the
        // panel itself is switched on.
        if (!gameover->node().activeSelf()) continue;
        for (const auto& [name, node] : groups) {
            if (node->activeSelf() && std::find(order.begin(), order.end(), name) == order.end()) {
                order.push_back(name);
            }
        }
        // The wins and losses belong to battles and must stay hidden in every frame in which the
        // panel is open.
        EXPECT_FALSE(gameover->battleState->activeSelf());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Background", "Title", "PlayedState", "OldState",
                                               "CurrentState", "Button"}));
    EXPECT_TRUE(board.isGameOver);
    EXPECT_FALSE(gui->controlKeys->node().activeSelf());
    EXPECT_FALSE(gui->optionButton->activeSelf());
    EXPECT_EQ(gameover->key, "Single-UseComplex-S3I0");
    EXPECT_EQ(scene.engine().store().GetInt("Single-UseComplex-S3I0-Played"), 1);
    EXPECT_EQ(gameover->playedTimesLabel->text->text, "1");
    // There was no earlier game, so the best score shows dashes and not the score just reached.
    EXPECT_EQ(gameover->bestScore->text->text, "----");
    EXPECT_EQ(gameover->currentScore->text->text, "1");  // one landing that cleared nothing
    // The keyboard's pause key does nothing over the results.
    scene.Press(engine::Key::P);
    EXPECT_FALSE(gui->optionMenu->node().activeSelf());
}

// A window size in pixels; the checks below follow from the size alone.
struct ScreenShape {
    int width, height;
};

TEST(ClassicModeScene, AnyWindowShapeKeepsTheBoardInViewAndTheButtonsWorking) {
    // The ratios of width to height run from 0.25 for 500 x 2000 to about 6.7 for 2000 x 300, and
    // 200 x 200 adds a very small window.
    const ScreenShape shapes[] = {{720, 960},  {300, 1000},  {1600, 500}, {1000, 1000},
                                  {500, 2000}, {1080, 1920}, {2000, 300}, {200, 200}};
    for (const ScreenShape shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
        ClassicScene scene;
        ASSERT_GT(scene.StepUntilBlock(), 0);
        scene.StepSeconds(0.2);
        // The window changes after the game has begun, so this tests that a running scene adapts
        // and not only that it is built to fit.
        scene.engine().screen() = {
            shape.width, shape.height, {0, 0, float(shape.width), float(shape.height)}};
        // Lets the layout and the cameras follow the new size before any point is projected.
        scene.Step(2);
        // The corners of the board and of its side columns are on the screen.
        BoardController& board = scene.board();
        engine::Node& nodeOfBoard = board.node();
        // The points are in board units. Columns 1 to 10 reach from 0.5 to 10.5 with half a cell
        // on either side, and row 0 begins at -0.5; the points at -4.0 and 14.4 belong to the side
        // columns.
        for (engine::Vec3 local : {engine::Vec3{0.5f, -0.5f, 0}, engine::Vec3{10.5f, 24.5f, 0},
                                   engine::Vec3{-4.0f, 23.0f, 0}, engine::Vec3{14.4f, 1.6f, 0}}) {
            const engine::Vec3 world = nodeOfBoard.worldMatrix().TransformPoint(local);
            const engine::Vec3 pixel = scene.boardCamera().WorldToScreenPoint(world);
            EXPECT_GE(pixel.x, 0) << local.x << "," << local.y;
            EXPECT_LE(pixel.x, float(shape.width)) << local.x << "," << local.y;
            EXPECT_GE(pixel.y, 0) << local.x << "," << local.y;
            EXPECT_LE(pixel.y, float(shape.height)) << local.x << "," << local.y;
        }
        // The option button and the control keys are on the screen and still answer.
        const std::string left = std::string(kGui) + "/ControlKeys/Simple/Button-left";
        const engine::Vec2 at =
            ClassicScene::ScreenPoint(scene.interfaceCamera(), *scene.Node(left));
        EXPECT_GE(at.x, 0);
        EXPECT_LE(at.x, float(shape.width));
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.y, float(shape.height));
        const BlockState before = Of(board);
        scene.Click(left);
        EXPECT_EQ(Of(board).x, before.x - 1);
        scene.Press(engine::Key::Right);
        // The key undoes the move made by the button, so both ways of input are shown to work in
        // this window and the block is back in its old column.
        EXPECT_EQ(Of(board).x, before.x);
        scene.Click(std::string(kGui) + "/OptionButton");
        EXPECT_TRUE(scene.Get<InGameGUIControl>(kGui)->optionMenu->node().activeSelf());
    }
}

TEST(ClassicModeScene, StoreValuesOutOfRangePlayWithDefaults) {
    ClassicSceneOptions options;
    // Fills the store before the scene is built, so the bad values are already there when the
    // settings are first read.
    options.prepareStore = [](engine::KeyValueStore& store) {
        store.SetInt("GameSpeed", 99);
        store.SetInt("SpecialItemRate", -4);
        store.SetInt("CurrentView-S", 7);
        store.SetInt("useSimpleControl", 5);
        store.SetInt("Single-UseComplex-S0I0-Played", -20);
    };
    ClassicScene scene(options);
    ASSERT_GT(scene.StepUntilBlock(), 0);
    scene.StepSeconds(0.3);
    // The stored view 7 is not used; the board starts in view 0, and the camera's angles below
    // agree with it.
    EXPECT_EQ(scene.Get<KeepGameboardPosition>("/MainBoard")->currentView(), 0);
    EXPECT_EQ(scene.boardCamera().node().localEulerAngles, (engine::Vec3{0, 0, 0}));
    // Speed 0 has gravity: the block falls by itself.
    const BlockState start = Of(scene.board());
    // No key is pressed during these three seconds, so a lower y can come only from gravity. The
    // stored speed of 99 therefore ended up as 0 and not as a speed without falling.
    scene.StepSeconds(3);
    EXPECT_LT(Of(scene.board()).y, start.y);
    // The negative rate of -4 is read as 0.
    EXPECT_EQ(GameDetailConfig::share(scene.engine()).SpecialItemRate(), 0);
}

}  // namespace
