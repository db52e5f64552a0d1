/*
 * Checks the fixed shape tables and the BlockInfo that places one of their shapes on the board.
 * Shapes live in a grid four cells wide, where cell n is column n % 4 and row n / 4, with row 0
 * lowest. For a type and rotation the tables hold an ordered cell list, a map with one bit mask
 * per row, and a clearance mask covering at least the same cells. The BlockInfo tests set a type,
 * call SetRotation to select those tables, then add the block's location to get board cells.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "board/BlockInfo.h"
#include "rules/BlockShapes.h"

namespace {

// Drops the order of the list, so rotations that merely reorder the same cells compare equal.
std::set<int> Cells(const BlockInfo& info) {
    return {info.elementLocation.begin(), info.elementLocation.end()};
}

// Board cells (column, row) a state covers.
std::set<std::pair<int, int>> BoardCells(const BlockInfo& info) {
    std::set<std::pair<int, int>> cells;
    for (std::size_t i = 0; i < info.elementLocation.size(); ++i) {
        cells.insert(
            {info.GetElementBoardLocationX(int(i)), info.GetElementBoardLocationY(int(i))});
    }
    return cells;
}

// Rebuilds each map from its cell list, so the two tables cannot drift apart. Cell 5, for example,
// sets bit 5 % 4 = 1 in row 5 / 4 = 1, which gives that row the value 2.
TEST(BlockShapes, RowMasksFollowTheCellLists) {
    for (int type = 0; type < BlockShapes::numberOfType; ++type) {
        for (int r = 0; r < 4; ++r) {
            BlockShapes::RowMasks expected{0, 0, 0, 0};
            for (int cell : BlockShapes::FixedElementLocaion(type, r)) {
                expected[std::size_t(cell / 4)] |= 1 << (cell % 4);
            }
            EXPECT_EQ(BlockShapes::FixedElementMap(type, r), expected) << type << "/" << r;
        }
    }
}

TEST(BlockShapes, KnownRowMasks) {
    struct Case {
        int type, rotation;
        BlockShapes::RowMasks map;
    };
    // Bit 0 is the leftmost column: {7, 1, 1, 0} fills columns 0 to 2 of the bottom row, then
    // column 0 alone in the two rows above.
    const Case cases[] = {
        {6, 0, {7, 2, 0, 0}},  {4, 0, {15, 0, 0, 0}}, {4, 1, {2, 2, 2, 2}}, {0, 3, {2, 0, 0, 0}},
        {11, 0, {2, 7, 2, 0}}, {14, 1, {7, 1, 1, 0}}, {3, 0, {6, 2, 0, 0}}, {12, 0, {7, 5, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlockShapes::FixedElementMap(c.type, c.rotation), c.map)
            << c.type << "/" << c.rotation;
    }
}

TEST(BlockShapes, ClearanceMasks) {
    // Shapes that turn within their own cells need no extra room.
    for (int type : {0, 1, 2, 3, 4, 5, 7, 8, 11, 15, 16}) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(BlockShapes::FixedElementMask(type, r), BlockShapes::FixedElementMap(type, r))
                << type << "/" << r;
        }
    }
    struct Case {
        int type, rotation;
        BlockShapes::RowMasks mask;
    };
    // Type 6 at rotation 0 has the map {7, 2, 0, 0}; its mask {7, 7, 0, 0} adds cells 4 and 6, on
    // both sides of the upper cell.
    const Case cases[] = {
        {6, 0, {7, 7, 0, 0}},  {6, 3, {2, 7, 2, 0}},  {9, 1, {6, 6, 2, 0}},  {9, 3, {2, 3, 3, 0}},
        {10, 1, {2, 6, 6, 0}}, {12, 3, {3, 3, 3, 0}}, {13, 0, {7, 7, 2, 0}}, {13, 3, {6, 7, 6, 0}},
        {14, 0, {7, 4, 6, 0}}, {14, 2, {3, 1, 7, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlockShapes::FixedElementMask(c.type, c.rotation), c.mask)
            << c.type << "/" << c.rotation;
    }
    // The clearance always contains the shape itself.
    for (int type = 0; type < BlockShapes::numberOfType; ++type) {
        for (int r = 0; r < 4; ++r) {
            const auto& map = BlockShapes::FixedElementMap(type, r);
            const auto& mask = BlockShapes::FixedElementMask(type, r);
            for (int row = 0; row < 4; ++row) {
                // Any bit left after removing the mask's bits would be a shape cell outside its
                // own clearance.
                EXPECT_EQ(map[std::size_t(row)] & ~mask[std::size_t(row)], 0) << type << "/" << r;
            }
        }
    }
}

TEST(BlockShapes, EveryRotationHasTheSameCellCountAndABottomRow) {
    // Indexed by type, so a new type needs its entry here too.
    const int counts[] = {1, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5};
    for (int type = 0; type < BlockShapes::numberOfType; ++type) {
        EXPECT_EQ(BlockShapes::numberOfElement(type), counts[type]);
        for (int r = 0; r < 4; ++r) {
            const auto cells = BlockShapes::FixedElementLocaion(type, r);
            EXPECT_EQ(int(cells.size()), counts[type]);
            // With a cell in grid row 0 at every rotation, locationY is always the board row of
            // the shape's lowest cells.
            EXPECT_NE(BlockShapes::FixedElementMap(type, r)[0], 0) << type << "/" << r;
            // No cell twice.
            EXPECT_EQ(std::set<int>(cells.begin(), cells.end()).size(), cells.size());
        }
    }
}

TEST(BlockInfo, RotationWraps) {
    struct Case {
        int written, stored;
    };
    // Rotations wrap modulo four in both directions, so callers can pass the current rotation plus
    // or minus one.
    for (const Case c : {Case{-1, 3}, Case{4, 0}, Case{2, 2}, Case{0, 0}, Case{3, 3}}) {
        BlockInfo info;
        info.type = 9;
        info.SetRotation(c.written);
        EXPECT_EQ(info.rotation(), c.stored);
        // Addresses are compared, not contents: BlockInfo refers to the shared tables and holds no
        // copy.
        EXPECT_EQ(info.elementMap, &BlockShapes::FixedElementMap(9, c.stored));
        EXPECT_EQ(info.elementMask, &BlockShapes::FixedElementMask(9, c.stored));
        EXPECT_EQ(info.elementLocation.data(),
                  BlockShapes::FixedElementLocaion(9, c.stored).data());
    }
}

TEST(BlockInfo, LineOfFourCoversItsColumns) {
    BlockInfo info;
    info.type = 4;
    info.locationX = 4;
    info.locationY = 21;
    info.SetRotation(0);
    EXPECT_EQ(BoardCells(info),
              (std::set<std::pair<int, int>>{{4, 21}, {5, 21}, {6, 21}, {7, 21}}));
    info.SetRotation(1);
    // Standing cells are 1, 5, 9 and 13, all in grid column 1, hence board column 4 + 1 = 5.
    EXPECT_EQ(BoardCells(info),
              (std::set<std::pair<int, int>>{{5, 21}, {5, 22}, {5, 23}, {5, 24}}));
}

TEST(BlockInfo, CopyStateKeepsTheOffset) {
    BlockInfo info;
    info.type = 2;
    info.locationX = 5;
    info.locationY = 7;
    info.locationOffset = 1;
    info.SetRotation(2);
    BlockInfo copy;
    copy.CopyState(info);
    EXPECT_EQ(copy.type, 2);
    EXPECT_EQ(copy.locationX, 5);
    EXPECT_EQ(copy.locationY, 7);
    EXPECT_EQ(copy.locationOffset, 1);
    EXPECT_EQ(copy.rotation(), 2);
    // SetRotation is not called on the copy, so CopyState itself has to carry over the table
    // selection.
    EXPECT_EQ(copy.elementMap, &BlockShapes::FixedElementMap(2, 2));
    // Rotation 2 lists cells 2, 1, 0: the first cell is grid column 2.
    EXPECT_EQ(copy.GetElementBoardLocationX(0), 5 + 1 + 2);
    EXPECT_EQ(copy.GetElementBoardLocationY(0), 7);
}

// Element i of a block sits at entry i of the cell list, so the order decides where a marked cell
// goes in a turn, even when the outline stays the same.
TEST(BlockInfo, SquareTurnsThroughFourOrdersOverTheSameCells) {
    BlockInfo info;
    info.type = 5;
    info.SetRotation(0);
    std::set<std::vector<int>> orders;
    for (int turn = 0; turn < 4; ++turn) {
        EXPECT_EQ(Cells(info), (std::set<int>{1, 2, 5, 6}));
        orders.insert({info.elementLocation.begin(), info.elementLocation.end()});
        info.SetRotation(info.rotation() + 1);
    }
    EXPECT_EQ(orders.size(), 4u);
    EXPECT_EQ(info.rotation(), 0);
}

TEST(BlockInfo, CellOrderFollowsTheTurn) {
    // The first cell of the lying line of four is its left end; turned clockwise it becomes the
    // top end, turned again the right end.
    BlockInfo info;
    info.type = 4;
    info.SetRotation(0);
    EXPECT_EQ(info.elementLocation[0], 0);
    info.SetRotation(1);
    // Cell 13 is column 1, row 3 of the grid.
    EXPECT_EQ(info.elementLocation[0], 13);
    info.SetRotation(2);
    EXPECT_EQ(info.elementLocation[0], 3);
}

}  // namespace
