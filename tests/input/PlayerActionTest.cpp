#include "input/PlayerAction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BlockBaseClass.h"
#include "engine/Input.h"
#include "input/PlayerNetworkCommands.h"
#include "input/support/PlayerBoardScene.h"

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
        scene.player->isNetworkMode = true;
        scene.player->netCommands = &commands;
        return commands;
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
    scene.player->isNetworkMode = true;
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
