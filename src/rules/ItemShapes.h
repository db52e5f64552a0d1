#pragma once

#include <array>

#include "rules/BlockShapes.h"

// The four item blocks on the grid: their row masks, and the cells that their shots, the drill
// and the bomb reach. Column x of a mask shifted by an item's locationX is board column x, so an
// item at locationX L covers column L + 1, and L + 2 when it is two wide.
class ItemShapes final {
public:
    static constexpr int fillingGun = 0;
    static constexpr int breakingGun = 1;
    static constexpr int drill = 2;
    static constexpr int bomb = 3;

    // Three row masks, bottom row first.
    using ItemMap = std::array<int, 3>;
    struct Cell {
        int x = 0;
        int y = 0;
        bool operator==(const Cell&) const = default;
    };
    static constexpr int bombCellCount = 24;

    // Any other kind has the filling gun's masks.
    static ItemMap FixedMap(int type);
    // The same masks in the form the grid tests.
    static BlockShapes::RowMasks RowMasks(const ItemMap& map) {
        return {map[0], map[1], map[2], 0};
    }

    // A gun at locationX fires down the column under it.
    static int ShotColumn(int locationX) { return locationX + 1; }
    // Where a shot that arrives at (column, row), the landing row of the gun, acts: the filling
    // gun's shot becomes the cell there, the breaking gun's destroys the cell under it (the
    // column's top cell, if it has one).
    static Cell ShotCell(int type, int column, int row);
    // The two cells under a drill standing on row y; it bores one row at a time down to the
    // floor.
    static std::array<Cell, 2> DrillCells(int locationX, int y);
    // The 6 x 6 square around a bomb's 2 x 2 cells, less three cells at each corner, in the
    // order they go; cells outside the board are among them and are skipped by the board.
    static std::array<Cell, bombCellCount> BombCells(int locationX, int locationY);
};
