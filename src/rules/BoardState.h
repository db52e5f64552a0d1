#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rules/BoardGrid.h"
#include "rules/HoldSlots.h"

// Everything a settled board's future depends on, as plain values: the stack with its pictures
// and item marks, the falling block, the next blocks, the hold slots and the counters. A device
// whose copy of a board went astray takes the server's, and a replay keeps what it took. As 32-bit
// words it travels and is stored; a peer's or a file's words are checked whole before any is
// taken.
struct BoardState {
    static constexpr int maxPictures = 21;  // the cell pictures 0..20 (20 the grey dead cell)
    static constexpr int maxNext = 5;
    static constexpr int maxCounter = 1 << 28;
    // More words than any state has (25 rows, 250 cells, the blocks and counters).
    static constexpr std::size_t maxWords = 400;

    // A block without its place: its shape, and the item mark one of its cells carries.
    struct Block {
        int type = 0;      // 0..16
        int mark = -1;     // item number 0..6 of the marked cell, -1 none
        int markCell = 0;  // the marked cell, in the block's rotation-0 cell list
        bool operator==(const Block&) const = default;
    };
    // The falling block: a normal block with its place and turn, or an item block (`item` 0..3)
    // with its place.
    struct Falling {
        int item = -1;
        Block block;
        int locationX = 0;
        int locationY = 0;
        int locationOffset = 0;
        int rotation = 0;
        int indexID = 0;
        bool canSwap = true;
        bool operator==(const Falling&) const = default;
    };
    // A settled cell: its picture and mark.
    struct Cell {
        int picture = 0;
        int mark = -1;
        bool operator==(const Cell&) const = default;
    };

    BoardGrid::Rows rows = BoardGrid::EmptyRows();
    // The settled cells, row 0 first, column 1 first in each row: one for each set bit of rows.
    std::vector<Cell> cells;
    std::optional<Falling> falling;
    std::vector<Block> next;  // first the next one to be played
    std::array<std::optional<Block>, hold_slots::count> hold{};
    int currentBlockIndexID = 0;
    int sequenceIndex = 0;
    int score = 0;
    int lines = 0;
    int remainLine = 0;
    int specialBlockIndex = -1;
    int bonus = 1;
    int garbageRowsTaken = 0;
    bool isGameOver = false;
    int garbageRead = 0;  // garbage-row patterns the board has read from its queue

    bool operator==(const BoardState&) const = default;

    std::vector<std::int32_t> Words() const;
    // Nothing unless the words are a whole state, every value in its range, with no word left.
    static std::optional<BoardState> FromWords(std::span<const std::int32_t> words);
};
