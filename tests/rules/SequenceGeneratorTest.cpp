/*
 * Feeds the generator fixed numbers in place of random ones and checks both the block it makes and
 * the ranges it asks for. The order is part of the contract: size group, type within the group,
 * the chance of an item mark and, if that chance comes out 0, the marked cell and the item number.
 * A type that would come a third time in a row sends the generator back to the group draw. The
 * last two types are kept between calls, so repeats need one generator throughout.
 */
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "rules/SequenceGenerator.h"

namespace {

// Draws taken from a list, each with the range it was asked for.
struct FixedDraws {
    std::deque<int> values;
    std::vector<std::pair<int, int>> asked;

    // The returned function holds a pointer to this object, which must stay in place while the
    // generator draws. The list must hold a number for every draw, as front() needs a value to be
    // there.
    SequenceGenerator::Draw draw() {
        return [this](int min, int max) {
            asked.emplace_back(min, max);
            const int value = values.front();
            values.pop_front();
            return value;
        };
    }
};

struct SequenceCase {
    const char* what;
    bool complex;
    bool battle;
    bool computer;
    std::vector<int> draws;
    // Type, item number and marked cell, in that order; -1 and 0 stand for a block without a mark.
    BlockSequenceDetail block;
    std::vector<std::pair<int, int>> asked;
};

TEST(SequenceGenerator, TheSameDrawsGiveTheSameBlockInTheStatedOrder) {
    // The upper bound of a range is not drawn, so {4, 11} gives types 4 to 10. In the first marked
    // case 50 picks the four cell group, 9 is the type, 0 sets the mark, 3 is the cell and 2 the
    // item, giving {9, 2, 3}. The cell range follows the size of the block: type 12 asks for 0 to
    // 5, type 2 for 0 to 3.
    const SequenceCase cases[] = {
        {"complex set, four cells, no mark",
         true,
         false,
         false,
         {40, 6, 3},
         {6, -1, 0},
         {{0, 100}, {4, 11}, {0, 30}}},
        {"complex set, small group at 14",
         true,
         false,
         false,
         {14, 0, 1},
         {0, -1, 0},
         {{0, 100}, {0, 4}, {0, 30}}},
        {"complex set, five cells from 90",
         true,
         false,
         false,
         {90, 16, 2},
         {16, -1, 0},
         {{0, 100}, {11, 17}, {0, 30}}},
        {"simple set, small group up to 19",
         false,
         false,
         false,
         {19, 3, 5},
         {3, -1, 0},
         {{0, 100}, {1, 4}, {0, 30}}},
        {"simple set, four cells from 20",
         false,
         false,
         false,
         {20, 10, 5},
         {10, -1, 0},
         {{0, 100}, {4, 11}, {0, 30}}},
        {"a mark in a single game: cell, then one of the four item blocks",
         true,
         false,
         false,
         {50, 9, 0, 3, 2},
         {9, 2, 3},
         {{0, 100}, {4, 11}, {0, 30}, {0, 4}, {0, 4}}},
        {"a mark against the computer: six item numbers",
         true,
         true,
         true,
         {95, 12, 0, 4, 5},
         {12, 5, 4},
         {{0, 100}, {11, 17}, {0, 30}, {0, 5}, {0, 6}}},
        {"a mark in a network battle: seven item numbers",
         false,
         true,
         false,
         {0, 2, 0, 2, 6},
         {2, 6, 2},
         {{0, 100}, {1, 4}, {0, 30}, {0, 3}, {0, 7}}},
    };
    for (const SequenceCase& c : cases) {
        SequenceGenerator generator;
        generator.useComplexBlockType = c.complex;
        generator.isBattleMode = c.battle;
        generator.hasComputerPlayer = c.computer;
        FixedDraws draws{{c.draws.begin(), c.draws.end()}, {}};
        EXPECT_EQ(generator.GenerateSequence(draws.draw()), c.block) << c.what;
        EXPECT_EQ(draws.asked, c.asked) << c.what;
        // Nothing may be left over: an unused number means that the generator skipped a draw.
        EXPECT_TRUE(draws.values.empty()) << c.what;
    }
}

TEST(SequenceGenerator, AThirdTypeInARowIsRejectedAndTheGroupDrawnAgain) {
    SequenceGenerator generator;
    // The chance is drawn only once a type is accepted: after the rejected 7 comes 20 for the
    // group, not a chance.
    FixedDraws draws{{50, 7, 1, 50, 7, 1, 50, 7, 20, 5, 1}, {}};
    EXPECT_EQ(generator.GenerateSequence(draws.draw()).type, 7);
    EXPECT_EQ(generator.GenerateSequence(draws.draw()).type, 7);
    EXPECT_EQ(generator.previousType, (std::array<int, 2>{7, 7}));
    EXPECT_EQ(generator.loopindex, 0);
    // The third 7 is drawn and rejected; group and type are drawn again.
    EXPECT_EQ(generator.GenerateSequence(draws.draw()).type, 5);
    // The newest type comes first, so the accepted 5 pushes one 7 out.
    EXPECT_EQ(generator.previousType, (std::array<int, 2>{5, 7}));
    EXPECT_EQ(generator.loopindex, 1);
    EXPECT_TRUE(draws.values.empty());
}

TEST(SequenceGenerator, ItemLevelsSetTheChance) {
    struct Case {
        int level;
        int rate;
        bool need;
    };
    // Level 2 turns items off, and a level without a rule of its own, such as 7, gets the same
    // rate as level 0.
    for (const Case& c : {Case{0, 30, true}, Case{1, 20, true}, Case{2, 10000, false},
                          Case{3, 45, true}, Case{-10, 0, true}, Case{7, 30, true}}) {
        SequenceGenerator generator;
        generator.SpecialItemLevel(c.level);
        EXPECT_EQ(generator.specialItemRate, c.rate) << c.level;
        EXPECT_EQ(generator.needSpecialItem, c.need) << c.level;
    }
    // Without items no chance is drawn at all.
    SequenceGenerator none;
    none.SpecialItemLevel(2);
    FixedDraws draws{{50, 6}, {}};
    EXPECT_EQ(none.GenerateSequence(draws.draw()), (BlockSequenceDetail{6, -1, 0}));
    // Only the group and the type were asked for.
    EXPECT_EQ(draws.asked.size(), 2u);
    // At level -10 the chance is drawn in [0, 0), which gives 0: every block is marked.
    SequenceGenerator every;
    every.SpecialItemLevel(-10);
    FixedDraws marked{{50, 6, 0, 0, 1}, {}};
    EXPECT_EQ(every.GenerateSequence(marked.draw()), (BlockSequenceDetail{6, 1, 0}));
    EXPECT_EQ(marked.asked[2], (std::pair{0, 0}));
}

}  // namespace
