#pragma once

#include <array>
#include <functional>
#include "board/BlockSlide.h"

#include "board/BlockBaseClass.h"
#include "board/BoardSounds.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/TweenManager.h"
#include "rules/BoardGrid.h"
#include "rules/ItemNumbers.h"
#include "rules/ItemShapes.h"

class BulletAction;

namespace engine {
class Engine;
class Node;
}  // namespace engine

// An item block: a filling gun, a breaking gun, a drill or a bomb. It falls and slides like a
// normal block and answers the same interface, but never becomes part of the stack: guns fire
// shots at the column under them, the drill bores down to the floor when it lands and the bomb
// blows a hole around itself.
class SpecialType final : public BlockBaseClass {
public:
    static constexpr int fillingGun = item_numbers::fillingGun;
    static constexpr int breakingGun = item_numbers::breakingGun;
    static constexpr int drill = item_numbers::drill;
    static constexpr int bomb = item_numbers::bomb;
    static constexpr int startX = 4;
    static constexpr int startY = 21;

    // Sounds of the board's sound module.
    static constexpr int soundFill = board_sounds::dock;  // a filling shot becomes a cell
    static constexpr int soundBomb = board_sounds::bomb;
    static constexpr int soundBreak = board_sounds::breaking;  // also every row the drill bores
    static constexpr int soundShoot = board_sounds::shoot;

    struct Location {
        int locationX = 0;
        int locationY = 0;  // the board row of the bottom row mask
        constexpr bool operator==(const Location&) const = default;
    };
    // Three row masks, bottom row first; bit k of a mask shifted by locationX is board column k.
    using ItemMap = ItemShapes::ItemMap;

    // A picture made under `parent`; the scene may replace the plain 1 x 1 sprites.
    using NodeTemplate = std::function<engine::Node&(engine::Engine&, engine::Node* parent)>;
    struct Templates {
        NodeTemplate bullet;                 // gets a BulletAction when it has none
        std::array<NodeTemplate, 2> effect;  // 0: landing, drilling, blast; 1: shot impact
        NodeTemplate projected;
    };

    explicit SpecialType(int type = fillingGun) : type_(type) {}

    static ItemMap FixedMap(int type) { return ItemShapes::FixedMap(type); }
    // Travel time of shots and hard drops: 0.03 s for every whole five rows.
    static float TravelTime(int fromRow, int toRow);

    // --- BlockBaseClass, in slot order ---
    void SetBoard(BoardController* board) override { board_ = board; }
    void SetIndexID(int indexID) override { indexID_ = indexID; }
    int indexID() const override { return indexID_; }
    int currentX() const override { return current.locationX; }
    int currentY() const override { return current.locationY; }
    int currentR() const override { return 0; }
    void SetCanSwap(bool) override {}  // an item block never goes into a hold slot
    bool canSwap() const override { return false; }
    bool isFire() const override { return isFire_; }
    int type() const override { return type_; }
    bool isSpecial() const override { return true; }
    void SetParent(engine::Node* parent) override;
    BlockShapes::RowMasks map(int rotation) const override;
    void RemoveGameobject() override;
    void Disable() override {}  // an item left at game over stays as it is
    void InitialPosition() override;
    void CreateBlock(int, int) override {}
    void SetBonus(int, int) override {}  // item blocks never carry item marks
    bool Fire(int number) override;
    bool MoveLeft() override;
    bool MoveRight() override;
    bool CanMoveDown() override;
    bool MoveDown() override;
    void Docking() override;
    void DockImmediately() override;
    void RelocateProjectedItem() override;
    void Swap(engine::Vec3) override {}
    void StandAt(int locationX, int locationY, int locationOffset, int rotation) override;
    int locationOffset() const override { return 0; }

    // --- the item's own operations ---
    BoardController* board() const { return board_; }
    bool CheckOverlap(const Location& location) const;
    int FindDockingPosition(const Location& location) const;
    void RelocatePosition(float needTime);
    void StopMoving();
    bool isMoving() const { return slide_.moving(); }
    bool isDocking() const { return isDocking_; }
    // The shot has arrived at (fireToPlaceX, fireToPlaceY).
    void BulletReached();
    engine::Node* projectedImage() const { return projectedImage_.get(); }

    engine::Routine FireProcess();
    engine::Routine EndOfFireProcess();
    engine::Routine DockingProcess();
    engine::Routine DockingImmediatelyProcess();
    engine::Routine EndOfDocking();

    Location current;
    Location tmp;
    Location projected;
    ItemMap elementMap = FixedMap(fillingGun);
    engine::Ref<BulletAction> bullet;
    int fireToPlaceX = 0;
    int fireToPlaceY = 0;
    Templates templates;

protected:
    void OnDestroy() override;

private:
    bool Move(int direction);
    // The board's row words; off a board, empty rows.
    const BoardGrid::Rows& rows() const;
    engine::Node& CreateEffect(int index, engine::Vec3 position);
    BulletAction& CreateBullet(engine::Vec3 position);
    void CreateProjectedImage();
    void HideProjectedObject();
    void ShowProjectedObject();
    void PlaySound(int index);

    int type_ = fillingGun;
    int indexID_ = 0;
    BoardController* board_ = nullptr;
    bool isFire_ = false;
    bool isDocking_ = false;
    BlockSlide slide_;
    engine::Ref<engine::Node> projectedImage_;
    engine::Ref<engine::Node> hiddenProjectedObject_;
};
