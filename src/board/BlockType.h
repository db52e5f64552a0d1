#pragma once

#include <array>
#include <cstdint>
#include "board/BlockSlide.h"

#include "board/BlockBaseClass.h"
#include "board/BlockInfo.h"
#include "engine/Routine.h"
#include "engine/TweenManager.h"
#include "rules/BoardGrid.h"

namespace engine {
class Engine;
}

// The normal falling block: one of the seventeen shapes with its cell images. It tests every
// move against the board's row words, shows where it would land, may be parked in a hold slot,
// and finally docks: its cells become settled cells of the board.
class BlockType final : public BlockBaseClass {
public:
    // Kick offsets tried by a turn, in order; the last one only for the line of four.
    static constexpr std::array<int, 4> offsetSequence = BlockState::offsetSequence;

    // A new, empty block object named "Block" under `parent` (none: a root).
    static BlockType& Create(engine::Engine& engine, engine::Node* parent = nullptr);

    // --- BlockBaseClass, in slot order ---
    void SetBoard(BoardController* board) override { board_ = board; }
    void SetIndexID(int indexID) override { indexID_ = indexID; }
    int indexID() const override { return indexID_; }
    int currentX() const override { return current.locationX + current.locationOffset; }
    int currentY() const override { return current.locationY; }
    int currentR() const override { return current.rotation(); }
    void SetCanSwap(bool canSwap) override { canSwap_ = canSwap; }
    bool canSwap() const override { return canSwap_; }
    bool isFire() const override { return false; }
    int type() const override { return current.type; }
    bool isSpecial() const override { return false; }
    void SetParent(engine::Node* parent) override;
    BlockShapes::RowMasks map(int rotation) const override;
    void RemoveGameobject() override;
    void Disable() override;
    void InitialPosition() override;
    void CreateBlock(int blockTypeNumber, int rotationState) override;
    void SetBonus(int bonusTypeNumber, int location) override;
    bool Fire(int number) override;
    bool MoveLeft() override;
    bool MoveRight() override;
    bool CanMoveDown() override;
    bool MoveDown() override;
    void Docking() override;
    void DockImmediately() override;
    void RelocateProjectedItem() override;
    void Swap(engine::Vec3 position) override;
    void StandAt(int locationX, int locationY, int locationOffset, int rotation) override;
    int locationOffset() const override { return current.locationOffset; }

    // --- the block's own operations ---
    BoardController* board() const { return board_; }
    // The start position: column 4, row 21, no offset, rotation 0.
    void Reset();
    // Whether a trial state collides with settled cells, walls or the floor.
    bool CheckOverlap(const BlockInfo& data) const;
    // Whether a trial state's clearance mask is free.
    bool CheckNotOverlapMask(const BlockInfo& data) const;
    bool RotateLeft();
    bool RotateRight();
    // The landing row of a state.
    int FindDockingPosition(const BlockInfo& data) const;
    void RelocatePosition(float needTime);
    void StopMoving();
    bool isMoving() const { return slide_.moving(); }
    bool isDocking() const { return isDocking_; }
    int elementCount() const { return elementCount_; }

    BlockInfo current;    // the real state; its elements are the shown cells
    BlockInfo projected;  // the landing state; its elements are the projected cells

private:
    bool Rotate(int direction);
    // One column aside (-1 left, +1 right), if the cells there are free.
    bool Move(int direction);
    // The board's row words; off a board, empty rows.
    const BoardGrid::Rows& rows() const;
    void PlaceElements(BlockInfo& info) const;
    void RemoveProjectedImages();
    engine::Routine DockingRoutine();
    engine::Routine DockImmediatelyRoutine();
    void FinishDocking();

    int indexID_ = 0;
    BoardController* board_ = nullptr;
    bool canSwap_ = true;
    int elementCount_ = 0;
    bool isDocking_ = false;
    BlockSlide slide_;
};
