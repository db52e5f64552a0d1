/*
 * Checks which landing place the computer player picks for an item block, on boards written
 * straight into its targetBoardMap. Choose loads the rows, has the reachable landings listed and
 * then has one of them picked; the tests read the outcome from specialSolution and
 * specialDockingList. Locations are shifts, so an item's leftmost cell lies on board column
 * locationX + 1. The last tests call the empty-board check and the bore count directly, without a
 * search.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "ai/ComputerControl.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "items/SpecialType.h"

namespace {

constexpr int kEmpty = ComputerControl::emptyLine;

// Starts from kEmpty rather than 0 to keep the bits that an empty row already carries. Bit x
// stands for column x, so Row({1, 3}) adds 2 and 8.
int Row(std::initializer_list<int> columns) {
    int word = kEmpty;
    for (int x : columns)
        word |= 1 << x;
    return word;
}

// Rows from columns' heights (index = column 1..10): column c is filled from row 0 up to
// height - 1.
std::vector<int> Heights(std::initializer_list<int> heights) {
    // Has an entry for each board row, with the upper ones left empty. Heights({3, 0, 2}) fills
    // column 1 in rows 0 to 2 and column 3 in rows 0 and 1.
    std::vector<int> rows(ComputerControl::boardSizeY, kEmpty);
    int column = 1;
    for (int h : heights) {
        for (int y = 0; y < h; ++y)
            rows[std::size_t(y)] |= 1 << column;
        ++column;
    }
    return rows;
}

// The expected row is where the item's lowest cells rest, which equals the height of the tallest
// column under it.
struct ItemCase {
    const char* name;
    int kind;
    std::vector<int> rows;
    int startX;
    int startY;
    int expectedX;
    int expectedY;
    int expectedDestroy;
};

struct ItemSearchFixture : ::testing::Test {
    engine::Engine engine{[] {
        engine::Engine::Options options;
        options.seed = 3;
        options.store = std::make_unique<engine::MemoryStore>();
        return options;
    }()};
    // Has to stay declared after engine, because members are initialized in declaration order and
    // this one is created from it.
    ComputerControl& ai = engine.CreateNode("Computer").AddComponent<ComputerControl>();

    bool Choose(int kind, const std::vector<int>& rows, int startX, int startY) {
        // The whole board is reset first, since rows may be shorter than the board and cells of an
        // earlier case would otherwise stay above them.
        ai.targetBoardMap.fill(kEmpty);
        for (std::size_t y = 0; y < rows.size(); ++y)
            ai.targetBoardMap[y] = rows[y];
        // ChooseSpecialSolution takes no arguments, so the kind and the docking list both have to
        // be in place before it is called.
        ai.ActiveSpecialBlockType = kind;
        const SpecialType::ItemMap map = SpecialType::FixedMap(kind);
        ai.FindSpecialDockingList(kind, {map[0], map[1], map[2], 0}, startX, startY);
        return ai.ChooseSpecialSolution();
    }
};

TEST_F(ItemSearchFixture, EachKindPicksItsColumn) {
    using S = SpecialType;
    // In the first drill case shift 1 rests on column 2 at row 5 and bores 5 + 2 = 7 cells; shift
    // 5 would bore 8 but rests at row 4, so it loses. In the second both rest at row 2, and 4
    // cells beat 3. For the tied breaking gun, columns 3 and 7 are shifts 2 and 6, each 2 away
    // from the start at 4.
    const ItemCase cases[] = {
        {"filling gun: the deepest well", S::fillingGun, Heights({3, 3, 2, 3, 3, 3, 3, 0, 3, 3}), 4,
         21, 7, 0, 0},
        {"filling gun: the nearer of two wells", S::fillingGun,
         Heights({0, 3, 3, 3, 3, 3, 3, 0, 3, 3}), 4, 21, 7, 0, 0},
        {"breaking gun: the tallest column", S::breakingGun,
         Heights({1, 1, 1, 1, 1, 1, 1, 1, 6, 1}), 4, 21, 8, 6, 0},
        {"breaking gun: equally tall and near, the rightward scan's first", S::breakingGun,
         Heights({0, 0, 5, 0, 0, 0, 5, 0, 0, 0}), 4, 21, 6, 5, 0},
        {"breaking gun: equally tall, the nearer", S::breakingGun,
         Heights({5, 0, 0, 0, 0, 0, 5, 0, 0, 0}), 4, 21, 6, 5, 0},
        {"drill: the higher landing over the longer bore",
         S::drill,
         {Row({2, 3, 6, 7}), Row({2, 3, 6, 7}), Row({2, 6, 7}), Row({2, 6, 7}), Row({2})},
         4,
         21,
         1,
         5,
         7},
        {"drill: at equal height the longer bore",
         S::drill,
         {Row({2, 3, 6, 7}), Row({2, 6, 7})},
         4,
         21,
         5,
         2,
         4},
        {"bomb: the lowest place", S::bomb, Heights({4, 4, 4, 4, 4, 4, 1, 1, 4, 4}), 4, 21, 6, 1,
         0},
    };
    for (const ItemCase& c : cases) {
        ASSERT_TRUE(Choose(c.kind, c.rows, c.startX, c.startY)) << c.name;
        EXPECT_EQ(ai.specialSolution.locationX, c.expectedX) << c.name;
        EXPECT_EQ(ai.specialSolution.locationY, c.expectedY) << c.name;
        EXPECT_EQ(ai.specialSolution.numberOfDestroy, c.expectedDestroy) << c.name;
    }
}

TEST_F(ItemSearchFixture, OnlyTheDrillCountsItsBore) {
    const std::vector<int> rows{Row({5, 6}), Row({5, 6}), Row({5})};
    for (int kind : {SpecialType::fillingGun, SpecialType::breakingGun, SpecialType::bomb}) {
        Choose(kind, rows, 4, 21);
        for (const auto& d : ai.specialDockingList())
            EXPECT_EQ(d.numberOfDestroy, 0) << kind;
    }
    Choose(SpecialType::drill, rows, 4, 21);
    // At shift 4 the drill covers columns 5 and 6 and bores through all five cells.
    ASSERT_FALSE(ai.specialDockingList().empty());
    // The scan begins at the start shift, so that landing is the first entry.
    EXPECT_EQ(ai.specialDockingList()[0].locationX, 4);
    EXPECT_EQ(ai.specialDockingList()[0].numberOfDestroy, 5);
}

TEST_F(ItemSearchFixture, ColumnTheItemCannotReachStopsTheScan) {
    // Column 8 is a wall up to row 12 and column 10 an empty well, the deepest place; the other
    // columns are two rows high. An item at row 6 cannot pass the wall.
    std::vector<int> rows(13, Row({8}));
    rows[0] = rows[1] = Row({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // From row 21 the gun passes over the top of the wall and reaches column 10 at shift 9.
    ASSERT_TRUE(Choose(SpecialType::fillingGun, rows, 4, 21));
    EXPECT_EQ(ai.specialSolution.locationX, 9);
    ASSERT_TRUE(Choose(SpecialType::fillingGun, rows, 4, 6));
    // At shift 7 the gun would stand in the wall, which ends the rightward scan before the well.
    // The count of seven also shows that the list is rebuilt for each search.
    EXPECT_EQ(ai.specialDockingList().size(), 3u + 4u);  // shifts 4..6, then 3..0
    for (const auto& d : ai.specialDockingList())
        EXPECT_LT(d.locationX, 7);
    EXPECT_EQ(ai.specialSolution.locationX, 4) << "all land on row 2; the nearest stays";
    // Two-wide items stop one column earlier on the right: shift 9 is in the wall.
    ai.targetBoardMap.fill(kEmpty);
    ai.FindSpecialDockingList(SpecialType::drill, {6, 6, 0, 0}, 4, 21);
    // Shifts 4 to 8 on the right and 3 to 0 on the left make nine.
    EXPECT_EQ(ai.specialDockingList().size(), 9u);
}

TEST_F(ItemSearchFixture, EmptyBoardIsRecognised) {
    ai.targetBoardMap.fill(kEmpty);
    EXPECT_TRUE(ai.CheckIsEmptyBoard());
    // A single cell in the top row must be noticed, so the check has to reach the full height.
    ai.targetBoardMap[24] = Row({10});
    EXPECT_FALSE(ai.CheckIsEmptyBoard());
}

TEST_F(ItemSearchFixture, CountNumberOfDestroy) {
    ai.targetBoardMap.fill(kEmpty);
    ai.targetBoardMap[0] = Row({1, 2, 3});
    ai.targetBoardMap[1] = Row({2});
    ai.targetBoardMap[3] = Row({1, 2});
    ComputerControl::SampleBlock drill;
    drill.elementMap = {6, 6, 0, 0};
    drill.locationX = 0;  // columns 1 and 2
    drill.locationY = 3;
    // In columns 1 and 2, rows 3 down to 0 hold 2, 0, 1 and 2 cells; the cell in column 3 lies
    // outside the bore.
    EXPECT_EQ(ai.CountNumberOfDestroy(drill), 5);
    drill.locationY = 1;
    // Counting runs from locationY downwards, so row 3 drops out and 1 + 2 cells remain.
    EXPECT_EQ(ai.CountNumberOfDestroy(drill), 3);
    drill.locationY = -1;
    // Starting below the floor leaves no row to count.
    EXPECT_EQ(ai.CountNumberOfDestroy(drill), 0);
    drill.locationX = 8;  // columns 9 and 10
    drill.locationY = 3;
    EXPECT_EQ(ai.CountNumberOfDestroy(drill), 0);
}

}  // namespace
