#include "input/PlayerAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/BlockBaseClass.h"
#include "engine/Input.h"
#include "input/support/PlayerBoardScene.h"
#include "net/NetworkBoard.h"
#include "net/PlayerNetworkCommands.h"

namespace {

using engine::Key;
using input_test::PlayerBoardScene;

// The server side of a network match, reduced to the list of commands it received.
class RecordingCommands final : public PlayerNetworkCommands {
public:
    void CmdMoveLeft() override { sent.push_back("MoveLeft"); }
    void CmdMoveRight() override { sent.push_back("MoveRight"); }
    void CmdRotateLeft() override { sent.push_back("RotateLeft"); }
    void CmdRotateRight() override { sent.push_back("RotateRight"); }
    void CmdMoveDown() override { sent.push_back("MoveDown"); }
    void CmdDocking() override { sent.push_back("Docking"); }
    void CmdSwapHoldItem(int number) override { sent.push_back("Hold" + std::to_string(number)); }
    std::vector<std::string> sent;
};

class PlayerActionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scene.StepUntilBlock()); }
    BlockBaseClass& block() { return *scene.board->activeBlock(); }
    void Press(std::initializer_list<Key> keys) {
        for (Key key : keys)
            scene.engine().inputQueue().PressKey(key);
        scene.Step();
    }
    // The player's board, but every move goes to the match server as a command.
    RecordingCommands& GoNetwork() {
        NetworkBoard& path = NetworkPath();
        path.player = &commands;
        return commands;
    }
    // The board's command path as a network match makes it, its player object not bound yet.
    NetworkBoard& NetworkPath() {
        auto& path = scene.board->node().AddComponent<NetworkBoard>();
        path.board = scene.board;
        scene.board->commands = &path;
        scene.player->isNetworkMode = true;
        return path;
    }

    PlayerBoardScene scene;
    RecordingCommands commands;
};

TEST_F(PlayerActionTest, KeysOfOneFrameActInTheFixedOrderWhateverOrderTheyWentDown) {
    struct Case {
        std::initializer_list<Key> pressed;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {{Key::Right, Key::Left}, {"MoveLeft", "MoveRight"}},
        {{Key::Up, Key::Space, Key::Right, Key::Left},
         {"MoveLeft", "MoveRight", "Docking", "RotateLeft"}},
        // Down and Space are the same hard drop.
        {{Key::Down, Key::Space}, {"Docking"}},
        {{Key::Space}, {"Docking"}},
        {{Key::Up}, {"RotateLeft"}},
        // No key turns clockwise or steps down: those are on-screen buttons only.
        {{Key::Return, Key::A, Key::Keypad1, Key::Num3}, {}},
    };
    RecordingCommands& sent = GoNetwork();
    for (const Case& c : cases) {
        sent.sent.clear();
        Press(c.pressed);
        EXPECT_EQ(sent.sent, c.sent);
    }
}

TEST_F(PlayerActionTest, LeftAndRightInOneFrameMoveLeftThenRight) {
    // Against the left wall the left move fails, so only the order left-then-right ends one
    // column right of the wall.
    while (scene.board->MoveLeft()) {
    }
    const int wall = block().currentX();
    Press({Key::Right, Key::Left});
    EXPECT_EQ(block().currentX(), wall + 1);
}

TEST_F(PlayerActionTest, AKeyHeldDownActsOnce) {
    const int x = block().currentX();
    scene.engine().inputQueue().PressKey(Key::Left);
    scene.Step(10);
    EXPECT_EQ(block().currentX(), x - 1);
}

TEST_F(PlayerActionTest, WithTheClassicKeysAKeyKeptDownActsOnce) {
    const int x = block().currentX();
    scene.engine().inputQueue().KeyDown(Key::Left);
    scene.Step(20);
    EXPECT_EQ(block().currentX(), x - 1);
    scene.engine().inputQueue().KeyUp(Key::Left);
    scene.Step();
    scene.engine().inputQueue().KeyDown(Key::Left);
    scene.Step();
    EXPECT_EQ(block().currentX(), x - 2);
}

// The modern keys: held sideways and step-down keys repeat, counted in frames.
class ModernKeysTest : public PlayerActionTest {
protected:
    void UseModern(KeyTiming timing = {}) {
        ControlScheme scheme;
        scheme.preset = ControlPreset::Modern;
        scheme.bindings = KeyBindings::Modern();
        scheme.timing = timing;
        scene.player->SetScheme(scheme);
    }
    engine::InputQueue& keys() { return scene.engine().inputQueue(); }
    // The block's column after each of `frames` frames.
    std::vector<int> Columns(int frames) {
        std::vector<int> xs;
        for (int i = 0; i < frames; ++i) {
            scene.Step();
            xs.push_back(block().currentX());
        }
        return xs;
    }
};

