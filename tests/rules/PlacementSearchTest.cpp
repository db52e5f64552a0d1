/*
 * Tests the choice of a landing place for ordinary blocks and for item blocks. A search works on
 * its own members: the board and the method must be set before FindTargetPosition, which fills the
 * docking list and returns the best entry. Item blocks go through FindSpecialDockingList and then
 * ChooseSpecialSolution, which leaves its answer in specialSolution.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "rules/ItemShapes.h"
#include "rules/PlacementSearch.h"
#include "support/RowText.h"

namespace {

using rowtext::Grid;
using rowtext::Picture;

struct ChoiceCase {
    const char* what;
    Picture board;
    int type;
    int startX;
    int startY;
    int method;
    int locationX;
    int rotation;
    int locationY;
    int numberOfLine;
};

TEST(PlacementSearch, ChoosesItsPlacementOnTheBoard) {
    const Picture well(4, "#########.");
    Picture tall(20, "#########.");
    // The upright line has its cells in grid column 1, so locationX 9 puts it in column 10, the
    // well. In the tall board the square is too wide for the well and can only rest on row 20, the
    // dead line.
    const ChoiceCase cases[] = {
        {"holes first: the upright line clears the four rows of the well", well, 4, 4, 21, 0, 9, 1,
         0, 4},
        {"lines first: the same", well, 4, 4, 21, 1, 9, 1, 0, 4},
        {"holes first on an empty board: the square stays where it is",
         {},
         5,
         4,
         21,
         0,
         4,
         0,
         0,
         0},
        {"lines first on an empty board: the square goes as far as it can, the rightmost first",
         {},
         5,
         4,
         21,
         2,
         8,
         0,
         0,
         0},
        {"every place of the square reaches the dead line: no placement", tall, 5, 4, 21, 0, 0, 0,
         -1, 0},
    };
    for (const ChoiceCase& c : cases) {
        PlacementSearch search;
        search.targetBoardMap = Grid(c.board);
        search.methodOfSearching = c.method;
        const PlacementSearch::DockingInfo result =
            search.FindTargetPosition(c.type, c.startX, c.startY, 7);
        EXPECT_EQ(result.locationY, c.locationY) << c.what;
        EXPECT_EQ(result.numberOfLine, c.numberOfLine) << c.what;
        // A locationY of -1 means that no place was found, so the other fields are not compared.
        if (c.locationY < 0) {
            EXPECT_TRUE(search.dockingList().empty()) << c.what;
            continue;
        }
        EXPECT_EQ(result.locationX, c.locationX) << c.what;
        EXPECT_EQ(result.rotation, c.rotation) << c.what;
        // The number passed as the last argument comes back unchanged, so a caller can match the
        // answer to its request.
        EXPECT_EQ(result.indexID, 7) << c.what;
    }
}

TEST(PlacementSearch, ATrialLeavesTheClearedAndClosedStackInTestMap) {
    // A standing domino in the well completes rows 0 and 1; row 2, which an item emptied, closes
    // with them.
    PlacementSearch search;
    std::ostringstream log;
    search.diagnostics = &log;
    search.targetBoardMap = Grid({
        "#.........",
        "###.......",
        "..........",
        "#########.",
        "#########.",
    });
    // Must come before PrintDataLog: standing holds only a column and a rotation, and the block
    // type 1 is known from this search.
    search.FindTargetPosition(1, 4, 21, 0);
    PlacementSearch::DockingInfo standing;
    standing.locationX = 9;
    standing.rotation = 1;
    search.PrintDataLog(standing);
    EXPECT_EQ(rowtext::Stack(search.testMap), (Picture{"#.........", "###......."}));
    EXPECT_NE(log.str().find("rows completed 2"), std::string::npos) << log.str();
    EXPECT_EQ(search.dockingList().back().numberOfSpace, 0);
    // Two rows are left and the height reads 1, the number of the top row and not the count of
    // rows.
    EXPECT_EQ(search.dockingList().back().overallHeight, 1);
}

struct ItemCase {
    const char* what;
    int kind;
    Picture board;
    int locationX;
    int locationY;
};

TEST(PlacementSearch, ItemBlocksAimByTheirKind) {
    // A gun at locationX 7 works on column 8, open for three rows where column 2 is open for two.
    // The bomb at 4 fits columns 5 and 6 and rests on row 1. The drill lands on row 3 at both 0
    // and 1; columns 1 and 2 hold five cells under it, columns 2 and 3 only three, so 0 wins.
    const ItemCase cases[] = {
        {"the filling gun fills the deepest well",
         ItemShapes::fillingGun,
         {"#.#####.##", "#.#####.##", "#######.##"},
         7,
         0},
        {"the breaking gun shaves the tallest column",
         ItemShapes::breakingGun,
         {"........#.", "........#.", "#...#...#."},
         8,
         3},
        {"the bomb goes to the lowest place",
         ItemShapes::bomb,
         {"####..####", "####..####", "######..##"},
         4,
         1},
        {"the drill lands as high as it can, then bores the most",
         ItemShapes::drill,
         {".#........", "##..##....", "##..##...#"},
         0,
         3},
    };
    for (const ItemCase& c : cases) {
        PlacementSearch search;
        search.targetBoardMap = Grid(c.board);
        // ChooseSpecialSolution takes no argument, so the kind has to be set here as well as
        // passed to the listing.
        search.ActiveSpecialBlockType = c.kind;
        search.FindSpecialDockingList(c.kind, ItemShapes::RowMasks(ItemShapes::FixedMap(c.kind)), 4,
                                      21);
        // Stops the test on failure, since specialSolution would then hold no answer to compare.
        ASSERT_TRUE(search.ChooseSpecialSolution()) << c.what;
        EXPECT_EQ(search.specialSolution.locationX, c.locationX) << c.what;
        EXPECT_EQ(search.specialSolution.locationY, c.locationY) << c.what;
    }
    PlacementSearch empty;
    empty.targetBoardMap = BoardGrid::EmptyRows();
    EXPECT_TRUE(empty.CheckIsEmptyBoard());
}

}  // namespace
