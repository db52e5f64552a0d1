#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "board/SpecialElement.h"
#include "support/BoardFixture.h"

namespace {

using board_test::BoardScene;
using Cell = std::pair<int, int>;

std::set<Cell> Covered(const BlockType& block) {
    std::set<Cell> cells;
    for (std::size_t i = 0; i < block.current.elementLocation.size(); ++i) {
        cells.insert({block.current.GetElementBoardLocationX(int(i)),
                      block.current.GetElementBoardLocationY(int(i))});
    }
    return cells;
}

void Fill(BoardScene& scene, std::initializer_list<Cell> cells) {
    for (auto [x, y] : cells)
        scene.board->AddElementData(1, x, y);
}

TEST(BlockType, CollisionTest) {
    BoardScene scene;
    Fill(scene, {{5, 3}});
    BlockType& block = scene.Spawn(4, 0, 4, 10);
    struct Case {
        int type, rotation, x, offset, y;
        bool collides;
        const char* what;
    };
    const Case cases[] = {
        {4, 0, 1, 0, 0, false, "line at the left wall"},
        {4, 0, 0, 0, 0, true, "line into the left wall"},
        {4, 0, 7, 0, 0, false, "line at the right wall"},
        {4, 0, 8, 0, 0, true, "line into the right wall"},
        {4, 0, 7, 1, 0, true, "the offset counts"},
        {4, 1, 0, 0, 0, false, "upright at locationX 0 stands in column 1"},
        {4, 1, -1, 0, 0, true, "a negative shift collides, even with grid column 0 empty"},
        {2, 0, 3, 0, -1, true, "below the floor"},
        {2, 0, 3, 0, 3, true, "a settled cell"},
        {2, 0, 3, 0, 2, false, "under the settled cell"},
        {2, 0, 3, 0, 4, false, "over the settled cell"},
        {1, 1, 4, 0, 2, true, "standing domino reaching the cell"},
    };
    for (const Case& c : cases) {
        BlockInfo trial;
        trial.type = c.type;
        trial.SetRotation(c.rotation);
        trial.locationX = c.x;
        trial.locationOffset = c.offset;
        trial.locationY = c.y;
        EXPECT_EQ(block.CheckOverlap(trial), c.collides) << c.what;
    }
}

TEST(BlockType, LineOfFourKicksOffTheLeftWall) {
    BoardScene scene;
    BlockType& block = scene.Spawn(4, 1, 0, 10);
    ASSERT_EQ(Covered(block), (std::set<Cell>{{1, 10}, {1, 11}, {1, 12}, {1, 13}}));
    EXPECT_TRUE(scene.board->RotateRight());
    EXPECT_EQ(block.current.rotation(), 2);
    EXPECT_EQ(block.current.locationX, 0);
    EXPECT_EQ(block.current.locationOffset, 1);
    EXPECT_EQ(block.currentX(), 1);
    EXPECT_EQ(Covered(block), (std::set<Cell>{{1, 10}, {2, 10}, {3, 10}, {4, 10}}));
    EXPECT_EQ(scene.SoundCount(0), 1);
}

TEST(BlockType, LineOfFourKicksTwoToTheLeftAtTheRightWall) {
    BoardScene scene;
    // Upright in board column 10: lying needs columns 7..10, two to the left.
    BlockType& block = scene.Spawn(4, 3, 9, 10);
    ASSERT_EQ(Covered(block), (std::set<Cell>{{10, 10}, {10, 11}, {10, 12}, {10, 13}}));
    EXPECT_TRUE(block.RotateRight());
    EXPECT_EQ(block.current.locationOffset, -2);
    EXPECT_EQ(Covered(block), (std::set<Cell>{{7, 10}, {8, 10}, {9, 10}, {10, 10}}));
}

TEST(BlockType, DominoNextToAFilledColumnCannotTurn) {
    BoardScene scene;
    Fill(scene, {{2, 5}, {2, 6}});
    BlockType& block = scene.Spawn(1, 1, 0, 5);
    ASSERT_EQ(Covered(block), (std::set<Cell>{{1, 5}, {1, 6}}));
    EXPECT_FALSE(scene.board->RotateRight());
    EXPECT_FALSE(scene.board->RotateLeft());
    EXPECT_EQ(block.current.rotation(), 1);
    EXPECT_EQ(block.current.locationOffset, 0);
    EXPECT_EQ(Covered(block), (std::set<Cell>{{1, 5}, {1, 6}}));
    EXPECT_EQ(scene.SoundCount(0), 0);
}

TEST(BlockType, SingleCellTurnsWithoutChange) {
    BoardScene scene;
    BlockType& block = scene.Spawn(0, 0, 4, 10);
    EXPECT_TRUE(block.Fire(1));
    EXPECT_TRUE(block.Fire(-1));
    EXPECT_FALSE(block.Fire(2));
    EXPECT_EQ(block.current.rotation(), 0);
}

TEST(BlockType, KickOffsetsAreTriedInOrder) {
    struct Case {
        std::initializer_list<Cell> blockers;
        bool turns;
        int offset;
    };
    // The line of four lying in columns 4..7 at row 5 stands up in column 5 + offset; blockers
    // at row 7 rule columns out one by one.
    const Case cases[] = {
        {{}, true, 0},
        {{{5, 7}}, true, +1},
        {{{5, 7}, {6, 7}}, true, -1},
        {{{5, 7}, {6, 7}, {4, 7}}, true, -2},
        {{{5, 7}, {6, 7}, {4, 7}, {3, 7}}, false, 0},
    };
    for (const Case& c : cases) {
        BoardScene scene;
        Fill(scene, c.blockers);
        BlockType& block = scene.Spawn(4, 0, 4, 5);
        EXPECT_EQ(block.RotateRight(), c.turns) << c.blockers.size();
        EXPECT_EQ(block.current.locationOffset, c.offset) << c.blockers.size();
        EXPECT_EQ(block.current.rotation(), c.turns ? 1 : 0) << c.blockers.size();
    }
    // Only the line of four tries -2: the line of three standing in column 5 would lie in
    // columns 2..4 with it, but is refused.
    BoardScene scene;
    Fill(scene, {{6, 5}, {3, 5}});
    BlockType& block = scene.Spawn(2, 1, 4, 5);
    EXPECT_FALSE(block.RotateRight());
    EXPECT_EQ(block.current.rotation(), 1);
}

TEST(BlockType, BlockedClearancePrefersALaterClearOffset) {
    struct Case {
        std::initializer_list<Cell> blockers;
        bool turns;
        int offset;
        const char* what;
    };
    // An L (type 9) lying at column 4, row 5, turned counter-clockwise. Its turned shape at
    // offset 0 leaves (4, 6) free but needs it as room to swing.
    const Case cases[] = {
        {{}, true, 0, "free: in place"},
        {{{4, 6}}, true, +1, "room blocked in place: the next offset with room"},
        {{{4, 6}, {6, 7}}, true, 0, "no offset with room: the first that fits"},
    };
    for (const Case& c : cases) {
        BoardScene scene;
        Fill(scene, c.blockers);
        BlockType& block = scene.Spawn(9, 0, 4, 5);
        EXPECT_EQ(block.RotateLeft(), c.turns) << c.what;
        EXPECT_EQ(block.current.rotation(), 3) << c.what;
        EXPECT_EQ(block.current.locationOffset, c.offset) << c.what;
        EXPECT_EQ(block.current.locationY, 5) << c.what;
    }
}

TEST(BlockType, WedgedBlockTurnsOnlyInPlace) {
    struct Case {
        Cell blocker;
        bool turns;
        const char* what;
    };
    // An L lying at column 4, row 5 turned clockwise; both blockers lie in its own room to
    // swing, so no kick is tried.
    const Case cases[] = {
        {{6, 6}, true, "the turned shape fits in place"},
        {{5, 6}, false, "in place collides, and the free kick of +1 is not taken"},
    };
    for (const Case& c : cases) {
        BoardScene scene;
        Fill(scene, {c.blocker});
        BlockType& block = scene.Spawn(9, 0, 4, 5);
        EXPECT_EQ(block.RotateRight(), c.turns) << c.what;
        EXPECT_EQ(block.current.locationOffset, 0) << c.what;
        EXPECT_EQ(block.current.rotation(), c.turns ? 1 : 0) << c.what;
    }
}

TEST(BlockType, SidewaysMoveFoldsTheOffset) {
    struct Case {
        bool right;
        int locationX;
        const char* what;
    };
    for (const Case c : {Case{true, 5, "right"}, Case{false, 3, "left"}}) {
        BoardScene scene;
        Fill(scene, {{7, 5}});
        // The line of three stands in column 6; lying it needs offset -1 to miss (7, 5).
        BlockType& block = scene.Spawn(2, 1, 5, 5);
        ASSERT_TRUE(block.RotateRight());
        ASSERT_EQ(block.current.locationOffset, -1);
        ASSERT_EQ(block.current.locationX, 5);
        scene.board->DestoryElement(7, 5);
        scene.board->AddElementData(0, 7, 5);
        EXPECT_TRUE(c.right ? scene.board->MoveRight() : scene.board->MoveLeft()) << c.what;
        EXPECT_EQ(block.current.locationX, c.locationX) << c.what;
        EXPECT_EQ(block.current.locationOffset, 0) << c.what;
        EXPECT_EQ(block.node().localPosition.x, float(c.locationX)) << c.what;
    }
}

TEST(BlockType, SidewaysLimits) {
    BoardScene scene;
    BlockType& block = scene.Spawn(1, 1, 0, 10);
    // Column 1 is the leftmost; locationX 0 refuses whatever the shape.
    EXPECT_FALSE(block.MoveLeft());
    EXPECT_TRUE(block.MoveRight());
    EXPECT_EQ(block.current.locationX, 1);
    BlockType& upright = scene.Spawn(4, 3, 9, 10);
    EXPECT_FALSE(upright.MoveRight());
    EXPECT_TRUE(upright.MoveLeft());
    EXPECT_EQ(upright.current.locationX, 8);
    // A settled cell refuses the move and leaves the block alone.
    scene.board->AddElementData(1, 8, 10);
    EXPECT_FALSE(upright.MoveLeft());
    EXPECT_EQ(upright.current.locationX, 8);
}

TEST(BlockType, LandingRowAndProjectedImage) {
    BoardScene scene;
    scene.SetRows({BoardScene::Row({1, 2, 3}), BoardScene::Row({3})});
    BlockType& block = scene.Spawn(6, 0, 2, 15);  // T over columns 2..4
    EXPECT_EQ(block.FindDockingPosition(block.current), 2);
    engine::Node* projected = scene.board->ProjectedObject();
    EXPECT_EQ(projected->localPosition.y, 2.0f);
    EXPECT_EQ(projected->localPosition.x, 2.0f);
    EXPECT_EQ(projected->childCount(), 4u);
    EXPECT_TRUE(scene.board->MoveRight());  // columns 3..5: the cell in column 3, row 1
    EXPECT_EQ(projected->localPosition.y, 2.0f);
    EXPECT_TRUE(scene.board->MoveRight());  // columns 4..6: down to the floor
    EXPECT_EQ(projected->localPosition.y, 0.0f);
    // From row 0 the answer is row 0 without a test.
    BlockInfo bottom;
    bottom.CopyState(block.current);
    bottom.locationY = 0;
    EXPECT_EQ(block.FindDockingPosition(bottom), 0);
}

TEST(BlockType, StepDownWhileTheRowsRise) {
    BoardScene scene;
    BlockType& block = scene.Spawn(2, 0, 4, 1);
    EXPECT_TRUE(block.CanMoveDown());
    scene.board->boardIsMoving = true;
    EXPECT_FALSE(block.CanMoveDown());  // two rows lower is below the floor
    block.current.locationY = 5;
    scene.board->AddElementData(1, 5, 3);
    EXPECT_FALSE(block.CanMoveDown());  // row 3 will be where row 4 is now
    scene.board->boardIsMoving = false;
    EXPECT_TRUE(block.CanMoveDown());
    block.current.locationY = 0;
    EXPECT_FALSE(block.CanMoveDown());
}

TEST(BlockType, MovesAndTurnsTestOneRowLowerWhileTheRowsRise) {
    BoardScene scene;
    // A cell left of the block one row below it, and one where the turned shape would be.
    scene.board->AddElementData(1, 3, 9);
    scene.board->AddElementData(1, 6, 10);
    BlockType& block = scene.Spawn(2, 1, 3, 10);  // upright in column 4, rows 10..12
    EXPECT_TRUE(block.MoveLeft());
    EXPECT_TRUE(block.MoveRight());
    scene.board->boardIsMoving = true;
    EXPECT_FALSE(block.MoveLeft());
    EXPECT_EQ(block.current.locationX, 3);
    // Lying at row 9 (one lower): columns 3..5 collide with (3, 9); +1 gives 4..6, free at
    // row 9 though (6, 10) blocks it at the block's own row.
    EXPECT_TRUE(block.RotateRight());
    EXPECT_EQ(block.current.locationOffset, 1);
    EXPECT_EQ(block.current.locationY, 10);  // the row itself stays
}

TEST(BlockType, HardDropWaitsForTheRowsToRise) {
    BoardScene scene;
    scene.Step();
    scene.Spawn(2, 0, 4, 3);
    scene.board->boardIsMoving = true;
    ASSERT_TRUE(scene.board->Docking());
    scene.Step(5);
    EXPECT_EQ(scene.board->GetBoardData(0), BoardController::emptyLine);
    // The rows rose meanwhile: the landing row is taken only now.
    scene.board->boardElement[0] = BoardScene::Row({5});
    scene.board->boardIsMoving = false;
    scene.Step(2);  // the wait ends at this frame's end, the cells settle at the next one's
    EXPECT_EQ(scene.board->GetBoardData(0), BoardScene::Row({5}));
    EXPECT_EQ(scene.board->GetBoardData(1), BoardScene::Row({4, 5, 6}));
}

TEST(BlockType, HardDropSlideTime) {
    struct Case {
        int fromRow;
        int framesToDock;
    };
    // 0.03 s per whole five rows; 0.06 s is two frames, and docking follows the frame the
    // slide ends in.
    for (const Case c : {Case{3, 1}, Case{4, 1}, Case{5, 1}, Case{12, 2}, Case{15, 3}}) {
        BoardScene scene;
        scene.Step();
        scene.Spawn(2, 0, 4, c.fromRow);
        ASSERT_TRUE(scene.board->Docking());
        EXPECT_EQ(scene.board->activeBlock(), nullptr);
        int frames = 0;
        while (scene.board->GetBoardData(0) == BoardController::emptyLine && frames < 10) {
            scene.Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToDock) << "from row " << c.fromRow;
        EXPECT_EQ(scene.board->GetBoardData(0), BoardScene::Row({4, 5, 6}));
    }
}

TEST(BlockType, DockedCellsBecomeSettledCellsWithTheirMark) {
    BoardScene scene;
    scene.Step();
    BlockType& block = scene.Spawn(6, 0, 2, 8);
    block.SetBonus(3, 6);  // 6 mod 4: the third cell, the right end of the T's bar
    block.SetBonus(7, 0);  // not an item number
    ASSERT_EQ(block.current.elements[2].itemNumber, 3);
    ASSERT_EQ(block.current.elements[3].itemNumber, -1);
    ASSERT_EQ(block.current.elements[0].itemNumber, -1);
    ASSERT_EQ(block.current.elements[2].itemLabel->name(), "Item-3");
    scene.board->Docking();
    scene.Step(2);
    EXPECT_EQ(scene.board->GetBoardData(0), BoardScene::Row({2, 3, 4}));
    EXPECT_EQ(scene.board->GetBoardData(1), BoardScene::Row({3}));
    EXPECT_EQ(scene.board->element(4, 0).itemNumber, 3);
    EXPECT_EQ(scene.board->element(3, 1).itemNumber, -1);
    engine::Node* image = scene.board->element(4, 0).image.get();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->parent(), scene.board->lineNode(0));
    ASSERT_EQ(image->childCount(), 1u);
    EXPECT_EQ(image->child(0)->name(), "Item-3");
    const SpecialElement* mark = SpecialElement::Of(image);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->itemNumber, 3);
    EXPECT_EQ(mark->image.get(), image->child(0));
    EXPECT_EQ(image->localPosition.x, 4.0f);
    EXPECT_EQ(scene.SoundCount(1), 1);
}

