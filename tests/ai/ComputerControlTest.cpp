#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ai/ComputerControl.h"
#include "board/BlockType.h"
#include "board/support/BoardFixture.h"
#include "engine/Routine.h"
#include "items/SpecialBlockFactory.h"
#include "items/SpecialType.h"
#include "settings/GameDetailConfig.h"

namespace {

using board_test::BoardScene;
using board_test::BoardSceneOptions;
using Action = ComputerControl::AI_Action_Type;

// One board with a computer player on it; the board has no gravity unless the options ask.
struct ComputerScene {
    explicit ComputerScene(int level, BoardSceneOptions options = {}, bool demo = false)
        : scene(options) {
        GameDetailConfig::share(scene.engine()).SetAILevel(level);
        ai = &scene.engine().CreateNode("Computer").AddComponent<ComputerControl>();
        ai->board = scene.board;
        ai->isDemo = demo;
        ai->diagnostics = &log;
    }

    // Past the board's start sequence (its first block would come at 0.9 s).
    void PassStart() { scene.Step(40); }

    BoardScene scene;
    ComputerControl* ai = nullptr;
    std::ostringstream log;
};

// --- speed table ---

struct SpeedCase {
    int level;
    float seconds;
};

TEST(ComputerControlSpeed, LevelTable) {
    const SpeedCase cases[] = {{0, 0.8f},        {1, 0.6666667f},   {2, 0.46666667f}, {3, 0.3f},
                               {4, 0.13333334f}, {5, 0.033333335f}, {6, 1.8f},        {7, 1.2f},
                               {-1, 0.8f},       {8, 0.8f}};
    for (const SpeedCase& c : cases)
        EXPECT_FLOAT_EQ(ComputerControl::SpeedOfLevel(c.level), c.seconds) << c.level;
}

TEST(ComputerControlSpeed, StartReadsTheStoredLevelOrUsesTheDemoPace) {
    for (int level = 0; level <= 7; ++level) {
        ComputerScene plain(level);
        EXPECT_FLOAT_EQ(plain.ai->AI_Speed, 0.5f) << "until it starts";
        plain.scene.Step();
        EXPECT_FLOAT_EQ(plain.ai->AI_Speed, ComputerControl::SpeedOfLevel(level)) << level;

        ComputerScene demo(level, {}, true);
        demo.scene.Step();
        EXPECT_FLOAT_EQ(demo.ai->AI_Speed, 0.033333335f) << level;
    }
}

// --- steering ---

struct SteerCase {
    int level;
    int tickFrames;
};

// A T-block has to turn three times and move four columns to the right to fill the notch in
// the bottom two rows; nothing else clears them.
TEST(ComputerControlSteer, TurnsAndStepsOncePerTickThenDropsTwoFramesLater) {
    const SteerCase cases[] = {{5, 1}, {0, 24}, {6, 54}};
    for (const SteerCase& c : cases) {
        ComputerScene s(c.level);
        s.PassStart();
        s.scene.SetRows({BoardScene::RowWithHoles({9}), BoardScene::RowWithHoles({8, 9})});
        s.scene.Spawn(6);
        const std::int64_t spawned = s.scene.engine().frame();

        struct State {
            std::int64_t frame;
            int x;
            int r;
        };
        std::vector<State> changes;
        std::int64_t dropped = -1;
        int lastX = 4;
        int lastR = 0;
        for (int i = 0; i < 20 * c.tickFrames + 40 && dropped < 0; ++i) {
            s.scene.Step();
            BlockBaseClass* block = s.scene.board->activeBlock();
            if (!block) {
                dropped = s.scene.engine().frame();
                break;
            }
            if (block->currentX() != lastX || block->currentR() != lastR) {
                lastX = block->currentX();
                lastR = block->currentR();
                changes.push_back({s.scene.engine().frame(), lastX, lastR});
            }
        }
        ASSERT_EQ(changes.size(), 4u) << "level " << c.level;
        // The block is seen one frame after it came, the decision follows one tick later and
        // takes one frame; the first tick comes right after it.
        EXPECT_EQ(changes[0].frame, spawned + 1 + c.tickFrames + 1) << "level " << c.level;
        const int expectedX[] = {5, 6, 7, 8};
        const int expectedR[] = {1, 2, 3, 3};
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(changes[k].x, expectedX[k]) << "tick " << k << " level " << c.level;
            EXPECT_EQ(changes[k].r, expectedR[k]) << "tick " << k << " level " << c.level;
            EXPECT_EQ(changes[k].frame, changes[0].frame + std::int64_t(k) * c.tickFrames)
                << "tick " << k << " level " << c.level;
        }
        EXPECT_EQ(dropped, changes[3].frame + 2) << "level " << c.level;

        // Both rows clear; only the top of the T is left, moved down to row 0.
        s.scene.Step(30);
        EXPECT_EQ(s.scene.board->GetBoardData(0), BoardScene::Row({9}));
        EXPECT_EQ(s.scene.board->GetBoardData(1), BoardController::emptyLine);
    }
}

