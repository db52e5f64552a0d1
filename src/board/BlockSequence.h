#pragma once

#include <vector>

#include "engine/Component.h"
#include "rules/BlockSequenceDetail.h"
#include "rules/SequenceGenerator.h"

class BoardController;

// Decides which block comes next for every board of the match: its shape and whether one of its
// cells carries an item mark, drawn by the rules' generator from the engine's random source.
// Shared mode keeps the drawn blocks so both boards get the same ones however far apart they
// are; separate mode draws afresh for every request.
class BlockSequence final : public engine::Component, public SequenceGenerator {
public:
    // Where a network match takes its blocks from instead (the match object implements it).
    class NetworkSource {
    public:
        virtual ~NetworkSource() = default;
        virtual BlockSequenceDetail GetBlockSequence(int index, BoardController* board) = 0;
    };

    std::vector<BlockSequenceDetail> sequence;
    bool useDifferentBlockSequence = true;
    NetworkSource* netManager = nullptr;

    BlockSequenceDetail GetBlock(int index, BoardController* board);
    // One block drawn with the engine's random source.
    BlockSequenceDetail GenerateSequence();
    using SequenceGenerator::GenerateSequence;
    // Takes the block set, the sequence mode and the item rate from the settings.
    void ReadSettings();

protected:
    // The settings are copied when the sequence is made, before any board asks for a block.
    void Awake() override { ReadSettings(); }
};
