/*
 * Exercises the board's row arithmetic, where a row is one int whose walls are set bits, so one
 * bitwise test of a shape mask meets cells and walls alike. Boards are drawn as text, turned into
 * rows by Grid, passed to the BoardGrid functions and read back with Stack, which drops the empty
 * rows on top. Functions that change a board do it in place, so the tests that call them work on
 * rows of their own. Where a test walks a table, the what text names the failing case.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rules/BlockShapes.h"
#include "rules/BoardGrid.h"
#include "support/RowText.h"

namespace {

using rowtext::Grid;
using rowtext::Picture;
using rowtext::Stack;
using Move = BoardGrid::RowMove;

// In an empty row bit 0 is the left wall, bits 11 to 31 are the right wall, and the clear bits 1
// to 10 are columns 1 to 10.
constexpr int kEmpty = BoardGrid::emptyLine;
constexpr int kFull = BoardGrid::fullLine;

// Copies the moves into a vector, so that they can be compared with the list written in a case.
std::vector<Move> Moves(const BoardGrid::RowMoves& moves) {
    return {moves.begin(), moves.end()};
}

TEST(BoardGrid, RowsCarryTheirWallsAndReadFullBelowAndEmptyAbove) {
    const BoardGrid::Rows rows = Grid({"#........#"});
    EXPECT_EQ(kEmpty, static_cast<int>(0xFFFFF801u));
    EXPECT_EQ(BoardGrid::Row(rows, 0), kEmpty | 1 << 1 | 1 << 10);
    EXPECT_EQ(BoardGrid::Row(rows, 1), kEmpty);
    EXPECT_EQ(BoardGrid::Row(rows, -1), kFull);
    EXPECT_EQ(BoardGrid::Row(rows, 25), kEmpty);
    EXPECT_EQ(BoardGrid::EmptyRows(), Grid({}));
}

TEST(BoardGrid, SetCellChangesOneCellAndNothingOutsideTheBoard) {
    BoardGrid::Rows rows = Grid({"..........", "#........."});
    // The column comes before the row: column 3 of row 1 is the third character of the upper
    // string.
    BoardGrid::SetCell(rows, 3, 1, true);
    BoardGrid::SetCell(rows, 1, 0, false);
    BoardGrid::SetCell(rows, 10, 0, true);
    EXPECT_EQ(Stack(rows), (Picture{"..#.......", ".........#"}));
    const BoardGrid::Rows before = rows;
    // The first pair fixes the element type and the others convert to it. Columns 0 and 11 are
    // walls, and rows -1 and 25 lie just outside rows 0 to 24.
    for (auto [x, y] : {std::pair{0, 0}, {11, 0}, {1, -1}, {1, 25}})
        BoardGrid::SetCell(rows, x, y, false);
    EXPECT_EQ(rows, before) << "the walls and the rows outside stay";
}

// Masks by type and rotation at a shift and row, on one stack.
struct CollisionCase {
    const char* what;
    int type;
    int rotation;
    // Added to a grid column to give the board column: the single cell, in grid column 1, stands
    // at shift 2 in column 3.
    int shift;
    // The board row of the block's lowest mask; the other masks lie on the rows over it.
    int row;
    bool collides;
};

TEST(BoardGrid, CollisionMeetsCellsWallsAndTheFloor) {
    const BoardGrid::Rows rows = Grid({
        "..#.......",
        "..........",
        "###.......",
    });
    // The lying line fills grid columns 0 to 3, so shift 7 covers columns 7 to 10 and shift 8
    // reaches the wall at 11. At shift 28 the single cell is on bit 29, which still collides
    // because the wall fills the word up to bit 31. The upright line at row 23 spans rows 23 to
    // 26, and the two rows beyond the board must read empty.
    const CollisionCase cases[] = {
        {"free in the air", 4, 0, 4, 10, false},
        {"lying line against the right wall", 4, 0, 7, 10, false},
        {"lying line into the right wall", 4, 0, 8, 10, true},
        {"upright line in column 1", 4, 1, 0, 10, false},
        {"a negative shift is in the left wall, even with grid column 0 empty", 4, 1, -1, 10, true},
        {"a shift past the right wall", 0, 0, 28, 10, true},
        {"below the floor", 2, 0, 4, -1, true},
        {"on a settled cell", 0, 0, 2, 2, true},
        {"under the overhanging cell", 0, 0, 2, 1, false},
        {"into the bottom row", 2, 0, 1, 0, true},
        {"beside the bottom row", 2, 0, 4, 0, false},
        {"above the top reads empty", 4, 1, 4, 23, false},
    };
    for (const CollisionCase& c : cases) {
        const BlockShapes::RowMasks& masks = BlockShapes::FixedElementMap(c.type, c.rotation);
        EXPECT_EQ(BoardGrid::Collides(rows, masks, c.shift, c.row), c.collides) << c.what;
    }
}

struct LandingCase {
    const char* what;
    int type;
    int rotation;
    int shift;
    int row;
    int landing;
};

TEST(BoardGrid, LandingRowIsAboveTheFirstCollisionBelow) {
    const BoardGrid::Rows rows = Grid({
        "......#...",
        "..........",
        "#.........",
        "###.......",
    });
    // The block sinks while the row under it is free. At shift 6 the single cell is in column 7,
    // whose only settled cell is in row 3: from row 21 it stops at 4, but from row 2 it is already
    // past that cell and reaches 0. In the start row case the cell begins inside a settled cell at
    // row 1 and stays there, since row 0 is taken too.
    const LandingCase cases[] = {
        {"on the floor", 0, 0, 8, 21, 0},
        {"on the stack", 0, 0, 0, 21, 2},
        {"on the lower step of the stack", 0, 0, 1, 21, 1},
        {"on top of the overhang", 0, 0, 6, 21, 4},
        {"under the overhang, from below it", 0, 0, 6, 2, 0},
        {"lying line caught by its left end", 4, 0, 1, 21, 2},
        {"the start row is not tested, only the rows under it", 0, 0, 0, 1, 1},
        {"at row 0", 2, 0, 4, 0, 0},
    };
    for (const LandingCase& c : cases) {
        const BlockShapes::RowMasks& masks = BlockShapes::FixedElementMap(c.type, c.rotation);
        EXPECT_EQ(BoardGrid::LandingRow(rows, masks, c.shift, c.row), c.landing) << c.what;
    }
}

// While a garbage row comes in, everything is tested one row lower, where it will be.
struct RisingCase {
    const char* what;
    int row;
    bool rising;
    bool canFall;
    bool canSlideRight;
};

TEST(BoardGrid, TheRisingStackIsMetOneRowLower) {
    // A single cell over column 5; column 6 has a cell in row 1, column 5 a cell in row 0.
    const BoardGrid::Rows rows = Grid({
        ".....#....",
        "....#.....",
    });
    const BlockShapes::RowMasks& cell = BlockShapes::FixedElementMap(0, 0);
    const int shift = 4;  // grid column 1 on board column 5
    // From row 2 the trial row is 1 while rising. A fall would then enter row 0, where column 5 is
    // taken, and a slide would enter column 6 of row 1, taken as well. From row 1 the trial row is
    // 0, where column 6 is free, so the slide that was refused before the rise is allowed.
    const RisingCase cases[] = {
        {"high up", 10, false, true, true},
        {"high up, rising", 10, true, true, true},
        {"two rows over the cell", 2, false, true, true},
        {"two rows over the cell, rising: both rows under it must be free, and the trial meets "
         "the cell beside",
         2, true, false, false},
        {"on the cell", 1, false, false, false},
        {"on the cell, rising: the row beside it will be free", 1, true, false, true},
        {"at row 0 the trial stays at row 0", 0, true, false, true},
    };
    for (const RisingCase& c : cases) {
        EXPECT_EQ(BoardGrid::CanFall(rows, cell, shift, c.row, c.rising), c.canFall) << c.what;
        EXPECT_EQ(BoardGrid::CanSlide(rows, cell, shift, shift, c.row, +1, c.rising),
                  c.canSlideRight)
            << c.what;
    }
    // The trial row is one lower while rising but is held at 0, because one row further down is
    // the floor, which collides with everything.
    EXPECT_EQ(BoardGrid::TrialRow(5, true), 4);
    EXPECT_EQ(BoardGrid::TrialRow(5, false), 5);
    EXPECT_EQ(BoardGrid::TrialRow(0, true), 0);
}

TEST(BoardGrid, SlidesStopAtColumnsZeroAndNineWhateverTheKick) {
    const BoardGrid::Rows& rows = BoardGrid::EmptyRows();
    const BlockShapes::RowMasks& cell = BlockShapes::FixedElementMap(0, 0);
    // locationX 0 with a kick of +1 stands free of the wall, yet may not go left.
    EXPECT_FALSE(BoardGrid::CanSlide(rows, cell, 0, 1, 10, -1, false));
    // locationX and the shift are passed apart: the limits at 0 and 9 apply to locationX, while
    // the collision test uses the shift.
    EXPECT_TRUE(BoardGrid::CanSlide(rows, cell, 1, 0, 10, +1, false));
    // At shift 8 the cell stands in column 9 and column 10 is free, so it is locationX 9 alone
    // that forbids the step.
    EXPECT_FALSE(BoardGrid::CanSlide(rows, cell, 9, 8, 10, +1, false));
    // The wall itself: a single cell at shift 0 stands in column 1.
    EXPECT_FALSE(BoardGrid::CanSlide(rows, cell, 1, -1, 10, -1, false));
}

TEST(BoardGrid, FullRowsAreFoundAndRemoved) {
    BoardGrid::Rows rows = Grid({
        "##########",
        "#.########",
        "##########",
    });
    EXPECT_TRUE(BoardGrid::IsFull(rows, 0));
    EXPECT_FALSE(BoardGrid::IsFull(rows, 1));
    EXPECT_TRUE(BoardGrid::IsFull(rows, 2));
    EXPECT_FALSE(BoardGrid::IsFull(rows, 3));
    EXPECT_TRUE(BoardGrid::IsFull(rows, -1)) << "the floor";
    // Full rows are emptied where they are and nothing moves down: the row with the hole stays in
    // row 1 over an empty row 0. Moving rows is left to CloseGaps.
    EXPECT_EQ(BoardGrid::RemoveFullRows(rows), 2);
    EXPECT_EQ(Stack(rows), (Picture{"#.########", ".........."}));
    // The cleared row must get its walls back, or it would differ from a row of EmptyRows.
    BoardGrid::ClearRow(rows, 1);
    EXPECT_EQ(rows, BoardGrid::EmptyRows());
}

struct GapCase {
    const char* what;
    Picture before;
    // Works as a switch, not as the number of rows to close: with 1 the second case closes three
    // empty rows, and with 0 nothing moves.
    int clearedRows;
    Picture after;
    // Each move is the row's number before closing and its number after it, listed from the bottom
    // up. In the first case row 2 drops over one gap to 1 and row 4 over two gaps to 2; row 0 does
    // not move and is not listed.
    std::vector<Move> moves;
};

TEST(BoardGrid, GapsCloseFromTheBottomOnlyAfterARowWasCleared) {
    const GapCase cases[] = {
        {"two cleared rows under rows that hold cells",
         {"#.........", "..........", ".#........", "..........", "..#......."},
         2,
         {"#.........", ".#........", "..#......."},
         {{2, 1}, {4, 2}}},
        {"a row that an item emptied closes with the cleared one",
         {"###.......", "..........", "....#.....", "..........", ".........."},
         1,
         {"###.......", "....#....."},
         {{2, 0}, {4, 1}}},
        {"without a cleared row the emptied rows stay",
         {"###.......", "..........", "....#.....", ".........."},
         0,
         {"###.......", "..........", "....#.....", ".........."},
         {}},
        {"empty rows over the stack stay where they are",
         {"....#.....", "###......."},
         1,
         {"....#.....", "###......."},
         {}},
        {"a gap of three rows is one move of three",
         {"#.........", "..........", "..........", "..........", ".#........"},
         3,
         {"#.........", ".#........"},
         {{4, 1}}},
    };
    for (const GapCase& c : cases) {
        BoardGrid::Rows rows = Grid(c.before);
        EXPECT_EQ(Moves(BoardGrid::CloseGaps(rows, c.clearedRows)), c.moves) << c.what;
        Picture expected = c.after;
        // Stack() leaves out empty rows over the top.
        while (!expected.empty() && expected.front() == "..........")
            expected.erase(expected.begin());
        EXPECT_EQ(Stack(rows), expected) << c.what;
    }
}

TEST(BoardGrid, TheGarbageShiftPushesEveryRowUpAndLosesTheTop) {
    BoardGrid::Rows rows = Grid({"#........."});
    // A cell in the top row makes its loss visible after the shift.
    rows[24] = rowtext::Word(".........#");
    // Only bit 0 of the pattern is clear, so column 1 is the open one. ShiftUp takes a complete
    // row word, so the walls are added first.
    BoardGrid::ShiftUp(rows, BoardGrid::WithWalls(BoardGrid::GarbageCells(0b1111111110)));
    EXPECT_EQ(Stack(rows), (Picture{"#.........", ".#########"}));
    EXPECT_EQ(rows[24], kEmpty) << "row 23 was empty; the old top is gone";
}

TEST(BoardGrid, GarbageRowsPutThePatternBetweenTheWalls) {
    // GarbageCells moves pattern bit 0 to column 1 and bit 9 to column 10; WithWalls adds the
    // walls without moving anything, so cells given to it directly must already be on bits 1 to
    // 10. Text would append a remark if a wall bit were missing.
    const auto garbage = [](int pattern) {
        return rowtext::Text(BoardGrid::WithWalls(BoardGrid::GarbageCells(pattern)));
    };
    EXPECT_EQ(garbage(1), "#.........");
    EXPECT_EQ(garbage(1022), ".#########");
    EXPECT_EQ(garbage(0b1000000001), "#........#");
    // The cells as a network match sends them; none is an empty row.
    EXPECT_EQ(BoardGrid::WithWalls(0b110), rowtext::Word("##........"));
    EXPECT_EQ(BoardGrid::WithWalls(0), kEmpty);
}

struct TopOutCase {
    const char* what;
    int row;
    bool toppedOut;
};

TEST(BoardGrid, ACellInRowTwentyOrAboveTopsOut) {
    const TopOutCase cases[] = {
        {"row 19 is still in play", 19, false},
        {"row 20 is the dead line", 20, true},
        {"row 24", 24, true},
    };
    for (const TopOutCase& c : cases) {
        BoardGrid::Rows rows = Grid({"#########."});
        // The rows between row 0 and this cell stay empty, so Top has to find the highest row with
        // a cell and must not stop at the first empty row.
        BoardGrid::SetCell(rows, 5, c.row, true);
        EXPECT_EQ(BoardGrid::IsToppedOut(rows), c.toppedOut) << c.what;
        EXPECT_EQ(BoardGrid::Top(rows), c.row) << c.what;
    }
    EXPECT_FALSE(BoardGrid::IsToppedOut(BoardGrid::EmptyRows()));
    EXPECT_TRUE(BoardGrid::IsEmpty(BoardGrid::EmptyRows()));
    // The result -1 keeps an empty board apart from one whose only cells are in row 0, for which
    // Top gives 0.
    EXPECT_EQ(BoardGrid::Top(BoardGrid::EmptyRows()), -1);
}

}  // namespace
