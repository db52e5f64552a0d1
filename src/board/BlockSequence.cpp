#include "board/BlockSequence.h"

#include "engine/Engine.h"
#include "rules/BlockShapes.h"
#include "ui/GameDetailConfig.h"

void BlockSequence::ReadSettings() {
    GameDetailConfig& config = GameDetailConfig::share(engine());
    useComplexBlockType = config.useComplexBlockType();
    useDifferentBlockSequence = config.useDifferentBlockSequence();
    SpecialItemLevel(config.SpecialItemRate());
}

void BlockSequence::SpecialItemLevel(int level) {
    switch (level) {
        case 1:
            specialItemRate = 20;
            needSpecialItem = true;
            break;
        case 2:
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

bool BlockSequence::CheckIsEqualPrevious(int number) const {
    return previousType[0] == number && previousType[1] == number;
}

BlockSequenceDetail BlockSequence::GenerateSequence() {
    engine::Random& random = engine().random();
    BlockSequenceDetail detail;
    for (;;) {
        const int a = random.Range(0, 100);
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
        detail.type = random.Range(first, end);
        if (!CheckIsEqualPrevious(detail.type)) break;
    }
    previousType[loopindex] = detail.type;
    loopindex = 1 - loopindex;

    // Rate 0 (level -10) draws in [0, 0), which gives 0: every block is marked.
    if (!needSpecialItem || random.Range(0, specialItemRate) != 0) return detail;
    detail.specialLocation = random.Range(0, BlockShapes::numberOfElement(detail.type));
    const int kinds = !isBattleMode ? 4 : hasComputerPlayer ? 6 : 7;
    detail.specialType = random.Range(0, kinds);
    return detail;
}

BlockSequenceDetail BlockSequence::GetBlock(int index, BoardController* board) {
    if (netManager) return netManager->GetBlockSequence(index, board);
    if (useDifferentBlockSequence) return GenerateSequence();
    if (index < 0) index = 0;
    while (static_cast<int>(sequence.size()) <= index)
        sequence.push_back(GenerateSequence());
    return sequence[static_cast<std::size_t>(index)];
}
