#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "rules/BlockShapes.h"

class BoardController;

namespace engine {
class Node;
}

// What the board, the next and hold area, the players and the network know of a falling block.
// The normal block and the item blocks implement it. The operations are listed in their fixed
// slot order; being a component lets others hold a block through an engine::Ref.
class BlockBaseClass : public engine::Component {
public:
    ~BlockBaseClass() override = default;
    // A falling block's routines (its slide, its docking) are steps of the board's game.
    bool isSimulation() const override { return true; }

    virtual void SetBoard(BoardController* board) = 0;                     // 1
    virtual void SetIndexID(int indexID) = 0;                              // 2
    virtual int indexID() const = 0;                                       // 3
    virtual int currentX() const = 0;                                      // 4
    virtual int currentY() const = 0;                                      // 5
    virtual int currentR() const = 0;                                      // 6
    virtual void SetCanSwap(bool canSwap) = 0;                             // 7
    virtual bool canSwap() const = 0;                                      // 8
    virtual bool isFire() const = 0;                                       // 9
    virtual int type() const = 0;                                          // 10
    virtual bool isSpecial() const = 0;                                    // 11
    virtual void SetParent(engine::Node* parent) = 0;                      // 12
    virtual BlockShapes::RowMasks map(int rotation) const = 0;             // 13
    virtual void RemoveGameobject() = 0;                                   // 14
    virtual void Disable() = 0;                                            // 15
    virtual void InitialPosition() = 0;                                    // 16
    virtual void CreateBlock(int blockTypeNumber, int rotationState) = 0;  // 17
    virtual void SetBonus(int bonusTypeNumber, int location) = 0;          // 18
    virtual bool Fire(int number) = 0;                                     // 19
    virtual bool MoveLeft() = 0;                                           // 20
    virtual bool MoveRight() = 0;                                          // 21
    virtual bool CanMoveDown() = 0;                                        // 22
    virtual bool MoveDown() = 0;                                           // 23
    virtual void Docking() = 0;                                            // 24
    virtual void DockImmediately() = 0;                                    // 25
    virtual void RelocateProjectedItem() = 0;                              // 26
    virtual void Swap(engine::Vec3 position) = 0;                          // 27
    // Stands the falling block at a place and turn at once (an item block has no turn nor
    // kick): a board taking the server's copy of its state.
    virtual void StandAt(int locationX, int locationY, int locationOffset, int rotation) = 0;
    // The kick a turn gave a normal block, not yet folded into its column (0 for an item).
    virtual int locationOffset() const = 0;
};
