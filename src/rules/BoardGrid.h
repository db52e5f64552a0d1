#pragma once

#include <array>
#include <cstddef>

#include "rules/BlockShapes.h"

// The settled cells of a board as row words: one signed 32-bit word per row, row 0 at the floor.
// Bit x is the cell of column x (1 at the left to 10 at the right); bit 0 and bits 11 to 31 are
// always set as walls, so a block collides with a wall by the same AND that finds a settled
// cell. The rules work on any array of rows, wherever it is kept: the board's own, the computer
// player's copies.
class BoardGrid final {
public:
    static constexpr int boardSizeX = 10;
    static constexpr int boardSizeY = 25;
    static constexpr int deadLine = 20;      // the lowest row that must stay empty
    static constexpr int fullLine = -1;      // every cell and both walls
    static constexpr int emptyLine = -2047;  // FFFFF801: only the wall bits
    static constexpr int cellBits = 0x7FE;   // columns 1 to 10

    using Rows = std::array<int, boardSizeY>;

    // One row taken down by the gap closing: its word, cells and line go from row `from` to row
    // `to`, and row `from` is empty afterwards.
    struct RowMove {
        int from = 0;
        int to = 0;
        bool operator==(const RowMove&) const = default;
    };
    // The moves of one gap closing, in the order they were made.
    struct RowMoves {
        std::array<RowMove, boardSizeY - 1> moves{};
        int count = 0;
        const RowMove* begin() const { return moves.data(); }
        const RowMove* end() const { return moves.data() + count; }
    };

    // 25 empty rows.
    static const Rows& EmptyRows();

    // Below the floor everything collides; above the top only the walls do.
    static int Row(const Rows& rows, int y) {
        if (y < 0) return fullLine;
        if (y >= boardSizeY) return emptyLine;
        return rows[std::size_t(y)];
    }
    // Sets (filled) or clears the cell of column x in row y; outside the board nothing happens.
    static void SetCell(Rows& rows, int x, int y, bool filled);

    // Whether row masks (grid row r on board row row + r), shifted left by `shift`, meet a
    // settled cell, a wall or the floor. A negative shift, or one that moves the masks past the
    // right wall, collides: it is inside a wall. The computer player's search asks this for every
    // trial, so it stays inline.
    static bool Collides(const Rows& rows, const BlockShapes::RowMasks& masks, int shift, int row) {
        if (shift < 0 || shift > maxShift) return true;
        const unsigned met = (Shifted(masks, 0, shift) & Word(rows, row)) |
                             (Shifted(masks, 1, shift) & Word(rows, row + 1)) |
                             (Shifted(masks, 2, shift) & Word(rows, row + 2)) |
                             (Shifted(masks, 3, shift) & Word(rows, row + 3));
        return met != 0;
    }
    // The landing row of masks lowered from `row`: one above the first row under it at which
    // they collide, 0 on the floor. The start row itself is not tested.
    static int LandingRow(const Rows& rows, const BlockShapes::RowMasks& masks, int shift,
                          int row) {
        if (row <= 0) return 0;
        if (shift < 0 || shift > maxShift) return row;  // inside a wall on every row
        const unsigned m0 = Shifted(masks, 0, shift);
        const unsigned m1 = Shifted(masks, 1, shift);
        const unsigned m2 = Shifted(masks, 2, shift);
        const unsigned m3 = Shifted(masks, 3, shift);
        int below = row - 1;
        // Near the top the masks reach over the board, where only the walls are ...
        for (; below >= 0 && below + 3 >= boardSizeY; --below) {
            const unsigned met = (m0 & Word(rows, below)) | (m1 & Word(rows, below + 1)) |
                                 (m2 & Word(rows, below + 2)) | (m3 & Word(rows, below + 3));
            if (met != 0) return below + 1;
        }
        // ... under it all four rows are the board's.
        for (; below >= 0; --below) {
            const auto* word = &rows[std::size_t(below)];
            const unsigned met = (m0 & unsigned(word[0])) | (m1 & unsigned(word[1])) |
                                 (m2 & unsigned(word[2])) | (m3 & unsigned(word[3]));
            if (met != 0) return below + 1;
        }
        return 0;
    }

    // While a garbage row is being pushed in, the stack is about to rise by one: a block above
    // the floor is tested one row lower, where it will be once the rows have moved.
    static int TrialRow(int row, bool rising) { return rising && row > 0 ? row - 1 : row; }
    // A sideways step of masks at `shift` by `direction` (-1 left, +1 right). `locationX` is the
    // block's column without its kick offset: at 0 no step to the left is tried, at 9 none to
    // the right.
    static bool CanSlide(const Rows& rows, const BlockShapes::RowMasks& masks, int locationX,
                         int shift, int row, int direction, bool rising);
    // One row down; while the stack rises the row below that must be free as well.
    static bool CanFall(const Rows& rows, const BlockShapes::RowMasks& masks, int shift, int row,
                        bool rising);

    static bool IsFull(const Rows& rows, int y) { return Row(rows, y) == fullLine; }
    static void ClearRow(Rows& rows, int y);
    // Empties every full row; answers how many there were.
    static int RemoveFullRows(Rows& rows);
    // After a row check that cleared `clearedRows` rows: every empty row under a non-empty one
    // takes the nearest non-empty row above it, from the bottom up, which also closes rows that
    // items emptied. A check that cleared nothing moves nothing; such rows wait for the next
    // check that clears.
    static RowMoves CloseGaps(Rows& rows, int clearedRows);

    // Every row moves up by one, the top row is lost and `word` becomes row 0.
    static void ShiftUp(Rows& rows, int word);
    // Garbage patterns are drawn from [1, garbagePatternEnd): at least one cell and one hole.
    static constexpr int garbagePatternEnd = 1023;
    // The cells of a drawn garbage pattern whose bit k - 1 is the cell of column k, in their
    // columns' bits.
    static int GarbageCells(int pattern) { return pattern * 2; }
    // The row word of cells in their columns' bits.
    static int WithWalls(int cells) { return cells | emptyLine; }

    // A settled cell in rows 20 to 24 ends the game.
    static bool IsToppedOut(const Rows& rows) {
        const auto cells = [&rows](std::size_t row) { return unsigned(rows[row] ^ emptyLine); };
        static_assert(deadLine + 5 == boardSizeY);
        return (cells(20) | cells(21) | cells(22) | cells(23) | cells(24)) != 0;
    }
    static bool IsEmpty(const Rows& rows);
    // The highest non-empty row, -1 for an empty board.
    static int Top(const Rows& rows);

private:
    // A four-column mask shifted further would lose bits off the word's top.
    static constexpr int maxShift = 27;

    static unsigned Shifted(const BlockShapes::RowMasks& masks, int r, int shift) {
        return static_cast<unsigned>(masks[std::size_t(r)]) << shift;
    }
    static unsigned Word(const Rows& rows, int y) { return static_cast<unsigned>(Row(rows, y)); }
};
