// A board's state taken as plain values and given to another board: the other board then holds
// the same state, hashes and all, whatever the first held (item marks on cells and blocks, item
// blocks, hold slots, garbage rows), and its words survive the trip and refuse what is not one.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "ai/ComputerControl.h"
#include "board/BoardStateHash.h"
#include "board/BoardStateTransfer.h"
#include "scenes/support/GameSceneFixture.h"

namespace {

using scenes_test::GameScene;
using scenes_test::GameSceneOptions;

// A computer battle with items at their most and gravity, its computer's board watched: the
// states it passes through while settled, one every few frames, and the kinds of them seen.
struct Sampled {
    std::vector<BoardState> states;
    std::vector<replay::BoardHashes> hashes;
    int withItemBlock = 0, withMarkedCells = 0, withHolds = 0, withMarkedBlock = 0;
};

Sampled SampleABattle() {
    GameSceneOptions options;
    options.aiLevel = 5;
    options.gameSpeed = 1;
    options.itemRate = 3;
    GameScene scene(options);
    Sampled sampled;
    for (int frame = 0; frame < 30 * 240 && !scene.other().isGameOver; ++frame) {
        scene.Step();
        const BoardController& board = scene.other();
        if (frame % 7 != 0 || !board.isSettled()) continue;
        const BoardState state = BoardStateTransfer::Take(board);
        sampled.states.push_back(state);
        sampled.hashes.push_back(BoardStateHash::OfBoardAlone(board));
        if (state.falling && state.falling->item >= 0) ++sampled.withItemBlock;
        if (state.falling && state.falling->block.mark >= 0) ++sampled.withMarkedBlock;
        for (const BoardState::Cell& cell : state.cells) {
            if (cell.mark >= 0) {
                ++sampled.withMarkedCells;
                break;
            }
        }
        if (state.hold[0] || state.hold[1]) ++sampled.withHolds;
    }
    return sampled;
}

TEST(BoardStateTransfer, AnotherBoardGivenAStateHoldsItExactly) {
    const Sampled sampled = SampleABattle();
    std::printf(
        "[ measure  ] %zu states, %d with an item block, %d with marked cells, %d with a marked "
        "block, %d with held blocks\n",
        sampled.states.size(), sampled.withItemBlock, sampled.withMarkedCells,
        sampled.withMarkedBlock, sampled.withHolds);
    ASSERT_GT(sampled.states.size(), 100u);
    EXPECT_GT(sampled.withItemBlock, 0);
    EXPECT_GT(sampled.withMarkedCells, 0);
    EXPECT_GT(sampled.withMarkedBlock, 0);
    EXPECT_GT(sampled.withHolds, 0);

    // A board of another game, at its start, its computer stopped.
    GameSceneOptions options;
    options.seed = 7;
    options.aiLevel = 5;
    GameScene target(options);
    BoardController& board = target.other();
    for (int i = 0; i < 300 && !board.activeBlock(); ++i)
        target.Step();
    ASSERT_TRUE(board.activeBlock());
    if (auto* computer = board.node().GetComponent<ComputerControl>()) computer->SetEnabled(false);
    for (std::size_t i = 0; i < sampled.states.size(); ++i) {
        BoardStateTransfer::Give(board, sampled.states[i]);
        ASSERT_EQ(BoardStateTransfer::Take(board), sampled.states[i]) << "state " << i;
        ASSERT_EQ(BoardStateHash::OfBoardAlone(board), sampled.hashes[i]) << "state " << i;
        ASSERT_TRUE(board.isSettled()) << "state " << i;
        // What the board shows is what it holds: a cell image for every settled cell, none
        // left over from the state before.
        int images = 0;
        for (int y = 0; y < BoardController::boardSizeY; ++y)
            for (int x = 1; x <= BoardController::boardSizeX; ++x)
                images += board.element(x, y).image ? 1 : 0;
        ASSERT_EQ(images, int(sampled.states[i].cells.size())) << "state " << i;
        target.Step();  // the pictures that went are removed at the frame's end
    }
    // Given a state, the board plays on from it: its block falls and docks.
    board.Apply({BoardOperation::Kind::Docking});
    bool next = false;
    for (int i = 0; i < 300 && !next; ++i) {
        target.Step();
        next = board.activeBlock() || board.isGameOver;
    }
    EXPECT_TRUE(next);
}

TEST(BoardStateTransfer, WordsGoThereAndBackAndRefuseWhatIsNotAState) {
    const Sampled sampled = SampleABattle();
    ASSERT_FALSE(sampled.states.empty());
    for (const BoardState& state : sampled.states) {
        const std::vector<std::int32_t> words = state.Words();
        ASSERT_LE(words.size(), BoardState::maxWords);
        ASSERT_EQ(BoardState::FromWords(words), state);
    }
    const std::vector<std::int32_t> good = sampled.states.back().Words();
    auto with = [&](std::size_t at, std::int32_t value) {
        std::vector<std::int32_t> words = good;
        words[at] = value;
        return words;
    };
    std::vector<std::int32_t> longer = good;
    longer.push_back(0);
    const std::vector<std::vector<std::int32_t>> bad{
        {},
        {good.begin(), good.end() - 1},  // a word short
        longer,                          // a word over
        with(0, 0),                      // a row without its walls
        with(3, -1 & ~1),                // a row whose wall bit 0 is clear
        with(good.size() - 1, -1),       // garbage rows read: negative
        with(good.size() - 2, 2),        // game over: not a flag
        std::vector<std::int32_t>(BoardState::maxWords + 1, -1),
    };
    for (std::size_t i = 0; i < bad.size(); ++i)
        EXPECT_FALSE(BoardState::FromWords(bad[i]).has_value()) << "case " << i;
}

}  // namespace
