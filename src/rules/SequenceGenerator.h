#pragma once

#include <array>
#include <functional>

#include "rules/BlockSequenceDetail.h"

// How the block sequence draws one block: its shape from the block set's groups, never the same
// type three times in a row, and whether one of its cells carries an item mark, and which. The
// draws come from outside, so the same draws give the same blocks.
class SequenceGenerator {
public:
    // An integer drawn uniformly in [min, max); min when the two are equal.
    using Draw = std::function<int(int min, int max)>;

    int specialItemRate = 30;
    bool needSpecialItem = true;
    bool useComplexBlockType = true;
    bool isBattleMode = false;
    bool hasComputerPlayer = false;
    // The two most recently accepted types, written in turn at loopindex.
    std::array<int, 2> previousType{-1, -1};
    int loopindex = 0;

    // Draws in this order: group, type (both again after a rejected type), item chance, the
    // marked cell, the item number.
    BlockSequenceDetail GenerateSequence(const Draw& draw);
    // True when `number` equals both of the two most recently accepted types.
    bool CheckIsEqualPrevious(int number) const;
    // The item chance of a setting level: 1 more items, 2 none, 3 fewer, -10 every block, any
    // other the normal rate.
    void SpecialItemLevel(int level);
};
