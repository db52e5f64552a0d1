/*
 * Answers a board's request for a block from the network source if one is set, else with a fresh
 * draw or from the shared list, as the settings say.
 */
#include "board/BlockSequence.h"

#include "engine/Engine.h"
#include "settings/GameDetailConfig.h"

void BlockSequence::ReadSettings() {
    GameDetailConfig& config = GameDetailConfig::share(engine());
    useComplexBlockType = config.useComplexBlockType();
    useDifferentBlockSequence = config.useDifferentBlockSequence();
    SpecialItemLevel(config.SpecialItemRate());
}

BlockSequenceDetail BlockSequence::GenerateSequence() {
    engine::Random& random = engine().random();
    return GenerateSequence([&random](int min, int max) { return random.Range(min, max); });
}

BlockSequenceDetail BlockSequence::GetBlock(int index, BoardController* board) {
    if (netManager) return netManager->GetBlockSequence(index, board);
    if (useDifferentBlockSequence) return GenerateSequence();
    if (index < 0) index = 0;
    // Draws up to the asked index: with 3 blocks stored, index 5 draws three more, and a board
    // that lags behind later finds the same ones.
    while (static_cast<int>(sequence.size()) <= index)
        sequence.push_back(GenerateSequence());
    return sequence[static_cast<std::size_t>(index)];
}