TEST(BlockType, StepDownAtTheBottomDocksAtOnce) {
    BoardScene scene;
    scene.Step();
    BlockType& block = scene.Spawn(2, 0, 4, 1);
    EXPECT_TRUE(scene.board->MoveDown());
    EXPECT_EQ(block.current.locationY, 0);
    EXPECT_FALSE(scene.board->MoveDown());
    EXPECT_EQ(scene.board->activeBlock(), nullptr);
    // The step's slide (one frame) ends, then the cells settle.
    scene.Step();
    EXPECT_EQ(scene.board->GetBoardData(0), BoardScene::Row({4, 5, 6}));
}

TEST(BlockType, HoldParkingResetsTheBlock) {
    BoardScene scene;
    BlockType& block = scene.Spawn(4, 0, 2, 12);
    ASSERT_TRUE(block.RotateRight());
    ASSERT_TRUE(block.MoveDown());
    engine::Node* projected = scene.board->ProjectedObject();
    ASSERT_EQ(projected->childCount(), 4u);
    block.Swap({3, 4, 0});
    EXPECT_EQ(block.current.rotation(), 0);
    EXPECT_EQ(block.current.locationX, 4);
    EXPECT_EQ(block.current.locationY, 21);
    EXPECT_EQ(block.current.locationOffset, 0);
    EXPECT_FALSE(block.isMoving());
    EXPECT_EQ(block.node().localScale.x, 0.5f);
    EXPECT_EQ(block.node().localPosition.x, 3.0f);
    EXPECT_EQ(block.node().localPosition.y, 4.0f);
    for (std::size_t i = 0; i < block.current.elements.size(); ++i) {
        EXPECT_EQ(block.current.elements[i].image->localPosition.x, float(i));  // cells 0..3
        EXPECT_EQ(block.current.elements[i].image->localPosition.y, 0.0f);
    }
    scene.Step();
    EXPECT_EQ(projected->childCount(), 0u);
}

TEST(BlockType, DeadDisplay) {
    BoardScene scene;
    BlockType& block = scene.Spawn(7, 0, 4, 12);
    block.Disable();
    for (const auto& element : block.current.elements) {
        EXPECT_EQ(element.image->sprite->texture, "block-dead");
    }
    scene.Step();
    EXPECT_EQ(scene.board->ProjectedObject()->childCount(), 0u);
}

}  // namespace
