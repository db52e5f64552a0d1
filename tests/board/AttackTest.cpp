#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/SpecialElement.h"
#include "items/SpecialBlockFactory.h"
#include "items/SpecialType.h"
#include "support/BoardFixture.h"

namespace {

using board_test::BoardScene;
using board_test::BoardSceneOptions;

constexpr int kFull = BoardController::fullLine;

BoardSceneOptions Battle(bool attack, bool withSide = false) {
    BoardSceneOptions options;
    options.twoBoards = true;
    options.attack = attack;
    options.withSide = withSide;
    return options;
}

// Steps until both boards have a falling block.
void StepUntilBothPlay(BoardScene& scene) {
    for (int i = 0; i < 300 && !(scene.board->activeBlock() && scene.board2->activeBlock()); ++i)
        scene.Step();
    ASSERT_NE(scene.board->activeBlock(), nullptr);
    ASSERT_NE(scene.board2->activeBlock(), nullptr);
}

// Runs a board's row check to its end.
void RunRowCheck(BoardScene& scene, BoardController& board) {
    engine::Routine check = board.CheckBoardRule();
    for (int i = 0; i < 300 && !check.done(); ++i)
        scene.Step();
    ASSERT_TRUE(check.done());
}

// A settled cell with an item mark and its label, as a docked marked cell leaves it.
void MarkCell(BoardController& board, int x, int y, int item) {
    engine::Node* cell = board.element(x, y).image.get();
    ASSERT_NE(cell, nullptr);
    engine::Node& label = board.CreateSpecialItemLabel(item, cell);
    SpecialElement::Attach(*cell, item, &label);
    board.SetElementItem(x, y, item, &label);
}

void SettleRow(BoardController& board, int y, int word) {
    for (int x = 1; x <= BoardController::boardSizeX; ++x) {
        if (word & (1 << x)) board.AddElementToBoard(&board.CreateElementImage(nullptr, 2), x, y);
    }
}

// Replaces the board's falling block with an upright line of four over `column`.
BlockType& UprightLine(BoardScene& scene, BoardController& board, int column, int row) {
    if (BlockBaseClass* old = board.activeBlock()) {
        board.currentBlock.reset();
        old->RemoveGameobject();
    }
    BlockType& block = BlockType::Create(scene.engine());
    block.SetBoard(&board);
    block.CreateBlock(4, 0);
    board.Swap(&block);
    board.isManualDown = false;
    block.current.locationX = column - 1;
    block.current.locationY = row;
    block.current.SetRotation(3);
    for (std::size_t i = 0; i < block.current.elements.size(); ++i) {
        const int cell = block.current.elementLocation[i];
        block.current.elements[i].image->localPosition = {float(cell % 4), float(cell / 4), 0};
    }
    block.RelocatePosition(0);
    block.RelocateProjectedItem();
    return block;
}

TEST(Attack, ClearedRowsSendAsManyGarbageRows) {
    struct Case {
        bool attack;
        int cleared;
        int sent;
    };
    const Case cases[] = {{true, 1, 0}, {true, 2, 2}, {true, 3, 3}, {true, 4, 4}, {false, 4, 0}};
    for (const Case& c : cases) {
        BoardScene scene(Battle(c.attack));
        scene.Step();
        ASSERT_EQ(scene.state->isAttackOn, c.attack);
        scene.SetRows(std::vector<int>(std::size_t(c.cleared), kFull));
        RunRowCheck(scene, *scene.board);
        EXPECT_EQ(scene.score->lineNumber(), c.cleared);
        EXPECT_EQ(scene.board2->remainLine, c.sent) << c.cleared;
        EXPECT_EQ(scene.board2->isRunningAddLineProcess, c.sent > 0) << c.cleared;
        EXPECT_EQ(scene.board->remainLine, 0);
        // And the other way round, added to what waits there.
        SettleRow(*scene.board2, 0, kFull);
        SettleRow(*scene.board2, 1, kFull);
        RunRowCheck(scene, *scene.board2);
        EXPECT_EQ(scene.board->remainLine, c.attack ? 2 : 0) << c.cleared;
    }
}

TEST(Attack, ItemFourEmptiesTheOtherBoardsHoldSlotsWithSoundThree) {
    struct Case {
        bool attack;
        bool held;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        BoardScene scene(Battle(c.attack, true));
        StepUntilBothPlay(scene);
        engine::Ref<BlockBaseClass> held;
        if (c.held) {
            held = scene.board->activeBlock();
            ASSERT_TRUE(scene.side->SwapHoldItem(1));
            ASSERT_EQ(scene.side->holdBlockInfo[1].get(), held.get());
        }
        const int sounds = scene.SoundCount(3);
        // The second board collects item 4: it goes out when that board makes its next block.
        ASSERT_TRUE(scene.board2->Docking());
        scene.board2->specialBlockIndex = 4;
        for (int i = 0; i < 100 && !scene.board2->activeBlock(); ++i)
            scene.Step();
        ASSERT_NE(scene.board2->activeBlock(), nullptr);
        EXPECT_FALSE(scene.board2->activeBlock()->isSpecial()) << "an attack makes no item block";
        const bool emptied = c.attack && c.held;
        EXPECT_EQ(scene.SoundCount(3) - sounds, emptied ? 1 : 0);
        EXPECT_EQ(scene.side->holdBlockInfo[1].get() == nullptr, c.attack || !c.held);
        scene.Step();
        EXPECT_EQ(held.get() == nullptr, c.attack || !c.held) << "the held block is destroyed";
        EXPECT_EQ(scene.side2->holdBlockInfo[0].get(), nullptr);
    }
}

TEST(Attack, ItemFiveTakesTheOtherBoardsMarksAndSixDoesNothing) {
    struct Case {
        bool attack;
        int item;
        bool removes;
    };
    const Case cases[] = {{true, 5, true}, {true, 6, false}, {false, 5, false}};
    for (const Case& c : cases) {
        BoardScene scene(Battle(c.attack));
        scene.Step();
        SettleRow(*scene.board, 0, BoardScene::Row({1, 2, 3}));
        SettleRow(*scene.board, 3, BoardScene::Row({8}));
        MarkCell(*scene.board, 2, 0, 1);
        MarkCell(*scene.board, 8, 3, 6);
        SettleRow(*scene.board2, 0, BoardScene::Row({4}));
        MarkCell(*scene.board2, 4, 0, 0);
        std::vector<std::pair<int, int>> effects;
        scene.board->removeSpecialEffect = [&](BoardController&, int x, int y) {
            effects.push_back({x, y});
        };
        engine::Node* cell = scene.board->element(2, 0).image.get();

        scene.board2->specialBlockIndex = c.item;
        scene.board2->CreateBlock();
        EXPECT_EQ(scene.board2->specialBlockIndex, -1);
        scene.Step();

        using Effects = std::vector<std::pair<int, int>>;
        EXPECT_EQ(effects, c.removes ? (Effects{{2, 0}, {8, 3}}) : Effects{});
        EXPECT_EQ(scene.SoundCount(4), c.removes ? 1 : 0);
        EXPECT_EQ(scene.board->element(2, 0).itemNumber, c.removes ? -1 : 1);
        EXPECT_EQ(scene.board->element(8, 3).itemNumber, c.removes ? -1 : 6);
        EXPECT_EQ(SpecialElement::Of(cell) == nullptr, c.removes);
        EXPECT_EQ(cell->childCount(), c.removes ? 0u : 1u) << "the label goes with the mark";
        EXPECT_EQ(scene.board->element(2, 0).image.get(), cell) << "the cell itself stays";
        // The sender's own marks are never touched.
        EXPECT_EQ(scene.board2->element(4, 0).itemNumber, 0);
        EXPECT_EQ(scene.SoundCount(3), 0);
    }
}

TEST(Attack, BattleClearingMarkedRowsAttacksAndArmsAnItemBlock) {
    BoardScene scene(Battle(true, true));
    scene.board->specialBlockTemplate = SpecialBlockFactory{};
    scene.board2->specialBlockTemplate = SpecialBlockFactory{};
    StepUntilBothPlay(scene);
    BoardController& one = *scene.board;
    BoardController& two = *scene.board2;
    BlockBaseClass* twoFalling = two.activeBlock();

    // The second board has a marked cell; the first has two rows that an upright line of four
    // completes, one of them carrying the mark-removal attack.
    SettleRow(two, 0, BoardScene::Row({1, 2, 3}));
    MarkCell(two, 2, 0, 1);
    const int hole10 = BoardScene::RowWithHoles({10});
    SettleRow(one, 0, hole10);
    SettleRow(one, 1, hole10);
    MarkCell(one, 3, 0, 5);
    UprightLine(scene, one, 10, 12);
    ASSERT_TRUE(one.Docking());

    int frame = 0;
    int clearFrame = -1;
    int attackFrame = -1;
    std::vector<int> shiftFrames;
    int lastRow0 = two.GetBoardData(0);
    const int marks = scene.SoundCount(4);
    while (frame < 120 && (attackFrame < 0 || shiftFrames.size() < 2)) {
        scene.Step();
        ++frame;
        if (clearFrame < 0 && scene.score->lineNumber() == 2) {
            clearFrame = frame;
            EXPECT_EQ(two.remainLine, 2);
            EXPECT_TRUE(two.boardIsMoving) << "the push starts at once under a free block";
        }
        if (attackFrame < 0 && scene.SoundCount(4) > marks) attackFrame = frame;
        if (two.GetBoardData(0) != lastRow0) {
            shiftFrames.push_back(frame);
            lastRow0 = two.GetBoardData(0);
        }
    }
    ASSERT_GE(clearFrame, 0);
    ASSERT_EQ(shiftFrames.size(), 2u);
    // The rows arrive with the score, one at a time, three frames apart: the push starts in the
    // routine phase of the scoring frame, which is drawn with the first third.
    EXPECT_EQ(shiftFrames[0], clearFrame + 1);
    EXPECT_EQ(shiftFrames[1], clearFrame + 4);
    // The item goes out when the first board makes its next block, after its gaps closed.
    ASSERT_GT(attackFrame, clearFrame);
    EXPECT_NE(one.activeBlock(), nullptr);
    EXPECT_FALSE(one.activeBlock()->isSpecial());
    scene.Step(5);
    EXPECT_EQ(two.remainLine, 0);
    // The marked row went up by the two garbage rows and lost its mark; the falling block of
    // the second board was never touched.
    EXPECT_EQ(two.GetBoardData(2), BoardScene::Row({1, 2, 3}));
    EXPECT_EQ(two.element(2, 2).itemNumber, -1);
    EXPECT_EQ(SpecialElement::Of(two.element(2, 2).image.get()), nullptr);
    EXPECT_EQ(two.activeBlock(), twoFalling);
    EXPECT_EQ(twoFalling->currentY(), 21);
    // The first board: the line's two upper cells are left in column 10.
    EXPECT_EQ(one.GetBoardData(0), BoardScene::Row({10}));
    EXPECT_EQ(one.GetBoardData(1), BoardScene::Row({10}));

    // Second clear: two rows with a drill mark. The next block is the drill, and two more
    // garbage rows go over.
    SettleRow(one, 0, BoardScene::RowWithHoles({9, 10}));
    SettleRow(one, 1, BoardScene::RowWithHoles({9, 10}));
    MarkCell(one, 4, 0, SpecialType::drill);
    UprightLine(scene, one, 9, 12);
    ASSERT_TRUE(one.Docking());
    for (int i = 0; i < 120 && !(one.activeBlock() && one.activeBlock()->isSpecial()); ++i)
        scene.Step();
    ASSERT_NE(one.activeBlock(), nullptr);
    EXPECT_TRUE(one.activeBlock()->isSpecial());
    EXPECT_EQ(one.activeBlock()->type(), SpecialType::drill);
    EXPECT_EQ(scene.SoundCount(4), marks + 1) << "no mark attack this time";
    scene.Step(10);
    EXPECT_EQ(two.remainLine, 0);
    EXPECT_EQ(two.GetBoardData(4), BoardScene::Row({1, 2, 3}));
    EXPECT_EQ(scene.score2->lineNumber(), 0);
}

}  // namespace
