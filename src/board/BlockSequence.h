#pragma once

#include <array>
#include <vector>

#include "engine/Component.h"
#include "rules/BlockSequenceDetail.h"

class BoardController;

// Decides which block comes next for every board of the match: its shape and whether one of its
// cells carries an item mark. Shared mode keeps the drawn blocks so both boards get the same
// ones however far apart they are; separate mode draws afresh for every request.
class BlockSequence final : public engine::Component {
public:
    // Where a network match takes its blocks from instead (the match object implements it).
    class NetworkSource {
    public:
        virtual ~NetworkSource() = default;
        virtual BlockSequenceDetail GetBlockSequence(int index, BoardController* board) = 0;
    };

    std::vector<BlockSequenceDetail> sequence;
    int specialItemRate = 30;
    bool needSpecialItem = true;
    bool useComplexBlockType = true;
    bool useDifferentBlockSequence = true;
    bool isBattleMode = false;
    bool hasComputerPlayer = false;
    std::array<int, 2> previousType{-1, -1};
    int loopindex = 0;
    NetworkSource* netManager = nullptr;

    BlockSequenceDetail GetBlock(int index, BoardController* board);
    BlockSequenceDetail GenerateSequence();
    // True when `number` equals both of the two most recently accepted types.
    bool CheckIsEqualPrevious(int number) const;
    void SpecialItemLevel(int level);
    // Takes the block set, the sequence mode and the item rate from the settings.
    void ReadSettings();

protected:
    // The settings are copied when the sequence is made, before any board asks for a block.
    void Awake() override { ReadSettings(); }
};
