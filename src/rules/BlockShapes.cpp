/*
 * Builds three tables at compile time, each from the one before: the cell lists, the row masks
 * computed from them, and the swing room, a copy of those masks widened for six types. The lookups
 * bring type and rotation into range first and return views into these tables, which stay valid
 * throughout the run.
 */
#include "rules/BlockShapes.h"

namespace {

// The count is needed because unused entries are 0, which is also a valid grid cell: the single
// cell is stored as 1, 0, 0, 0, 0.
struct CellList {
    int count = 0;
    std::array<int, BlockShapes::maxElements> cells{};
    constexpr std::span<const int> view() const { return {cells.data(), std::size_t(count)}; }
};

using TypeCells = std::array<CellList, BlockShapes::numberOfRotation>;

// Reordering one list leaves its masks unchanged but breaks the match between rotations: entry 0
// of type 2 is cell 0, then 9, 2 and 1.
constexpr std::array<TypeCells, BlockShapes::numberOfType> kCells{{
    {{{1, {1}}, {1, {1}}, {1, {1}}, {1, {1}}}},
    {{{2, {1, 2}}, {2, {5, 1}}, {2, {2, 1}}, {2, {1, 5}}}},
    {{{3, {0, 1, 2}}, {3, {9, 5, 1}}, {3, {2, 1, 0}}, {3, {1, 5, 9}}}},
    {{{3, {5, 1, 2}}, {3, {6, 5, 1}}, {3, {1, 5, 4}}, {3, {0, 1, 5}}}},
    {{{4, {0, 1, 2, 3}}, {4, {13, 9, 5, 1}}, {4, {3, 2, 1, 0}}, {4, {1, 5, 9, 13}}}},
    {{{4, {1, 2, 6, 5}}, {4, {5, 1, 2, 6}}, {4, {6, 5, 1, 2}}, {4, {2, 6, 5, 1}}}},
    {{{4, {0, 1, 2, 5}}, {4, {9, 5, 1, 6}}, {4, {6, 5, 4, 1}}, {4, {1, 5, 9, 4}}}},
    {{{4, {4, 5, 1, 2}}, {4, {10, 6, 5, 1}}, {4, {2, 1, 5, 4}}, {4, {1, 5, 6, 10}}}},
    {{{4, {0, 1, 5, 6}}, {4, {8, 4, 5, 1}}, {4, {6, 5, 1, 0}}, {4, {1, 5, 4, 8}}}},
    {{{4, {0, 1, 2, 6}}, {4, {9, 5, 1, 2}}, {4, {6, 5, 4, 0}}, {4, {1, 5, 9, 8}}}},
    {{{4, {0, 1, 2, 4}}, {4, {9, 5, 1, 10}}, {4, {6, 5, 4, 2}}, {4, {1, 5, 9, 0}}}},
    {{{5, {1, 4, 9, 6, 5}}, {5, {4, 9, 6, 1, 5}}, {5, {9, 6, 1, 4, 5}}, {5, {6, 1, 4, 9, 5}}}},
    {{{5, {4, 0, 1, 2, 6}}, {5, {10, 9, 5, 1, 2}}, {5, {2, 6, 5, 4, 0}}, {5, {0, 1, 5, 9, 8}}}},
    {{{5, {0, 1, 2, 5, 9}}, {5, {8, 4, 0, 5, 6}}, {5, {10, 9, 8, 5, 1}}, {5, {2, 6, 10, 5, 4}}}},
    {{{5, {0, 1, 2, 6, 10}}, {5, {8, 4, 0, 1, 2}}, {5, {10, 9, 8, 4, 0}}, {5, {2, 6, 10, 9, 8}}}},
    {{{5, {0, 1, 2, 4, 5}}, {5, {9, 5, 1, 10, 6}}, {5, {6, 5, 4, 2, 1}}, {5, {1, 5, 9, 0, 4}}}},
    {{{5, {0, 1, 2, 6, 5}}, {5, {9, 5, 1, 2, 6}}, {5, {6, 5, 4, 0, 1}}, {5, {1, 5, 9, 8, 4}}}},
}};

using TypeMasks = std::array<BlockShapes::RowMasks, BlockShapes::numberOfRotation>;
using MaskTable = std::array<TypeMasks, BlockShapes::numberOfType>;

constexpr MaskTable BuildMaps() {
    MaskTable maps{};
    for (int t = 0; t < BlockShapes::numberOfType; ++t) {
        for (int r = 0; r < BlockShapes::numberOfRotation; ++r) {
            // Type 3 at rotation 0 has cells 5, 1 and 2: cells 1 and 2 make row 0 equal 6, cell 5
            // makes row 1 equal 2.
            maps[t][r] = BlockShapes::RowMasksOf(kCells[t][r].view());
        }
    }
    return maps;
}

constexpr MaskTable kMaps = BuildMaps();

// The shapes whose turn sweeps cells outside the shape itself need that room free; the others
// turn within their own cells.
constexpr MaskTable BuildMasks() {
    MaskTable masks = kMaps;
    // Each entry keeps the shape's own bits and adds to them: type 6 at rotation 0 has masks {7,
    // 2, 0, 0}, and the 7 in row 1 adds cells 4 and 6.
    masks[6] = {{{7, 7, 0, 0}, {2, 7, 2, 0}, {2, 7, 2, 0}, {2, 7, 2, 0}}};
    masks[9] = {{{7, 6, 0, 0}, {6, 6, 2, 0}, {3, 7, 0, 0}, {2, 3, 3, 0}}};
    masks[10] = {{{7, 3, 0, 0}, {2, 6, 6, 0}, {6, 7, 0, 0}, {3, 3, 2, 0}}};
    masks[12] = {{{7, 7, 0, 0}, {6, 6, 6, 0}, {7, 7, 0, 0}, {3, 3, 3, 0}}};
    masks[13] = {{{7, 7, 2, 0}, {3, 7, 3, 0}, {2, 7, 7, 0}, {6, 7, 6, 0}}};
    masks[14] = {{{7, 4, 6, 0}, {7, 1, 3, 0}, {3, 1, 7, 0}, {6, 4, 7, 0}}};
    return masks;
}

constexpr MaskTable kMasks = BuildMasks();

// Out-of-range arguments read the single cell rather than memory outside the tables.
constexpr int SafeType(int type) {
    return BlockShapes::ValidType(type) ? type : 0;
}
// No wrapping here: -1 and 4 both give 0, whereas BlockState::WrapRotation turns -1 into 3.
constexpr int SafeRotation(int rotation) {
    return rotation >= 0 && rotation < 4 ? rotation : 0;
}

}  // namespace

std::span<const int> BlockShapes::FixedElementLocaion(int type, int rotation) {
    return kCells[SafeType(type)][SafeRotation(rotation)].view();
}

const BlockShapes::RowMasks& BlockShapes::FixedElementMap(int type, int rotation) {
    return kMaps[SafeType(type)][SafeRotation(rotation)];
}

const BlockShapes::RowMasks& BlockShapes::FixedElementMask(int type, int rotation) {
    return kMasks[SafeType(type)][SafeRotation(rotation)];
}

// Rotation 0 can answer for the type, since its count is the same in all four.
int BlockShapes::numberOfElement(int type) {
    return kCells[SafeType(type)][0].count;
}
