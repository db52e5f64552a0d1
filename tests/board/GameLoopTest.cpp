/*
 * Checks when the falling block moves by itself, by stepping a scene to exact frames and reading
 * the block's row. After a start sequence the loop makes the first block, steps it at once from
 * row 21 and then ticks at a fixed interval; docking, manual steps, swaps and pauses change what a
 * tick does. In a network match the master board sends its step as a command and moves only when
 * the remote call arrives. Times convert at 30 frames a second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BoardFixture.h"
#include "support/NetworkBoardFixture.h"

namespace {

using board_test::BoardScene;
using board_test::BoardSceneOptions;

// GameSpeed 4: a gravity step every 60 frames.
BoardSceneOptions Gravity(int gameSpeed = 4) {
    BoardSceneOptions options;
    options.gameSpeed = gameSpeed;
    options.withSide = true;
    return options;
}

class GameLoop : public ::testing::Test {
protected:
    void StepTo(std::int64_t frame) {
        while (scene.engine().frame() < frame)
            scene.Step();
    }
    int Row() const { return scene.board->activeBlock()->currentY(); }
    std::int64_t Frame() { return scene.engine().frame(); }

    BoardScene scene{Gravity()};
};

// The waits take 6 + 6 + 15 + 3 = 30 frames, and the block appears in frame 31, where the first
// tick moves it from row 21 to 20. Further ticks follow every 60 frames, at 91 and 151.
TEST_F(GameLoop, FirstBlockStepsInTheFrameItIsCreated) {
    // 0.2 s, "k_ready", 0.2 s, the next area fills, 0.5 s, "k_go", 0.1 s: one second.
    ASSERT_EQ(scene.StepUntilBlock(), 31);
    EXPECT_EQ(Row(), 20);
    EXPECT_EQ(scene.side->nextBlockInfo.size(), 4u);
    StepTo(90);
    EXPECT_EQ(Row(), 20);
    StepTo(91);
    EXPECT_EQ(Row(), 19);
    StepTo(151);
    EXPECT_EQ(Row(), 18);
}

// The schedule belongs to the loop, not to the block: one made before frame 90 waits at row 21 for
// the tick at 91.
TEST_F(GameLoop, BlockMadeDuringAnIntervalStepsWhenItEnds) {
    ASSERT_EQ(scene.StepUntilBlock(), 31);
    StepTo(70);
    ASSERT_TRUE(scene.board->Docking());
    ASSERT_GT(scene.StepUntilNextBlock(), 0);
    const std::int64_t created = Frame();
    ASSERT_LT(created, 90);
    EXPECT_EQ(Row(), 21);
    StepTo(90);
    EXPECT_EQ(Row(), 21);
    StepTo(91);
    EXPECT_EQ(Row(), 20);
}

// If a tick finds no block, the loop keeps looking, steps the new block in the frame it is made
// and starts a new interval there. The next step comes at created + 60 and is no longer tied to
// frame 91.
TEST_F(GameLoop, BlockMadeWhileTheLoopPollsStepsAtOnce) {
    ASSERT_EQ(scene.StepUntilBlock(), 31);
    StepTo(88);
    ASSERT_TRUE(scene.board->Docking());
    ASSERT_GT(scene.StepUntilNextBlock(), 0);
    const std::int64_t created = Frame();
    ASSERT_GT(created, 91);  // the tick at frame 91 found no block
    EXPECT_EQ(Row(), 20);
    StepTo(created + 59);
    EXPECT_EQ(Row(), 20);
    StepTo(created + 60);
    EXPECT_EQ(Row(), 19);
}

// The manual step at frame 50 uses up the tick at 91 without shifting the schedule, so gravity
// acts again at 151.
TEST_F(GameLoop, ManualStepCancelsTheNextGravityStep) {
    ASSERT_EQ(scene.StepUntilBlock(), 31);
    StepTo(50);
    ASSERT_TRUE(scene.board->MoveDown());
    EXPECT_EQ(Row(), 19);
    StepTo(91);
    EXPECT_EQ(Row(), 19);  // skipped, not moved to frame 110
    StepTo(150);
    EXPECT_EQ(Row(), 19);
    StepTo(151);
    EXPECT_EQ(Row(), 18);
}

// The pause holds back the tick due at frame 91. It comes in frame 141, the first after the pause,
// and the next interval runs from there to 201.
TEST_F(GameLoop, PauseHoldsGravityAndStepsAtOnceAfter) {
    ASSERT_EQ(scene.StepUntilBlock(), 31);
    StepTo(60);
    scene.board->isPause = true;
    StepTo(140);
    EXPECT_EQ(Row(), 20);
    EXPECT_FALSE(scene.board->MoveLeft());
    scene.board->isPause = false;
    scene.Step();
    EXPECT_EQ(Row(), 19);
    StepTo(140 + 60);
    EXPECT_EQ(Row(), 19);
    StepTo(141 + 60);
    EXPECT_EQ(Row(), 18);
}

// GameSpeed 3 gives level 0, where the loop ends once the first block is made. The block then
// moves only by hand.
TEST(GameLoopSpeed, LevelZeroEndsTheLoopAfterTheFirstBlock) {
    BoardScene scene(Gravity(3));
    ASSERT_EQ(scene.StepUntilBlock(), 31);
    EXPECT_EQ(scene.state->level(), 0);
    scene.Step(300);
    EXPECT_EQ(scene.board->activeBlock()->currentY(), 21);
    EXPECT_TRUE(scene.board->MoveDown());
    EXPECT_EQ(scene.board->activeBlock()->currentY(), 20);
    scene.Step(300);
    EXPECT_EQ(scene.board->activeBlock()->currentY(), 20);
}

TEST(GameLoopSpeed, FastestIntervalStepsEveryFrame) {
    BoardScene scene(Gravity(4));
    // The state configures itself from the settings in the first frame, so the drop time is
    // written after that; written earlier it would be replaced. With one frame spent, 30 more
    // reach frame 31.
    scene.Step();
    scene.state->SetGameDropTime(1);
    ASSERT_EQ(scene.StepUntilBlock(), 30);
    EXPECT_EQ(scene.board->activeBlock()->currentY(), 20);
    scene.Step();
    EXPECT_EQ(scene.board->activeBlock()->currentY(), 19);
    scene.Step();
    EXPECT_EQ(scene.board->activeBlock()->currentY(), 18);
}

TEST(GameLoopSpeed, GravityDocksARestingBlockAndPlayGoesOn) {
    BoardScene scene(Gravity(4));
    scene.Step();
    scene.state->SetGameDropTime(1);
    ASSERT_GT(scene.StepUntilBlock(), 0);
    BlockBaseClass* first = scene.board->activeBlock();
    const int type = first->type();
    ASSERT_GT(scene.StepUntilNextBlock(), 0);
    EXPECT_NE(scene.board->activeBlock(), first);
    // The first block lies on the floor: row 0 holds exactly its bottom row's cells.
    const auto bottom = unsigned(BlockInfo::map(type, 0)[0]) << 4;
    // The shift by 4 is the block's start column and lines the bits of its bottom row up with
    // those of the row word.
    EXPECT_EQ(unsigned(scene.board->GetBoardData(0)),
              unsigned(BoardController::emptyLine) | bottom);
    EXPECT_EQ(scene.score->score, 1);
}

}  // namespace

namespace {

// A swap counts as a manual step, so the tick at 91 is skipped and the new block first moves at
// 151. The first swap finds nothing held and takes the next block; the second brings the first
// block back, and only that one plays sound 5.
TEST_F(GameLoop, HoldSwapCancelsTheNextGravityStep) {
    ASSERT_EQ(scene.StepUntilBlock(), 31);
    BlockBaseClass* first = scene.board->activeBlock();
    StepTo(60);
    ASSERT_TRUE(scene.side->SwapHoldItem(0));
    BlockBaseClass* second = scene.board->activeBlock();
    ASSERT_NE(second, first);
    EXPECT_EQ(Row(), 21);
    StepTo(91);
    EXPECT_EQ(Row(), 21);
    StepTo(151);
    EXPECT_EQ(Row(), 20);
    // The held block comes back at the start position when swapped again.
    ASSERT_TRUE(scene.side->SwapHoldItem(0));
    EXPECT_EQ(scene.board->activeBlock(), first);
    EXPECT_EQ(Row(), 21);
    EXPECT_EQ(first->currentX(), 4);
    EXPECT_EQ(scene.SoundCount(5), 1);
    EXPECT_FALSE(scene.side->SwapHoldItem(1));  // it has been held once already
}

}  // namespace

namespace {

// The player's network object, reduced to the commands the board raises.
struct CountingPlayer final : PlayerNetworkCommands {
    void CmdRemoteAutoMoveDown() override { ++falls; }
    void CmdSendAttackAddLine(int n) override { sent.push_back("rows " + std::to_string(n)); }
    void CmdSendAttackByType(int type) override { sent.push_back("item " + std::to_string(type)); }
    int falls = 0;
    std::vector<std::string> sent;
};

using board_test::NetworkMatch;

// The start waits until all players are ready. A tick then raises a command and leaves the block
// in row 21 until RemoteAutoMoveDown moves it.
TEST(GameLoopNetwork, MasterBoardSendsItsGravityStepAsACommand) {
    BoardScene scene(Gravity(4));
    bool initialized = false;
    CountingPlayer player;
    const int& commands = player.falls;
    NetworkMatch(*scene.board, true, &player).allPlayersInitialized = [&] { return initialized; };
    scene.Step(100);
    EXPECT_EQ(scene.board->activeBlock(), nullptr);  // waits for every player
    initialized = true;
    // Then 0.2 s, the next area fills, 0.5 s and 0.1 s.
    ASSERT_EQ(scene.StepUntilBlock(), 1 + 6 + 15 + 3);
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(scene.board->activeBlock()->currentY(), 21);  // moves only when the call comes back
    scene.board->RemoteAutoMoveDown();
    EXPECT_EQ(scene.board->activeBlock()->currentY(), 20);
    scene.Step(60);
    EXPECT_EQ(commands, 2);
}

// This board is not the master, so its loop neither moves the block nor sends a command.
TEST(GameLoopNetwork, OtherPlayersBoardHasNoGravityOfItsOwn) {
    BoardScene scene(Gravity(4));
    CountingPlayer player;
    const int& commands = player.falls;
    NetworkMatch(*scene.board, false, &player);
    ASSERT_EQ(scene.StepUntilBlock(), 31);
    scene.Step(200);
    EXPECT_EQ(scene.board->activeBlock()->currentY(), 21);
    EXPECT_EQ(commands, 0);
}

// Details are numbered from 0, and sequenceIndex is the next one to draw. The four previews need
// details 0 to 3. Each block made afterwards uses up a preview and draws one detail more, so the
// first block waits for detail 4 and the second for detail 5.
TEST(GameLoopNetwork, BlocksAreDrawnOnlyOnceTheirDetailsHaveArrived) {
    BoardScene scene(Gravity(3));
    int arrived = 0;  // details 0 .. arrived-1 are there
    NetworkBoard& network = NetworkMatch(*scene.board, true, nullptr);
    network.allPlayersInitialized = [] { return true; };
    network.hasBlockSequence = [&](int index) { return index < arrived; };
    const auto previews = [&] { return scene.side->nextBlockInfo.size(); };
    scene.Step(60);
    EXPECT_EQ(previews(), 0u);
    arrived = 3;  // one short of the four previews
    scene.Step(30);
    EXPECT_EQ(previews(), 0u);
    arrived = 4;
    scene.Step();
    EXPECT_EQ(previews(), 4u);
    EXPECT_EQ(scene.side->sequenceIndex, 4);
    // The first block takes the fifth detail for the new preview.
    scene.Step(60);
    EXPECT_EQ(scene.board->activeBlock(), nullptr);
    arrived = 5;
    ASSERT_EQ(scene.StepUntilBlock(), 1);
    // After a docking the next block waits the same way.
    scene.board->RemoteDocking();
    scene.Step(60);
    EXPECT_EQ(scene.board->activeBlock(), nullptr);
    EXPECT_EQ(scene.side->sequenceIndex, 5);
    arrived = 6;
    ASSERT_EQ(scene.StepUntilBlock(), 1);
    EXPECT_EQ(scene.side->sequenceIndex, 6);
}

// Calls made for the master board become commands: three rows are sent, a single row is not, and
// an item goes out by its number. Calls for the other board send nothing.
TEST(GameLoopNetwork, AttacksGoOutFromTheMasterBoardOnly) {
    BoardScene scene;
    BoardController& other = scene.engine().CreateNode("Board2").AddComponent<BoardController>();
    scene.state->board2 = &other;
    scene.state->ConfigState(0, true);
    CountingPlayer player, otherPlayer;
    const std::vector<std::string>& sent = player.sent;
    NetworkMatch(*scene.board, true, &player);
    NetworkMatch(other, false, &otherPlayer);
    scene.state->AddLine(3, scene.board);
    scene.state->AddLine(1, scene.board);
    scene.state->SendAttack(6, scene.board);
    scene.state->AddLine(4, &other);  // the other device's board: its own device sends
    scene.state->SendAttack(4, &other);
    EXPECT_EQ(sent, (std::vector<std::string>{"rows 3", "item 6"}));
    EXPECT_TRUE(otherPlayer.sent.empty());
    EXPECT_EQ(other.remainLine, 0);  // rows arrive through the remote call, not directly
}

}  // namespace
