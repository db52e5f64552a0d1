#pragma once

// Boards written as they look: one 10-character string per row, top row first, '#' a settled
// cell and '.' an empty one. The last string is row 0; the rows above the picture are empty.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rules/BoardGrid.h"

namespace rowtext {

using Picture = std::vector<std::string>;

inline int Word(std::string_view row) {
    if (row.size() != std::size_t(BoardGrid::boardSizeX))
        throw std::invalid_argument("a row has 10 cells: '" + std::string(row) + "'");
    int word = BoardGrid::emptyLine;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '#') {
            word |= 1 << (i + 1);
        } else if (row[i] != '.') {
            throw std::invalid_argument("a cell is '#' or '.': '" + std::string(row) + "'");
        }
    }
    return word;
}

// A row as Word takes it; a word whose walls are not all set says so.
inline std::string Text(int word) {
    std::string row;
    for (int x = 1; x <= BoardGrid::boardSizeX; ++x)
        row += (word >> x & 1) != 0 ? '#' : '.';
    if ((word | BoardGrid::cellBits) != BoardGrid::fullLine) row += " without its walls";
    return row;
}

inline BoardGrid::Rows Grid(const Picture& picture) {
    if (picture.size() > std::size_t(BoardGrid::boardSizeY))
        throw std::invalid_argument("a board has 25 rows");
    BoardGrid::Rows rows = BoardGrid::EmptyRows();
    for (std::size_t i = 0; i < picture.size(); ++i)
        rows[picture.size() - 1 - i] = Word(picture[i]);
    return rows;
}

// The rows from the highest one that is not empty down to row 0, as Grid takes them.
inline Picture Stack(const BoardGrid::Rows& rows) {
    Picture picture;
    bool seen = false;
    for (int y = BoardGrid::boardSizeY - 1; y >= 0; --y) {
        seen = seen || rows[std::size_t(y)] != BoardGrid::emptyLine;
        if (seen) picture.push_back(Text(rows[std::size_t(y)]));
    }
    return picture;
}

}  // namespace rowtext
