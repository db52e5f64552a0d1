/*
 * Draws one block at a time: a shape group by percentage, a type within it, and perhaps an item
 * mark on one cell. GenerateSequence remembers accepted types in previousType to reject a third
 * repeat, and uses the rate and flag that SpecialItemLevel sets.
 */
#include "rules/SequenceGenerator.h"

#include "rules/BlockShapes.h"

void SequenceGenerator::SpecialItemLevel(int level) {
    switch (level) {
        case 1:
            specialItemRate = 20;
            needSpecialItem = true;
            break;
        case 2:
            // The flag is off, so this rate is not drawn against.
            specialItemRate = 10000;
            needSpecialItem = false;
            break;
        case 3:
            specialItemRate = 45;
            needSpecialItem = true;
            break;
        case -10:
            specialItemRate = 0;
            needSpecialItem = true;
            break;
        default:
            specialItemRate = 30;
            needSpecialItem = true;
            break;
    }
}

bool SequenceGenerator::CheckIsEqualPrevious(int number) const {
    return previousType[0] == number && previousType[1] == number;
}

BlockSequenceDetail SequenceGenerator::GenerateSequence(const Draw& draw) {
    BlockSequenceDetail detail;
    for (;;) {
        const int a = draw(0, 100);
        // With complex blocks, rolls 0 to 14 give types 0 to 3, 90 to 99 give 11 to 16, and the
        // other 75 give 4 to 10.
        int first = 4;
        int end = 11;
        if (useComplexBlockType) {
            if (a <= 14) {
                first = 0;
                end = 4;
            } else if (a >= 90) {
                first = 11;
                end = 17;
            }
        } else if (a <= 19) {
            first = 1;
            end = 4;
        }
        detail.type = draw(first, end);
        if (!CheckIsEqualPrevious(detail.type)) break;
    }
    previousType[std::size_t(loopindex)] = detail.type;
    // Flipping between 0 and 1 makes the next write replace the older type.
    loopindex = 1 - loopindex;

    // Rate 0 (level -10) draws in [0, 0), which gives 0: every block is marked.
    if (!needSpecialItem || draw(0, specialItemRate) != 0) return detail;
    detail.specialLocation = draw(0, BlockShapes::numberOfElement(detail.type));
    // The end is exclusive: 6 allows marks 0 to 5, leaving out blankAttack.
    const int kinds = !isBattleMode ? 4 : hasComputerPlayer ? 6 : 7;
    detail.specialType = draw(0, kinds);
    return detail;
}
