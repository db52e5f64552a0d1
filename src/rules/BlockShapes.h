#pragma once

#include <array>
#include <span>

// The seventeen block shapes in their four rotations, drawn in a 4 x 4 grid whose cell index is
// 4 x row + column, row 0 being the block's bottom row. Fixed data shared by every board.
class BlockShapes final {
public:
    // One integer per grid row 0..3; bit c of entry r is grid cell 4r + c.
    using RowMasks = std::array<int, 4>;

    static constexpr int numberOfType = 17;
    static constexpr int numberOfRotation = 4;
    static constexpr int maxElements = 5;

    // The cells of a shape in a fixed order: entry i is the same physical cell in every rotation,
    // so a cell image (and the item mark it carries) follows it when the block turns.
    static std::span<const int> FixedElementLocaion(int type, int rotation);
    // Row masks of the cells.
    static const RowMasks& FixedElementMap(int type, int rotation);
    // The room a block needs to swing when it turns: the row masks plus, for six shapes, extra
    // cells around them.
    static const RowMasks& FixedElementMask(int type, int rotation);
    // Cell count of a type (1 to 5).
    static int numberOfElement(int type);

    // The row masks that a list of cell indices makes.
    static constexpr RowMasks RowMasksOf(std::span<const int> cells) {
        RowMasks masks{0, 0, 0, 0};
        for (int cell : cells)
            masks[cell / 4] |= 1 << (cell % 4);
        return masks;
    }

    static constexpr bool ValidType(int type) { return type >= 0 && type < numberOfType; }
};
