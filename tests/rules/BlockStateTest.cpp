/*
 * Checks how a falling block turns, moves sideways, falls and lands, on small boards drawn as
 * text. Turned and Moved return a new state, or nothing when the step is refused, and leave the
 * block they are called on as it was. In the drawings the last string is row 0 and the first
 * character is column 1. A block's place is `locationX` plus the kick in `locationOffset`, and
 * many of the expected numbers depend on keeping these two apart.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>

#include "rules/BlockState.h"
#include "rules/BoardGrid.h"
#include "support/RowText.h"

namespace {

using rowtext::Grid;

// `offset` is the kick a block already carries from an earlier turn. The rotation goes through
// SetRotation, which wraps it into 0 to 3.
BlockState Block(int type, int rotation, int locationX, int locationY, int offset = 0) {
    BlockState block;
    block.type = type;
    block.SetRotation(rotation);
    block.locationX = locationX;
    block.locationY = locationY;
    block.locationOffset = offset;
    return block;
}

// A set, so the comparison does not depend on the order in which a block lists its cells.
std::set<std::pair<int, int>> Cells(const BlockState& block) {
    std::set<std::pair<int, int>> cells;
    for (std::size_t i = 0; i < block.Cells().size(); ++i)
        cells.insert(
            {block.GetElementBoardLocationX(int(i)), block.GetElementBoardLocationY(int(i))});
    return cells;
}

TEST(BlockState, RotationWrapsAndTheKickCountsInTheCells) {
    BlockState block = Block(4, 0, 4, 21);
    // Lying, the line starts in the column of `locationX` itself: 4 to 7.
    EXPECT_EQ(Cells(block), (std::set<std::pair<int, int>>{{4, 21}, {5, 21}, {6, 21}, {7, 21}}));
    block.SetRotation(-1);
    EXPECT_EQ(block.rotation(), 3);
    block.SetRotation(4);
    EXPECT_EQ(block.rotation(), 0);
    block.SetRotation(1);
    block.locationOffset = 1;
    EXPECT_EQ(block.currentX(), 5);
    // Upright, the line stands one column right of currentX: 4 + 1 (the kick) + 1 = 6. So an
    // upright line with `locationX` 0 touches the left wall, and one with 9 fills column 10.
    EXPECT_EQ(Cells(block), (std::set<std::pair<int, int>>{{6, 21}, {6, 22}, {6, 23}, {6, 24}}));
}

struct TurnCase {
    const char* what;
    // Left empty, it stands for a board without filled cells.
    rowtext::Picture board;
    BlockState block;
    int direction;
    std::optional<int> offset;  // the kick taken; none: the turn is refused
};

TEST(BlockState, TurnsTryTheirKicksAndAWedgedBlockTurnsOnlyInPlace) {
    const TurnCase cases[] = {
        {"an upright line against the left wall lies down by a kick of +1",
         {},
         Block(4, 1, 0, 10),
         +1,
         +1},
        {"an upright line against the right wall needs the line's own kick of -2",
         {},
         Block(4, 1, 9, 10),
         +1,
         -2},
        {"only the line of four has the kick of -2: a corner of three by the right wall has none",
         {"........#.", "..........", "..........", "..........", "..........", ".........."},
         Block(3, 2, 9, 5),
         +1,
         std::nullopt},
        {"a turn that fits but whose swinging room is blocked takes the next kick with room",
         {"..#.......", "..........", ".........."},
         Block(9, 0, 3, 1),
         -1,
         +1},
        {"wedged in (its own swinging room is blocked), a block turns in place where it fits",
         {"..#.......", "..........", ".........."},
         Block(6, 0, 3, 1),
         +1,
         0},
        {"wedged in, it never kicks, though a kick of +1 would fit",
         {"..#.......", "..........", ".........."},
         Block(6, 0, 3, 1),
         -1,
         std::nullopt},
        {"a domino in column 1 beside a filled column 2 cannot turn: -1 is inside the wall",
         {".#........", ".#........", ".#........"},
         Block(1, 1, 0, 0),
         +1,
         std::nullopt},
    };
    for (const TurnCase& c : cases) {
        const BoardGrid::Rows rows = Grid(c.board);
        const std::optional<BlockState> turned = c.block.Turned(rows, c.direction, false);
        // Has to be an assertion: past it, a turn that was made also has an expected kick, so
        // reading `*c.offset` is valid.
        ASSERT_EQ(turned.has_value(), c.offset.has_value()) << c.what;
        if (!turned) continue;
        EXPECT_EQ(turned->locationOffset, *c.offset) << c.what;
        EXPECT_EQ(turned->rotation(), BlockState::WrapRotation(c.block.rotation() + c.direction))
            << c.what;
        // A turn records its kick in `locationOffset` alone; `locationX` and `locationY` stay as
        // they were.
        EXPECT_EQ(turned->locationX, c.block.locationX) << c.what;
        EXPECT_EQ(turned->locationY, c.block.locationY) << c.what;
        EXPECT_FALSE(turned->CheckOverlap(rows)) << c.what;
    }
}

TEST(BlockState, ASingleCellTurnsWithoutMoving) {
    const BlockState cell = Block(0, 0, 0, 0);
    // The turn is granted though the row is filled up to column 9, and the rotation stays 0 where
    // another block would go on to 1.
    const std::optional<BlockState> turned = cell.Turned(Grid({"#########."}), +1, false);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->rotation(), 0);
    EXPECT_EQ(turned->currentX(), 0);
}

TEST(BlockState, WhileTheStackRisesATurnIsTestedOneRowLowerButKeepsItsRow) {
    // The upright line fits at row 2 beside the cell of row 1 ... until the stack rises.
    const BoardGrid::Rows rows = Grid({
        "..........",
        "#.........",
        "..........",
    });
    // Turned, the line needs columns 1 to 4. Row 2 is free there, so no kick is taken; with the
    // stack rising it is tested in row 1, where column 1 is filled, and +1 moves it to columns 2
    // to 5.
    const BlockState block = Block(4, 1, 1, 2);  // grid column 1 on board column 2
    const std::optional<BlockState> still = block.Turned(rows, +1, false);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->locationOffset, 0);
    const std::optional<BlockState> rising = block.Turned(rows, +1, true);
    ASSERT_TRUE(rising);
    EXPECT_EQ(rising->locationOffset, +1) << "row 1 holds a cell in column 1";
    EXPECT_EQ(rising->locationY, 2);
}

TEST(BlockState, SidewaysMovesFoldTheKickInAndStopAtTheirLimits) {
    const BoardGrid::Rows& rows = BoardGrid::EmptyRows();
    // It stands at 5 - 1 = 4, so a step right gives `locationX` 5 and a step left 3, both with the
    // kick back at 0.
    const BlockState kicked = Block(2, 0, 5, 10, -1);
    const std::optional<BlockState> right = kicked.Moved(rows, +1, false);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->locationX, 5);
    EXPECT_EQ(right->locationOffset, 0);
    const std::optional<BlockState> left = kicked.Moved(rows, -1, false);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->locationX, 3);
    EXPECT_EQ(left->locationOffset, 0);
    // The limits look at locationX alone.
    EXPECT_FALSE(Block(0, 0, 0, 10, +1).Moved(rows, -1, false));
    // The cell stands at 9 - 2 = 7 with free columns to its right, yet `locationX` is already at
    // its limit of 9 and the move is refused.
    EXPECT_FALSE(Block(0, 0, 9, 10, -2).Moved(rows, +1, false));
    // The wall: a lying three goes from columns 7 to 9 over to 8 to 10, and no further.
    EXPECT_TRUE(Block(2, 0, 7, 10).Moved(rows, +1, false));
    // Another step would need column 11.
    EXPECT_FALSE(Block(2, 0, 8, 10).Moved(rows, +1, false));
}

TEST(BlockState, FallsAndLandingsOnTheStack) {
    // The cell in the top string is in row 3, column 5, and overhangs the filled row 0. A square
    // coming down there stops on it at row 4, although rows 1 and 2 below are free.
    const BoardGrid::Rows rows = Grid({
        "....#.....",
        "..........",
        "..........",
        "...###....",
    });
    // A square over columns 5 and 6.
    EXPECT_EQ(Block(5, 0, 4, 21).FindDockingPosition(rows), 4);
    EXPECT_TRUE(Block(5, 0, 4, 5).CanMoveDown(rows, false));
    EXPECT_FALSE(Block(5, 0, 4, 5).CanMoveDown(rows, true)) << "two rows down is the cell";
    // Two rows down is row 4, just above the overhang, so there is room even while the stack
    // rises.
    EXPECT_TRUE(Block(5, 0, 4, 6).CanMoveDown(rows, true));
    EXPECT_FALSE(Block(5, 0, 4, 4).CanMoveDown(rows, false));
    // Beside the overhang the square goes down to row 1, but not while the stack rises there.
    EXPECT_EQ(Block(5, 0, 5, 2).FindDockingPosition(rows), 1);
    EXPECT_TRUE(Block(5, 0, 5, 2).CanMoveDown(rows, false));
    // One row down is free, but the rising test looks at row 0, where column 6 is filled.
    EXPECT_FALSE(Block(5, 0, 5, 2).CanMoveDown(rows, true));
    EXPECT_FALSE(Block(5, 0, 5, 0).CanMoveDown(rows, false)) << "the floor";
}

}  // namespace
