#pragma once

#include <array>
#include <optional>
#include <span>

#include "rules/BlockShapes.h"
#include "rules/BoardGrid.h"

// One normal block's shape and place, without any picture: its type, rotation, column, row and
// kick offset, and how it moves, turns, falls and lands on a grid of row words.
class BlockState {
public:
    // Kick offsets tried by a turn, in order; the last one only for the line of four.
    static constexpr std::array<int, 4> offsetSequence{0, +1, -1, -2};

    int type = 0;
    int locationX = 0;       // board column of grid column 0
    int locationY = 0;       // board row of grid row 0
    int locationOffset = 0;  // a kick's sideways shift, folded in by the next sideways move

    int rotation() const { return rotation_; }
    // Below 0 gives 3, above 3 gives 0.
    void SetRotation(int rotation) { rotation_ = WrapRotation(rotation); }
    static int WrapRotation(int rotation);

    // The column the row masks are shifted to: the block's column with its kick.
    int currentX() const { return locationX + locationOffset; }
    std::span<const int> Cells() const { return BlockShapes::FixedElementLocaion(type, rotation_); }
    const BlockShapes::RowMasks& Map() const {
        return BlockShapes::FixedElementMap(type, rotation_);
    }
    const BlockShapes::RowMasks& Mask() const {
        return BlockShapes::FixedElementMask(type, rotation_);
    }
    // Board column and row of cell i of the current rotation.
    int GetElementBoardLocationX(int i) const;
    int GetElementBoardLocationY(int i) const;

    // Whether the shape collides with settled cells, walls or the floor where it stands.
    bool CheckOverlap(const BoardGrid::Rows& rows) const;
    // Whether the room the shape needs to swing is free where it stands.
    bool CheckNotOverlapMask(const BoardGrid::Rows& rows) const;
    // The row the block lands on when dropped straight down.
    int FindDockingPosition(const BoardGrid::Rows& rows) const;

    // `rising`: a garbage row is being pushed in (the board's boardIsMoving).
    bool CanMoveDown(const BoardGrid::Rows& rows, bool rising) const;
    // One column aside (-1 left, +1 right): the block with its kick folded into its column, or
    // nothing when the step is refused.
    std::optional<BlockState> Moved(const BoardGrid::Rows& rows, int direction, bool rising) const;
    // A quarter turn (+1 clockwise, -1 counter-clockwise) with the kick it needs, at the block's
    // own row, or nothing when it cannot turn. A block whose own swinging room is blocked is
    // wedged in and turns only in place.
    std::optional<BlockState> Turned(const BoardGrid::Rows& rows, int direction, bool rising) const;

private:
    int rotation_ = 0;
};