TEST(ComputerControlSteer, LeavesABlockAloneWhenEveryPlacementReachesTheDeadLine) {
    ComputerScene s(5);
    s.PassStart();
    std::vector<int> rows(19, BoardScene::RowWithHoles({1}));
    rows.push_back(BoardScene::RowWithHoles({3, 8}));
    s.scene.SetRows(rows);
    s.scene.Spawn(4);
    s.scene.Step(30);
    BlockBaseClass* block = s.scene.board->activeBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->currentX(), 4);
    EXPECT_EQ(block->currentR(), 0);
    EXPECT_EQ(s.ai->AI_Action, Action::None);
    EXPECT_FALSE(s.ai->needFindSolution);
}

TEST(ComputerControlSteer, RefusedStepMakesItDecideAfresh) {
    ComputerScene s(3);  // 9 frames per tick
    s.PassStart();
    s.scene.SetRows({BoardScene::RowWithHoles({9}), BoardScene::RowWithHoles({8, 9})});
    s.scene.Spawn(6);
    // Up to the first tick after the decision.
    while (s.ai->AI_Action != Action::Move)
        s.scene.Step();
    ASSERT_EQ(s.ai->bestSolution.locationX, 8);
    // A column of cells appears in the block's way before its second step.
    for (int y = 19; y <= 24; ++y)
        s.scene.board->AddElementToBoard(&s.scene.board->CreateElementImage(nullptr, 1), 8, y);
    s.scene.Step(9);
    EXPECT_TRUE(s.ai->needFindSolution) << "the refused step asks for a new decision";
    EXPECT_EQ(s.scene.board->activeBlock()->currentX(), 5);
}

// --- hold rule ---

TEST(ComputerControlHold, FirstTwoNonClearingBlocksGoIntoTheEmptySlots) {
    BoardSceneOptions options;
    options.withSide = true;
    ComputerScene s(5, options);
    ASSERT_GT(s.scene.StepUntilBlock(), 0);
    EXPECT_EQ(s.scene.board->activeBlock()->indexID(), 0);
    BoardSideArea& side = *s.scene.side;
    for (int i = 0; i < 60 && !side.holdBlockInfo[1]; ++i)
        s.scene.Step();
    ASSERT_TRUE(side.holdBlockInfo[0]);
    ASSERT_TRUE(side.holdBlockInfo[1]);
    EXPECT_EQ(side.holdBlockInfo[0]->indexID(), 0);
    EXPECT_EQ(side.holdBlockInfo[1]->indexID(), 1);
    EXPECT_EQ(s.scene.board->activeBlock()->indexID(), 2);
    for (int y = 0; y < BoardController::boardSizeY; ++y)
        EXPECT_EQ(s.scene.board->GetBoardData(y), BoardController::emptyLine) << "nothing placed";

    // With both slots full the next decision places a block.
    for (int i = 0; i < 120 && s.scene.board->GetBoardData(0) == BoardController::emptyLine; ++i)
        s.scene.Step();
    EXPECT_NE(s.scene.board->GetBoardData(0), BoardController::emptyLine);
}

