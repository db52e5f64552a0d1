/*
 * Tests and changes row words that the caller owns; apart from the shared empty board, nothing is
 * kept between calls. Clearing takes two steps in order: RemoveFullRows empties full rows in
 * place, and its count tells CloseGaps whether to move the remaining rows down. The movement tests
 * change nothing and rely on Collides.
 */
#include "rules/BoardGrid.h"

const BoardGrid::Rows& BoardGrid::EmptyRows() {
    static const Rows empty = [] {
        Rows rows;
        rows.fill(emptyLine);
        return rows;
    }();
    return empty;
}

void BoardGrid::SetCell(Rows& rows, int x, int y, bool filled) {
    // Bit 0 and the bits past column 10 are walls, so this guard also keeps them from being
    // cleared.
    if (x < 1 || x > boardSizeX || y < 0 || y >= boardSizeY) return;
    const auto bit = 1u << unsigned(x);
    auto word = static_cast<unsigned>(rows[std::size_t(y)]);
    word = filled ? (word | bit) : (word & ~bit);
    rows[std::size_t(y)] = static_cast<int>(word);
}

bool BoardGrid::CanSlide(const Rows& rows, const BlockShapes::RowMasks& masks, int locationX,
                         int shift, int row, int direction, bool rising) {
    if (direction < 0 && locationX == 0) return false;
    if (direction > 0 && locationX == boardSizeX - 1) return false;
    return !Collides(rows, masks, shift + direction, TrialRow(row, rising));
}

bool BoardGrid::CanFall(const Rows& rows, const BlockShapes::RowMasks& masks, int shift, int row,
                        bool rising) {
    if (row <= 0) return false;
    // At row 1 with the stack rising, the second test reaches row -1, which counts as full, so a
    // shape with a cell in grid row 0 is refused.
    if (Collides(rows, masks, shift, row - 1)) return false;
    // The rows are about to rise by one: the block must still be free after that.
    return !rising || !Collides(rows, masks, shift, row - 2);
}

void BoardGrid::ClearRow(Rows& rows, int y) {
    if (y >= 0 && y < boardSizeY) rows[std::size_t(y)] = emptyLine;
}

int BoardGrid::RemoveFullRows(Rows& rows) {
    int count = 0;
    for (int& word : rows) {
        if (word != fullLine) continue;
        word = emptyLine;
        ++count;
    }
    return count;
}

BoardGrid::RowMoves BoardGrid::CloseGaps(Rows& rows, int clearedRows) {
    RowMoves moves;
    if (clearedRows <= 0) return moves;
    // The non-empty rows keep their order and close up from the floor: each one that has empty
    // rows under it takes the lowest of them.
    int to = 0;
    for (int from = 0; from < boardSizeY; ++from) {
        if (rows[std::size_t(from)] == emptyLine) continue;
        // With rows 0, 2 and 4 filled, the moves are 2 to 1 and 4 to 2; `to` never passes `from`,
        // so no unread row is overwritten.
        if (from != to) {
            rows[std::size_t(to)] = rows[std::size_t(from)];
            rows[std::size_t(from)] = emptyLine;
            moves.moves[std::size_t(moves.count++)] = {from, to};
        }
        ++to;
    }
    return moves;
}

void BoardGrid::ShiftUp(Rows& rows, int word) {
    // Runs from the top down so that each row is copied before it is overwritten; upward, row 0
    // would fill the whole board.
    for (std::size_t row = rows.size() - 1; row >= 1; --row)
        rows[row] = rows[row - 1];
    rows[0] = word;
}

bool BoardGrid::IsEmpty(const Rows& rows) {
    return Top(rows) < 0;
}

int BoardGrid::Top(const Rows& rows) {
    for (int row = boardSizeY - 1; row >= 0; --row) {
        if (rows[std::size_t(row)] != emptyLine) return row;
    }
    return -1;
}
