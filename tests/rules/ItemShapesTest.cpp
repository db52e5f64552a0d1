/*
 * Checks the shapes of the item blocks and the cells they act on. An item's three row masks are
 * widened to the four of an ordinary block, so the same BoardGrid functions move both. The effects
 * are given as lists of board cells, which may lie outside the board and are left to SetCell to
 * ignore.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "rules/BoardGrid.h"
#include "rules/ItemShapes.h"
#include "support/RowText.h"

namespace {

using rowtext::Grid;
using rowtext::Picture;
using rowtext::Stack;
using Cell = ItemShapes::Cell;

TEST(ItemShapes, MasksOfTheFourKinds) {
    struct Case {
        int type;
        ItemShapes::ItemMap map;
    };
    // Mask 2 is grid column 1 alone and mask 6 is columns 1 and 2. Type 7 stands for an unknown
    // type, which gets the filling gun's shape.
    for (const Case& c :
         {Case{ItemShapes::fillingGun, {2, 2, 2}}, Case{ItemShapes::breakingGun, {2, 2, 0}},
          Case{ItemShapes::drill, {6, 6, 0}}, Case{ItemShapes::bomb, {6, 6, 0}},
          Case{7, {2, 2, 2}}}) {
        EXPECT_EQ(ItemShapes::FixedMap(c.type), c.map) << c.type;
    }
    EXPECT_EQ(ItemShapes::RowMasks({6, 6, 0}), (BlockShapes::RowMasks{6, 6, 0, 0}));
}

TEST(ItemShapes, ItemsMoveOnTheGridByTheirMasks) {
    const BoardGrid::Rows rows = Grid({"..........", "#####....."});
    const BlockShapes::RowMasks drill =
        ItemShapes::RowMasks(ItemShapes::FixedMap(ItemShapes::drill));
    // locationX L covers columns L + 1 and L + 2: a drill can reach locationX 8, not 9.
    EXPECT_FALSE(BoardGrid::Collides(rows, drill, 8, 10));
    EXPECT_TRUE(BoardGrid::Collides(rows, drill, 9, 10));
    EXPECT_EQ(BoardGrid::LandingRow(rows, drill, 3, 21), 1) << "columns 4 and 5 stand on row 0";
    EXPECT_EQ(BoardGrid::LandingRow(rows, drill, 4, 21), 1) << "column 5 holds it up";
    EXPECT_EQ(BoardGrid::LandingRow(rows, drill, 5, 21), 0);
}

TEST(ItemShapes, ShotsActOnTheirColumnsTopAndTheDrillUnderItself) {
    EXPECT_EQ(ItemShapes::ShotColumn(4), 5);
    // The row passed in is the first free one over the column. The filling gun acts on that cell
    // and the breaking gun on the settled one below it, so row 0 gives row -1.
    EXPECT_EQ(ItemShapes::ShotCell(ItemShapes::fillingGun, 5, 3), (Cell{5, 3}));
    EXPECT_EQ(ItemShapes::ShotCell(ItemShapes::breakingGun, 5, 3), (Cell{5, 2}));
    EXPECT_EQ(ItemShapes::ShotCell(ItemShapes::breakingGun, 5, 0), (Cell{5, -1}))
        << "over an empty column there is nothing to break";
    EXPECT_EQ(ItemShapes::DrillCells(4, 6), (std::array<Cell, 2>{Cell{5, 5}, Cell{6, 5}}));
}

TEST(ItemShapes, TheBombBlowsTwentyFourCellsAndFewerAtTheWall) {
    std::set<std::pair<int, int>> middle;
    for (const Cell& cell : ItemShapes::BombCells(4, 5))
        middle.insert({cell.x, cell.y});
    EXPECT_EQ(middle.size(), 24u);

    // At locationX 0 (item columns 1 and 2) only 18 of the cells lie inside the board.
    BoardGrid::Rows rows = Grid(Picture(8, "##########"));
    // The blast is 2, 4, 6, 6, 4 and 2 cells wide from row 6 down to row 1. With the bomb in
    // columns 1 and 2, the left wall cuts this to 2, 3, 4, 4, 3 and 2, which makes 18.
    for (const Cell& cell : ItemShapes::BombCells(0, 3))
        BoardGrid::SetCell(rows, cell.x, cell.y, false);
    EXPECT_EQ(Stack(rows), (Picture{
                               "##########",
                               "..########",
                               "...#######",
                               "....######",
                               "....######",
                               "...#######",
                               "..########",
                               "##########",
                           }));
}

}  // namespace
