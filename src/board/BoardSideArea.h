#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "board/BoardSounds.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "rules/HoldSlots.h"

class BlockBaseClass;
class BlockSequence;
class BoardController;
class HoldButtonView;
class TouchSwitch;

namespace engine {
class Node;
}

// The preview column of the next four blocks and the two hold slots beside a board.
class BoardSideArea final : public engine::Component {
public:
    static constexpr int previewCount = 4;
    static constexpr int holdSlotCount = hold_slots::count;
    static constexpr float previewSpacing = 3.0f;
    static constexpr float previewScale = 0.5f;
    static constexpr float displayDepth = 0.51f;  // in front of the area's background
    static constexpr int refusedSound = board_sounds::refused;

    // Set by the scene.
    BoardController* board = nullptr;
    BlockSequence* sequence = nullptr;
    engine::Node* nextArea = nullptr;
    engine::Node* holdArea = nullptr;
    std::array<HoldButtonView*, holdSlotCount> holdButtons{};
    engine::Node* nextLabel = nullptr;
    engine::Node* holdLabel = nullptr;
    TouchSwitch* touchControl = nullptr;  // the board's touch control
    // Shows the effect of a held block being destroyed, in the hold area at the slot's place.
    std::function<void(engine::Node& holdArea, engine::Vec3 position)> holdDestroyEffect;

    // First = the next block to be played.
    std::vector<engine::Ref<BlockBaseClass>> nextBlockInfo;
    std::array<engine::Ref<BlockBaseClass>, holdSlotCount> holdBlockInfo{};
    int currentBlockIndexID = 0;
    int sequenceIndex = 0;

    // Placement offset of a block type in the preview column and the hold slots.
    static engine::Vec3 shift(int type);

    void Initial();
    // Removes and answers the first preview block; the column moves up and is refilled.
    BlockBaseClass* GetNextItem();
    void ScheduleNextItem();
    // A hold slot asked for (a key, a touch, the computer): through the board's command path,
    // which on a network board sends it to the server and counts it as accepted.
    bool SwapHoldItem(int number);
    bool CanSwapHoldItem(int number) const;
    // The swap itself, as the board applies a hold of this device.
    bool ApplySwapHoldItem(int number);
    // The swap as the server's call applies it: both devices show a refusal, only the player's
    // own device sounds it.
    bool RemoteSwapHoldItem(int number);
    // A computer player on a network board sends its hold request to the server.
    void AISendNetworkSwapHoldItem(int number);
    // Empties both slots; answers whether any held a block.
    bool DestroyHoldItem();
    engine::Vec3 GetShift(int number) const;
    // Switches the board's touch control on or off.
    void TouchEnable(bool state);

    // A block of the preview or a hold slot, without its place: its type and its marked cell.
    struct Shown {
        int type = 0;
        int mark = -1;
        int markCell = 0;
    };
    // Puts these blocks in the preview and the hold slots in place of those there, and the
    // counters of what was drawn: a board taking the server's copy of its state.
    void TakeBlocks(const std::vector<Shown>& next,
                    const std::array<std::optional<Shown>, holdSlotCount>& hold, int blockIndexID,
                    int nextSequenceIndex);

protected:
    void Start() override;

private:
    // Steps 2 to 4 of a hold request; `playRefusal` says whether this board sounds a refusal.
    bool DoSwapHoldItem(int number, bool playRefusal);
    void PlacePreview(BlockBaseClass& block, int position) const;
};
