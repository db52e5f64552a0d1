#pragma once

#include <cstdint>
#include <vector>

#include "replay/ReplayFile.h"

class BoardController;

// A board's state as three hashes over a fixed byte layout (never raw memory), alike on every
// device and every build that plays the same game: the settled rows; the falling block, the next
// blocks and the hold slots; the counters, the level and what is still to come (garbage rows,
// a collected item). Replays check them along the way, network matches compare them.
class BoardStateHash final {
public:
    static replay::BoardHashes Of(const BoardController& board);
    // The same without the level, which the match's boards share: a network match compares each
    // board alone, and each device raises the shared level at its own moment.
    static replay::BoardHashes OfBoardAlone(const BoardController& board);

    // The bytes each hash is taken over, for a dump that shows where two states differ.
    static std::vector<std::uint8_t> RowsBytes(const BoardController& board);
    static std::vector<std::uint8_t> BlocksBytes(const BoardController& board);
    static std::vector<std::uint8_t> CountersBytes(const BoardController& board,
                                                   bool withLevel = true);

    // FNV-1a, 32 bits.
    static std::uint32_t Hash(const std::vector<std::uint8_t>& bytes);
};