TEST_F(ModernKeysTest, AHeldKeyMovesInTheFrameItGoesDownThenRepeatsAfterTheDelay) {
    UseModern({3, 2, 1});
    const int x = block().currentX();
    keys().KeyDown(Key::Right);
    const std::vector<int> got = Columns(8);
    // Down at the first frame: a step at once (no frame of latency), then frames 3, 5, 7 ...
    // until the wall.
    const std::vector<int> want{x + 1, x + 1, x + 1, x + 2, x + 2, x + 3, x + 3, x + 4};
    std::vector<int> wall(want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        wall[i] = std::min(want[i], 9);
    EXPECT_EQ(got, wall);
}

TEST_F(ModernKeysTest, RateZeroReachesTheWallAndTurnsDoNotResetTheRepeat) {
    UseModern({4, 0, 1});
    const int x = block().currentX();
    keys().KeyDown(Key::Left);
    scene.Step(2);
    keys().PressKey(Key::X);  // a turn while the delay runs
    const int rotation = block().currentR();
    scene.Step(2);
    EXPECT_EQ(block().currentR(), (rotation + 1) % 4) << "X turns clockwise";
    EXPECT_EQ(block().currentX(), x - 1) << "held for four frames: one step so far";
    scene.Step();
    // The fifth frame: four frames after the press the delay is over, and the block is
    // against the wall.
    EXPECT_LT(block().currentX(), x - 1);
    EXPECT_FALSE(scene.board->MoveLeft());
}

TEST_F(ModernKeysTest, DownStepsOneRowAndRepeatsWhileHeldUpStaysAClockwiseTurn) {
    UseModern({5, 1, 2});
    const int y = block().currentY();
    const int rotation = block().currentR();
    keys().KeyDown(Key::Down);
    scene.Step(5);  // steps at the press and every second frame after: 3 rows
    EXPECT_EQ(block().currentY(), y - 3);
    keys().KeyUp(Key::Down);
    scene.Step(4);
    EXPECT_EQ(block().currentY(), y - 3);
    Press({Key::Up});
    EXPECT_EQ(block().currentR(), (rotation + 1) % 4);
}

TEST_F(ModernKeysTest, OnANetworkBoardEveryRepeatIsAnOrdinaryCommand) {
    RecordingCommands& sent = GoNetwork();
    UseModern({2, 1, 1});
    keys().KeyDown(Key::Right);
    scene.Step(4);
    EXPECT_EQ(sent.sent, (std::vector<std::string>{"MoveRight", "MoveRight", "MoveRight"}));
    keys().KeyUp(Key::Right);
    scene.Step(3);
    EXPECT_EQ(sent.sent.size(), 3u);
}

TEST_F(ModernKeysTest, OnANetworkBoardASlideToTheWallIsSentOncePerBlockAndTurn) {
    RecordingCommands& sent = GoNetwork();
    UseModern({0, 0, 1});
    keys().KeyDown(Key::Left);
    scene.Step(10);  // the server's answers never come: the copy does not move
    EXPECT_EQ(sent.sent, std::vector<std::string>(9, "MoveLeft"));
    keys().KeyUp(Key::Left);
    scene.Step();
    keys().KeyDown(Key::Left);
    scene.Step(3);
    EXPECT_EQ(sent.sent.size(), 18u) << "a new press slides again";
}

TEST_F(PlayerActionTest, UpTurnsCounterClockwise) {
    const int rotation = block().currentR();
    Press({Key::Up});
    EXPECT_EQ(block().currentR(), (rotation + 3) % 4);
}

TEST_F(PlayerActionTest, DownAndSpaceTogetherDropOneBlock) {
    Press({Key::Down, Key::Space});
    EXPECT_EQ(scene.board->activeBlock(), nullptr) << "the dropped block is forgotten";
    scene.Step(15);  // the drop settles
    // The stack holds the dropped block and nothing else: one block of cells on the floor.
    int cells = 0;
    for (int row = 0; row < 25; ++row) {
        const int word = scene.board->GetBoardData(row);
        for (int x = 1; x <= 10; ++x)
            cells += (word >> x) & 1;
    }
    EXPECT_GT(cells, 0);
    EXPECT_LE(cells, 5);
}

TEST_F(PlayerActionTest, DigitKeysHoldIntoTheirSlots) {
    BlockBaseClass* first = &block();
    Press({Key::Num1});
    EXPECT_EQ(scene.side->holdBlockInfo[0].get(), first);
    BlockBaseClass* second = scene.board->activeBlock();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    Press({Key::Num2});
    EXPECT_EQ(scene.side->holdBlockInfo[1].get(), second);
}

TEST_F(PlayerActionTest, OnScreenButtonsReachTheBoardOncePerCall) {
    const int x = block().currentX();
    const int y = block().currentY();
    const int rotation = block().currentR();
    scene.player->MoveRight();
    EXPECT_EQ(block().currentX(), x + 1);
    scene.player->RotateRight();
    EXPECT_EQ(block().currentR(), (rotation + 1) % 4);
    scene.player->MoveDown();
    EXPECT_EQ(block().currentY(), y - 1);
    scene.player->Dock();
    EXPECT_EQ(scene.board->activeBlock(), nullptr);
}

TEST_F(PlayerActionTest, NetworkModeSendsCommandsAndLeavesTheBoardAlone) {
    RecordingCommands& sent = GoNetwork();
    const int x = block().currentX();
    const int y = block().currentY();
    scene.player->MoveLeft();
    scene.player->MoveRight();
    scene.player->RotateLeft();
    scene.player->RotateRight();
    scene.player->MoveDown();
    scene.player->Dock();
    EXPECT_EQ(sent.sent, (std::vector<std::string>{"MoveLeft", "MoveRight", "RotateLeft",
                                                   "RotateRight", "MoveDown", "Docking"}));
    ASSERT_NE(scene.board->activeBlock(), nullptr);
    EXPECT_EQ(block().currentX(), x);
    EXPECT_EQ(block().currentY(), y);
}

TEST_F(PlayerActionTest, NetworkModeWithoutItsNetworkObjectDoesNothing) {
    NetworkPath();
    const int x = block().currentX();
    Press({Key::Left});
    scene.player->Dock();
    ASSERT_NE(scene.board->activeBlock(), nullptr);
    EXPECT_EQ(block().currentX(), x);
}

TEST_F(PlayerActionTest, TestActionOrdersTenGarbageRowsAlsoInNetworkMode) {
    scene.player->TestAction();
    EXPECT_EQ(scene.board->remainLine, 10);
    GoNetwork();
    scene.player->TestAction();
    EXPECT_EQ(scene.board->remainLine, 20);
    EXPECT_TRUE(commands.sent.empty());
}

}  // namespace