// A line of four waits in hold slot 0 and a square in slot 1; only the line can fill the well in
// column 10, which clears four rows. The computer swaps it in, steers it there and drops it.
TEST(ComputerControlHold, HeldBlockThatScoresBestIsSwappedInAndPlaced) {
    BoardSceneOptions options;
    options.withSide = true;
    ComputerScene scene(6, options);  // 54 frames per tick: time to fill the slots first
    BoardScene& board = scene.scene;
    ASSERT_GT(board.StepUntilBlock(), 0);
    BlockBaseClass* falling = board.board->activeBlock();
    ASSERT_NE(falling->type(), 4) << "the sequence's first block must not be a line itself";
    const int fallingID = falling->indexID();

    auto park = [&](int slot, int type, int indexID) {
        BlockType& block = BlockType::Create(board.engine(), board.side->holdArea);
        block.SetBoard(board.board);
        block.CreateBlock(type, 0);
        block.Reset();
        block.SetIndexID(indexID);
        block.SetCanSwap(false);
        board.side->holdBlockInfo[std::size_t(slot)] = &block;
    };
    park(0, 4, 77);
    park(1, 5, 78);
    board.SetRows(std::vector<int>(4, BoardScene::RowWithHoles({10})));

    for (int i = 0; i < 600 && board.board->GetBoardData(0) != BoardController::emptyLine; ++i)
        board.Step();
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(board.board->GetBoardData(y), BoardController::emptyLine) << "row " << y;
    EXPECT_EQ(scene.ai->bestSolution.indexID, 77);
    EXPECT_EQ(scene.ai->bestSolution.locationX, 9);
    EXPECT_EQ(scene.ai->bestSolution.numberOfLine, 4);
    ASSERT_TRUE(board.side->holdBlockInfo[0]);
    EXPECT_EQ(board.side->holdBlockInfo[0]->indexID(), fallingID) << "the falling block is held";
    ASSERT_TRUE(board.side->holdBlockInfo[1]);
    EXPECT_EQ(board.side->holdBlockInfo[1]->indexID(), 78);
}

// --- items ---

// The board gets its item blocks from the item factory; the test watches the item frame by frame.
struct ItemScene : ComputerScene {
    struct Event {
        std::int64_t frame;
        int x;
    };

    explicit ItemScene(int level) : ComputerScene(level) {
        scene.board->specialBlockTemplate = SpecialBlockFactory{};
    }
    // Makes an item of a kind the board's falling block.
    void Give(int kind) {
        scene.board->specialBlockIndex = kind;
        scene.board->CreateBlock();
        BlockBaseClass* item = scene.board->activeBlock();
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isSpecial());
        lastX = item->currentX();
    }
    // Steps until the item has gone (or `shotLimit` shots were fired), noting its steps, its
    // shots and the frame in which the board let go of it.
    void Watch(int frameLimit, std::size_t shotLimit = 1000) {
        for (int i = 0; i < frameLimit && landed < 0 && shots.size() < shotLimit; ++i) {
            scene.Step();
            const std::int64_t frame = scene.engine().frame();
            BlockBaseClass* item = scene.board->activeBlock();
            if (!item) {
                landed = frame;
                break;
            }
            if (item->currentX() != lastX) {
                lastX = item->currentX();
                moves.push_back({frame, lastX});
            }
            if (item->isFire() && !firing) shots.push_back({frame, lastX});
            firing = item->isFire();
        }
    }

    std::vector<Event> moves;
    std::vector<Event> shots;
    std::int64_t landed = -1;
    int lastX = 0;
    bool firing = false;
};

