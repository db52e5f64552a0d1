/*
 * Keeps a queue of upcoming blocks and an array of parked ones, and moves blocks between them and
 * the board. Blocks are drawn from the sequence into the back of the queue, and GetNextItem hands
 * out the front one and draws a replacement. A hold request goes out through the board's command
 * path and comes back as ApplySwapHoldItem or RemoteSwapHoldItem, which both end in
 * DoSwapHoldItem, where the exchange with the falling block is made. Two counters record how far
 * the drawing has gone, and TakeBlocks overwrites them together with the blocks so that later
 * draws continue from the same place.
 */
#include "board/BoardSideArea.h"

#include <string>

#include "board/BlockBaseClass.h"
#include "board/BlockSequence.h"
#include "board/BlockType.h"
#include "board/BoardController.h"
#include "board/BoardSoundPlayer.h"
#include "board/HoldButtonView.h"
#include "board/TouchSwitch.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "settings/LanguageFont.h"

namespace {

bool ValidSlot(int number) {
    return number >= 0 && number < BoardSideArea::holdSlotCount;
}

void SetTitle(engine::Node* label, const std::string& text, const std::string& font) {
    if (!label) return;
    // A label without a text part gets one here; an existing part keeps its other settings, as
    // just the string and font are replaced.
    if (!label->text) label->text.emplace();
    label->text->text = text;
    label->text->font = font;
}

}  // namespace

// The offset is in the parent area's units and is added to a position, so the preview's half scale
// does not shrink it.
engine::Vec3 BoardSideArea::shift(int type) {
    switch (type) {
        case 0:
        case 2:
            return {-0.5f, 0, 0};
        case 1:
        case 4:
            return {-0.75f, 0, 0};
        case 3:
        case 5:
            return {-0.75f, -0.25f, 0};
        case 11:
        case 13:
        case 14:
            return {-0.5f, -0.5f, 0};
        default:  // 6 to 10, 12, 15, 16
            return {-0.5f, -0.25f, 0};
    }
}

engine::Vec3 BoardSideArea::GetShift(int) const {
    return {0, 0, 0};
}

void BoardSideArea::TouchEnable(bool state) {
    if (touchControl) touchControl->SetTouchEnabled(state);
}

void BoardSideArea::Start() {
    const std::string font = LanguageFont(engine());
    SetTitle(nextLabel, engine().localization().Get("k_nextLabel"), font);
    SetTitle(holdLabel, engine().localization().Get("k_holdLabel"), font);
}

void BoardSideArea::Initial() {
    for (int i = 0; i < previewCount; ++i)
        ScheduleNextItem();
}

// `position` counts from 1 at the top, where the spacing cancels out. A block of type 3 at
// position 2 gets x -0.75 and y -0.25 + 3 - 6 = -3.25. The block must already have its type, since
// the offset depends on it.
void BoardSideArea::PlacePreview(BlockBaseClass& block, int position) const {
    const engine::Vec3 offset = shift(block.type());
    block.node().localScale = {previewScale, previewScale, previewScale};
    block.node().localPosition = {offset.x, offset.y + previewSpacing - previewSpacing * position,
                                  offset.z + displayDepth};
}

// Both early returns come before the counters move, so a call that adds nothing uses up neither an
// index ID nor a place in the sequence.
void BoardSideArea::ScheduleNextItem() {
    if (static_cast<int>(nextBlockInfo.size()) > previewCount) return;
    if (!sequence || !nextArea) return;
    BlockType& block = BlockType::Create(engine(), nextArea);
    block.SetBoard(board);
    block.SetIndexID(currentBlockIndexID++);
    nextBlockInfo.emplace_back(&block);

    const BlockSequenceDetail detail = sequence->GetBlock(sequenceIndex++, board);
    block.CreateBlock(detail.type, 0);
    // A special type of -1 means the block carries no mark.
    if (detail.specialType != -1) block.SetBonus(detail.specialType, detail.specialLocation);
    // The block is already in the list, so the size is its 1-based position: the fourth block
    // lands at 4, nine units below the first.
    PlacePreview(block, static_cast<int>(nextBlockInfo.size()));
}

// Answers null when the queue is empty and nothing can be drawn, as without a sequence or a
// preview area. The list gives up its reference, and the block still has its preview parent and
// scale, so the caller has to take it over from there.
BlockBaseClass* BoardSideArea::GetNextItem() {
    // A preview block destroyed behind our back (the scene ending) is skipped.
    while (!nextBlockInfo.empty() && !nextBlockInfo.front())
        nextBlockInfo.erase(nextBlockInfo.begin());
    if (nextBlockInfo.empty()) ScheduleNextItem();
    if (nextBlockInfo.empty()) return nullptr;
    BlockBaseClass* next = nextBlockInfo.front().get();
    nextBlockInfo.erase(nextBlockInfo.begin());
    // One spacing up puts each remaining block at the place of its new position, for example y -3
    // to 0 before the type offset, which frees the last place for the block drawn next.
    for (const auto& block : nextBlockInfo) {
        if (block) block->node().localPosition.y += previewSpacing;
    }
    ScheduleNextItem();
    return next;
}

