#include "rules/ItemShapes.h"

#include <cstddef>

ItemShapes::ItemMap ItemShapes::FixedMap(int type) {
    switch (type) {
        case breakingGun:
            return {2, 2, 0};
        case drill:
        case bomb:
            return {6, 6, 0};
        default:
            return {2, 2, 2};
    }
}

ItemShapes::Cell ItemShapes::ShotCell(int type, int column, int row) {
    return type == breakingGun ? Cell{column, row - 1} : Cell{column, row};
}

std::array<ItemShapes::Cell, 2> ItemShapes::DrillCells(int locationX, int y) {
    return {Cell{locationX + 1, y - 1}, Cell{locationX + 2, y - 1}};
}

std::array<ItemShapes::Cell, ItemShapes::bombCellCount> ItemShapes::BombCells(int locationX,
                                                                              int locationY) {
    const int x = locationX;
    const int y = locationY;
    std::array<Cell, bombCellCount> cells{};
    std::size_t n = 0;
    // The 4 x 4 square around the item ...
    for (int column = x; column <= x + 3; ++column) {
        for (int row = y - 1; row <= y + 2; ++row)
            cells[n++] = {column, row};
    }
    // ... the two rows of the item one column further out on each side ...
    for (int row = y; row <= y + 1; ++row) {
        cells[n++] = {x - 1, row};
        cells[n++] = {x + 4, row};
    }
    // ... and the item's two columns one row further out above and below.
    for (int column = x + 1; column <= x + 2; ++column) {
        cells[n++] = {column, y - 2};
        cells[n++] = {column, y + 3};
    }
    return cells;
}