TEST(ComputerControlItems, ItemOnAnEmptyBoardIsDroppedWithoutMoving) {
    for (int kind = SpecialType::fillingGun; kind <= SpecialType::bomb; ++kind) {
        ItemScene s(5);
        s.PassStart();
        s.Give(kind);
        s.Watch(30);
        EXPECT_GE(s.landed, 0) << kind;
        EXPECT_TRUE(s.moves.empty()) << kind;
        EXPECT_TRUE(s.shots.empty()) << kind;
        EXPECT_EQ(s.ai->AI_Action, Action::None) << kind;
    }
}

TEST(ComputerControlItems, FillingGunMovesToTheLowestColumnAndFiresAgainThere) {
    ItemScene s(3);  // 9 frames per tick
    s.PassStart();
    // Column 8 is the lowest; column 1 has a covered hole, so its top is row 2.
    s.scene.SetRows({BoardScene::RowWithHoles({1, 8}), BoardScene::RowWithHoles({8}),
                     BoardScene::RowWithHoles({8})});
    s.Give(SpecialType::fillingGun);
    s.Watch(300, 2);

    ASSERT_EQ(s.moves.size(), 3u);
    EXPECT_EQ(s.moves[0].x, 5);
    EXPECT_EQ(s.moves[1].x, 6);
    EXPECT_EQ(s.moves[2].x, 7);
    EXPECT_EQ(s.moves[1].frame - s.moves[0].frame, 9);
    EXPECT_EQ(s.moves[2].frame - s.moves[1].frame, 9);
    ASSERT_EQ(s.shots.size(), 2u);
    EXPECT_EQ(s.shots[0].frame, s.moves[2].frame + 1) << "fires one frame after arriving";
    EXPECT_EQ(s.shots[0].x, 7);
    EXPECT_EQ(s.shots[1].x, 7) << "fires again without moving";
    EXPECT_GT(s.shots[1].frame, s.shots[0].frame + 9);
    // The first shot filled the well's bottom cell.
    EXPECT_NE(s.scene.board->GetBoardData(0) & (1 << 8), 0);
    EXPECT_LT(s.landed, 0);
}

TEST(ComputerControlItems, DrillMovesToTheHighestColumnsAndDrops) {
    ItemScene s(5);
    s.PassStart();
    // Columns 2 and 3 stand highest.
    s.scene.SetRows({BoardScene::Row({2, 3, 6}), BoardScene::Row({2, 3}), BoardScene::Row({2})});
    s.Give(SpecialType::drill);
    s.Watch(60);
    ASSERT_GE(s.landed, 0);
    ASSERT_EQ(s.moves.size(), 3u);
    EXPECT_EQ(s.moves.back().x, 1);
    EXPECT_EQ(s.landed, s.moves.back().frame + 2) << "one frame to act, one to drop";
    EXPECT_EQ(s.ai->specialSolution.locationY, 3);
    EXPECT_EQ(s.ai->specialSolution.numberOfDestroy, 5);
    // The drill bores its two columns down to row 0.
    s.scene.Step(30);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(s.scene.board->GetBoardData(y) & 0b1100, 0) << "row " << y;
}

TEST(ComputerControlItems, EndsWhenTheItemHasGoneAndPlaysTheNextBlock) {
    BoardSceneOptions options;
    options.withSide = true;
    ComputerScene s(5, options);
    s.scene.board->specialBlockTemplate = SpecialBlockFactory{};
    ASSERT_GT(s.scene.StepUntilBlock(), 0);
    s.scene.Step(20);  // the two holds
    // The next block the board makes is an item.
    s.scene.board->specialBlockIndex = SpecialType::bomb;
    const int before = s.scene.side->currentBlockIndexID;
    bool sawItem = false;
    for (int i = 0; i < 400 && s.scene.side->currentBlockIndexID < before + 3; ++i) {
        s.scene.Step();
        BlockBaseClass* block = s.scene.board->activeBlock();
        if (block && block->isSpecial()) sawItem = true;
    }
    EXPECT_TRUE(sawItem);
    EXPECT_GE(s.scene.side->currentBlockIndexID, before + 3) << "normal play goes on";
}

}  // namespace