// The answer depends on the falling block alone, so it is the same for every slot number.
bool BoardSideArea::CanSwapHoldItem(int) const {
    if (!board || board->isStopControl()) return false;
    const BlockBaseClass* current = board->activeBlock();
    return current && current->canSwap();
}

bool BoardSideArea::SwapHoldItem(int number) {
    // Sent counts as success here, so true does not prove that the blocks have changed places.
    if (!ValidSlot(number) || !board || !board->commands) return false;
    // On a network board the swap happens when the server's call comes back to every device.
    return board->commands->Hold(number) != BoardCommands::Result::Refused;
}

bool BoardSideArea::ApplySwapHoldItem(int number) {
    return ValidSlot(number) && DoSwapHoldItem(number, true);
}

bool BoardSideArea::RemoteSwapHoldItem(int number) {
    if (!ValidSlot(number) || !board) return false;
    return DoSwapHoldItem(number, board->isNetworkMaster);
}

void BoardSideArea::AISendNetworkSwapHoldItem(int number) {
    if (ValidSlot(number) && board && board->commands) board->commands->Hold(number);
}

// The slot number indexes the arrays unchecked; callers test it with ValidSlot first. A stopped
// board refuses silently, while a missing or unswappable block also shows the denial on the
// button.
bool BoardSideArea::DoSwapHoldItem(int number, bool playRefusal) {
    if (!board || board->isStopControl()) return false;
    HoldButtonView* button = holdButtons[static_cast<std::size_t>(number)];
    BlockBaseClass* current = board->activeBlock();
    if (!current || !current->canSwap()) {
        if (button) button->ShowDenied();
        if (playRefusal && board->sound) board->sound->PlaySound(refusedSound);
        return false;
    }

    const engine::Vec3 slot = button ? button->position() : engine::Vec3{};
    current->SetParent(holdArea);
    current->Swap(slot + shift(current->type()) + engine::Vec3{0, 0, displayDepth});
    engine::Ref<BlockBaseClass>& held = holdBlockInfo[static_cast<std::size_t>(number)];
    // The slot's old block is read before the slot is overwritten; it is null for an empty slot,
    // and the board is given that null.
    BlockBaseClass* former = held.get();
    board->Swap(former);
    held = current;
    // While this mark stays on the block, a hold request made with it as the falling block is
    // refused by the test above.
    current->SetCanSwap(false);
    if (button) button->ShowAccept();
    return true;
}

void BoardSideArea::TakeBlocks(const std::vector<Shown>& next,
                               const std::array<std::optional<Shown>, holdSlotCount>& hold,
                               int blockIndexID, int nextSequenceIndex) {
    auto make = [this](engine::Node* parent, const Shown& shown) -> BlockType& {
        BlockType& block = BlockType::Create(engine(), parent);
        block.SetBoard(board);
        block.CreateBlock(shown.type, 0);
        if (shown.mark >= 0) block.SetBonus(shown.mark, shown.markCell);
        return block;
    };
    for (const auto& block : nextBlockInfo)
        if (block) block->RemoveGameobject();
    nextBlockInfo.clear();
    for (std::size_t i = 0; i < next.size(); ++i) {
        BlockType& block = make(nextArea, next[i]);
        // The preview's blocks were numbered as they were drawn, the last one just now.
        block.SetIndexID(blockIndexID - int(next.size()) + int(i));
        nextBlockInfo.emplace_back(&block);
        PlacePreview(block, int(i) + 1);
    }
    for (std::size_t i = 0; i < holdBlockInfo.size(); ++i) {
        if (BlockBaseClass* old = holdBlockInfo[i].get()) old->RemoveGameobject();
        holdBlockInfo[i].reset();
        // The old block is gone by now, so a slot without an entry ends up empty.
        if (!hold[i]) continue;
        BlockType& block = make(holdArea, *hold[i]);
        const engine::Vec3 slot = holdButtons[i] ? holdButtons[i]->position() : engine::Vec3{};
        block.Swap(slot + shift(block.type()) + engine::Vec3{0, 0, displayDepth});
        block.SetCanSwap(false);
        holdBlockInfo[i] = &block;
    }
    currentBlockIndexID = blockIndexID;
    sequenceIndex = nextSequenceIndex;
}

bool BoardSideArea::DestroyHoldItem() {
    bool destroyed = false;
    for (std::size_t i = 0; i < holdBlockInfo.size(); ++i) {
        BlockBaseClass* block = holdBlockInfo[i].get();
        // The slot is cleared even if its block no longer exists; such a slot counts as empty and
        // shows no effect.
        holdBlockInfo[i].reset();
        if (!block) continue;
        block->RemoveGameobject();
        destroyed = true;
        if (holdDestroyEffect && holdArea) {
            const engine::Vec3 slot = holdButtons[i] ? holdButtons[i]->position() : engine::Vec3{};
            holdDestroyEffect(*holdArea, slot);
        }
    }
    return destroyed;
}
