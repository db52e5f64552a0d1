/*
 * Checks a board's side area: the preview column of coming blocks and the two hold slots. The
 * fixture builds a complete board, puts recorders in place of the slot buttons and the destroy
 * effect, and steps the engine to known frames. Blocks are told apart by indexID, which counts up
 * from 0 in the order they enter the preview, so a test can follow a block from the preview to the
 * board, into a slot and back. Hold tests go through StartGame because a swap needs a falling
 * block. Network requests are tested in two halves: the request sent out, then the server's call
 * made by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "board/BlockBaseClass.h"
#include "board/BlockSequence.h"
#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "board/HoldButtonView.h"
#include "board/support/BoardFixture.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "input/HumanTouchControl.h"
#include "net/NetworkBoard.h"
#include "net/PlayerNetworkCommands.h"

namespace {

using board_test::BoardScene;
using board_test::BoardSceneOptions;

// Stands in for a hold slot's on-screen button: records how requests were answered.
struct RecordingHoldButton final : HoldButtonView {
    explicit RecordingHoldButton(engine::Vec3 at) : at(at) {}
    void ShowDenied() override { ++denied; }
    void ShowAccept() override { ++accepted; }
    engine::Vec3 position() const override { return at; }
    engine::Vec3 at;
    int denied = 0;
    int accepted = 0;
};

// The board starts in frame 1; its preview is made 0.4 s later and its first block 0.6 s after.
constexpr int kFramesToPreview = 1 + 12;
// 18 frames for 0.6 s is 30 frames a second, so the preview is there after frame 13 and the first
// block after frame 31.
constexpr int kFramesToFirstBlock = kFramesToPreview + 18;
constexpr engine::Vec3 kInFront{0, 0, 0.51f};

struct SideAreaFixture : ::testing::Test {
    // Must come before the two references, which are bound to objects the scene makes. Without
    // withSide, scene.side would be null.
    BoardScene scene{BoardSceneOptions{.withSide = true}};
    BoardSideArea& side = *scene.side;
    BoardController& board = *scene.board;
    RecordingHoldButton slot0{{1.0f, 2.0f, 0.0f}};
    RecordingHoldButton slot1{{1.0f, -2.0f, 0.0f}};
    std::vector<engine::Vec3> destroyEffects;

    void SetUp() override {
        scene.sequence->useDifferentBlockSequence = false;  // so the test can read the blocks
        side.holdButtons = {&slot0, &slot1};
        side.holdDestroyEffect = [this](engine::Node& area, engine::Vec3 at) {
            // The effect is handed the hold area's node and a position; the tests compare the
            // positions in the order they arrive.
            EXPECT_EQ(&area, side.holdArea);
            destroyEffects.push_back(at);
        };
    }
    // A failed ASSERT leaves only this helper, not the calling test, which is why falling() has to
    // cope with a missing block.
    void StartGame() {
        scene.Step(kFramesToFirstBlock);
        ASSERT_NE(board.activeBlock(), nullptr);
    }
    // Index IDs from the top of the column down; -1 marks an empty entry, so a gap shows up in the
    // comparison.
    std::vector<int> previewIDs() const {
        std::vector<int> ids;
        for (const auto& block : side.nextBlockInfo)
            ids.push_back(block ? block->indexID() : -1);
        return ids;
    }
    int falling() const { return board.activeBlock() ? board.activeBlock()->indexID() : -1; }
    // Answers -1 for an empty slot. The slot is used as an index directly, so callers pass 0 or 1.
    int held(int slot) const {
        BlockBaseClass* block = side.holdBlockInfo[std::size_t(slot)].get();
        return block ? block->indexID() : -1;
    }
    // Entry k hangs 3 units below the one before it, moved by its type's shift. A type 3 block at
    // k = 2 is expected at x = -0.75, y = -0.25 - 6 = -6.25, z = 0.51. An empty preview would pass
    // without a check, so callers compare the IDs first.
    void ExpectPreviewPlaced() const {
        for (std::size_t k = 0; k < side.nextBlockInfo.size(); ++k) {
            const BlockBaseClass& block = *side.nextBlockInfo[k];
            const engine::Vec3 shift = BoardSideArea::shift(block.type());
            EXPECT_EQ(block.node().parent(), side.nextArea) << k;
            EXPECT_EQ(block.node().localScale, (engine::Vec3{0.5f, 0.5f, 0.5f})) << k;
            EXPECT_FLOAT_EQ(block.node().localPosition.x, shift.x) << k;
            EXPECT_FLOAT_EQ(block.node().localPosition.y, shift.y - 3.0f * float(k)) << k;
            EXPECT_FLOAT_EQ(block.node().localPosition.z, shift.z + 0.51f) << k;
        }
    }
};

TEST(BoardSideArea, ShiftTableByType) {
    const engine::Vec3 expected[17] = {{-0.5f, 0, 0},       {-0.75f, 0, 0},     {-0.5f, 0, 0},
                                       {-0.75f, -0.25f, 0}, {-0.75f, 0, 0},     {-0.75f, -0.25f, 0},
                                       {-0.5f, -0.25f, 0},  {-0.5f, -0.25f, 0}, {-0.5f, -0.25f, 0},
                                       {-0.5f, -0.25f, 0},  {-0.5f, -0.25f, 0}, {-0.5f, -0.5f, 0},
                                       {-0.5f, -0.25f, 0},  {-0.5f, -0.5f, 0},  {-0.5f, -0.5f, 0},
                                       {-0.5f, -0.25f, 0},  {-0.5f, -0.25f, 0}};
    // The loop covers types 0 to 16; the streamed type names the table row that differs.
    for (int type = 0; type < 17; ++type) {
        EXPECT_EQ(BoardSideArea::shift(type), expected[type]) << type;
    }
}

TEST_F(SideAreaFixture, TouchEnableSwitchesTheTouchControl) {
    side.TouchEnable(false);  // without a touch control: nothing to switch
    HumanTouchControl& touch = scene.engine().CreateNode("Touch").AddComponent<HumanTouchControl>();
    side.touchControl = &touch;
    side.TouchEnable(false);
    EXPECT_FALSE(touch.isTouchEnable);
    side.TouchEnable(true);
    EXPECT_TRUE(touch.isTouchEnable);
}

TEST_F(SideAreaFixture, GetShiftAnswersZero) {
    for (int n : {0, 1, 5, 16})
        EXPECT_EQ(side.GetShift(n), (engine::Vec3{}));
}

TEST_F(SideAreaFixture, PreviewIsEmptyUntilTheBoardStartsThenHoldsFourInOrder) {
    scene.Step();
    EXPECT_TRUE(side.nextBlockInfo.empty());
    // One frame has already run, so this brings the total to kFramesToPreview.
    scene.Step(kFramesToPreview - 1);
    ASSERT_EQ(previewIDs(), (std::vector<int>{0, 1, 2, 3}));
    // The index points at the next sequence entry to take: entries 0 to 3 are in the preview, so 4
    // follows.
    EXPECT_EQ(side.sequenceIndex, 4);
    EXPECT_EQ(side.currentBlockIndexID, 4);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(side.nextBlockInfo[k]->type(), scene.sequence->sequence[k].type);
    }
    ExpectPreviewPlaced();
}

TEST_F(SideAreaFixture, FirstBlockIsPreviewBlockZeroAndThePreviewMovesUp) {
    StartGame();
    EXPECT_EQ(falling(), 0);
    EXPECT_EQ(board.activeBlock()->type(), scene.sequence->sequence[0].type);
    EXPECT_EQ(previewIDs(), (std::vector<int>{1, 2, 3, 4}));
    // One block left for the board and one was drawn to refill the column, so the index moves from
    // 4 to 5.
    EXPECT_EQ(side.sequenceIndex, 5);
    ExpectPreviewPlaced();
    EXPECT_EQ(board.activeBlock()->node().parent(), &board.node());
}

TEST_F(SideAreaFixture, PreviewBlocksCarryTheSequencesItemMarks) {
    scene.sequence->SpecialItemLevel(-10);  // every block marked
    // The scene switches marks off unless withItems is set, so they are turned on again here,
    // before the first step.
    scene.sequence->needSpecialItem = true;
    scene.Step(kFramesToPreview);
    ASSERT_EQ(side.nextBlockInfo.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        const BlockSequenceDetail& detail = scene.sequence->sequence[k];
        ASSERT_NE(detail.specialType, -1);
        auto* block = dynamic_cast<BlockType*>(side.nextBlockInfo[k].get());
        ASSERT_NE(block, nullptr);
        // specialLocation is an index into the block's elements; the element there must carry the
        // item number the sequence chose.
        const auto& element = block->current.elements[std::size_t(detail.specialLocation)];
        EXPECT_EQ(element.itemNumber, detail.specialType) << k;
    }
}

TEST_F(SideAreaFixture, HoldIntoAnEmptySlotTakesTheFirstPreviewBlock) {
    StartGame();
    BlockBaseClass* parked = board.activeBlock();
    EXPECT_TRUE(side.CanSwapHoldItem(0));
    EXPECT_TRUE(side.SwapHoldItem(0));
    EXPECT_EQ(held(0), 0);
    EXPECT_EQ(falling(), 1);
    EXPECT_EQ(previewIDs(), (std::vector<int>{2, 3, 4, 5}));
    ExpectPreviewPlaced();
    // Parking uses up the block's one hold. The flag stays with the block, so it still counts when
    // the block comes back out.
    EXPECT_FALSE(parked->canSwap());
    EXPECT_EQ(parked->node().parent(), side.holdArea);
    EXPECT_EQ(parked->node().localScale, (engine::Vec3{0.5f, 0.5f, 0.5f}));
    // The target is the button's position plus the type's shift, not the area's origin. For a type
    // 0 block in slot 0 that is (1, 2, 0) + (-0.5, 0, 0) + (0, 0, 0.51) = (0.5, 2, 0.51).
    EXPECT_EQ(parked->node().localPosition,
              slot0.at + BoardSideArea::shift(parked->type()) + kInFront);
    EXPECT_EQ(slot0.accepted, 1);
    EXPECT_EQ(slot0.denied, 0);
    EXPECT_EQ(scene.SoundCount(5), 0);
}

TEST_F(SideAreaFixture, HoldIntoAFullSlotBringsTheParkedBlockBackWithoutTouchingThePreview) {
    StartGame();
    ASSERT_TRUE(side.SwapHoldItem(0));  // block 0 parked, block 1 falling
    EXPECT_TRUE(side.SwapHoldItem(0));
    EXPECT_EQ(falling(), 0);
    EXPECT_EQ(held(0), 1);
    EXPECT_EQ(previewIDs(), (std::vector<int>{2, 3, 4, 5}));
    // Four entries for the preview, one for the first block and one for the first hold make 6. The
    // second swap exchanges two existing blocks and draws nothing.
    EXPECT_EQ(side.sequenceIndex, 6);
    // Sound 5 belongs to the exchange with a full slot; the first hold, into an empty one, did not
    // play it.
    EXPECT_EQ(scene.SoundCount(5), 1);
    EXPECT_EQ(board.activeBlock()->node().parent(), &board.node());
    // The half size used in the hold area must be undone when a block returns to the board.
    EXPECT_EQ(board.activeBlock()->node().localScale, (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(slot0.accepted, 2);
}

TEST_F(SideAreaFixture, ABlockThatCameOutOfASlotIsRefusedWithTheRefusalAndSound9) {
    StartGame();
    ASSERT_TRUE(side.SwapHoldItem(0));
    ASSERT_TRUE(side.SwapHoldItem(0));  // block 0 back, no longer holdable
    // Slot 1 is empty and still refuses, because the limit lies with the falling block and not
    // with the slot. Asking alone shows nothing on the button: denied is 1 after this question and
    // the real request together.
    EXPECT_FALSE(side.CanSwapHoldItem(1));
    EXPECT_FALSE(side.SwapHoldItem(1));
    EXPECT_EQ(slot1.denied, 1);
    EXPECT_EQ(slot1.accepted, 0);
    EXPECT_EQ(scene.SoundCount(9), 1);
    EXPECT_EQ(falling(), 0);
    EXPECT_EQ(held(0), 1);
    EXPECT_EQ(held(1), -1);
    EXPECT_FALSE(side.SwapHoldItem(0));
    EXPECT_EQ(slot0.denied, 1);
    EXPECT_EQ(scene.SoundCount(9), 2);
}

TEST_F(SideAreaFixture, AFreshBlockFromThePreviewMayBeParkedInTheOtherSlot) {
    StartGame();
    ASSERT_TRUE(side.SwapHoldItem(0));
    // Block 1 came straight from the preview and has not been held, so a second hold in a row is
    // allowed. The limit is one hold per block, not one per turn.
    EXPECT_TRUE(side.SwapHoldItem(1));
    EXPECT_EQ(held(0), 0);
    EXPECT_EQ(held(1), 1);
    EXPECT_EQ(falling(), 2);
    EXPECT_EQ(previewIDs(), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(side.holdBlockInfo[1]->node().localPosition,
              slot1.at + BoardSideArea::shift(side.holdBlockInfo[1]->type()) + kInFront);
}

TEST_F(SideAreaFixture, StoppedBoardRefusesSilently) {
    scene.Step(kFramesToPreview);
    EXPECT_FALSE(side.CanSwapHoldItem(0));  // no falling block yet
    EXPECT_FALSE(side.SwapHoldItem(0));
    // The steps add to the 13 already run, 44 in total. The first block appears at frame 31 and,
    // with no gravity at this game speed, is still falling.
    StartGame();
    board.isPause = true;
    EXPECT_FALSE(side.CanSwapHoldItem(0));
    EXPECT_FALSE(side.SwapHoldItem(0));
    // A stopped board gives neither answer on the button, unlike a refused block, which shows the
    // denial and plays sound 9.
    EXPECT_EQ(slot0.denied + slot0.accepted, 0);
    EXPECT_EQ(scene.SoundCount(9), 0);
    EXPECT_EQ(falling(), 0);
}

TEST_F(SideAreaFixture, SlotNumbersOutsideTheTwoSlotsDoNothing) {
    StartGame();
    // Covers a number below the range, the first one past it and one far beyond, both for a local
    // request and for the server's call.
    for (int n : {-1, 2, 99}) {
        EXPECT_FALSE(side.SwapHoldItem(n)) << n;
        side.RemoteSwapHoldItem(n);
    }
    EXPECT_EQ(falling(), 0);
    EXPECT_EQ(held(0), -1);
    EXPECT_EQ(held(1), -1);
    EXPECT_EQ(scene.SoundCount(9), 0);
}

TEST_F(SideAreaFixture, OnANetworkBoardAHoldRequestGoesToTheServerAndCountsAsAccepted) {
    StartGame();
    // The board's command path as a network match makes it, with the player's object reduced to
    // the hold requests it sends.
    struct Sender final : PlayerNetworkCommands {
        void CmdMoveLeft() override {}
        void CmdMoveRight() override {}
        void CmdRotateLeft() override {}
        void CmdRotateRight() override {}
        void CmdMoveDown() override {}
        void CmdDocking() override {}
        void CmdSwapHoldItem(int number) override { sent.push_back(number); }
        std::vector<int> sent;
    } player;
    auto& path = board.node().AddComponent<NetworkBoard>();
    path.board = &board;
    path.player = &player;
    board.commands = &path;
    std::vector<int>& sent = player.sent;
    // On a network board true means that the request was sent. The blocks and the button stay as
    // they are until RemoteSwapHoldItem runs.
    EXPECT_TRUE(side.SwapHoldItem(1));
    // The AI's request takes the same path to the server, so it lands in the same list after the
    // first one.
    side.AISendNetworkSwapHoldItem(0);
    EXPECT_EQ(sent, (std::vector<int>{1, 0}));
    EXPECT_EQ(falling(), 0);  // the swap waits for the server's call
    EXPECT_EQ(held(1), -1);
    EXPECT_EQ(slot1.accepted, 0);
    side.RemoteSwapHoldItem(1);
    EXPECT_EQ(held(1), 0);
    EXPECT_EQ(falling(), 1);
}

TEST_F(SideAreaFixture, RemoteRefusalShowsEverywhereButSoundsOnlyOnTheMasterBoard) {
    StartGame();
    side.RemoteSwapHoldItem(0);
    EXPECT_EQ(held(0), 0);
    // Block 0 has now used its hold, which sets up the two refusals below.
    side.RemoteSwapHoldItem(0);  // block 0 comes back
    EXPECT_EQ(falling(), 0);
    board.isNetworkMaster = false;
    side.RemoteSwapHoldItem(1);
    EXPECT_EQ(slot1.denied, 1);
    EXPECT_EQ(scene.SoundCount(9), 0);
    board.isNetworkMaster = true;
    side.RemoteSwapHoldItem(1);
    EXPECT_EQ(slot1.denied, 2);
    EXPECT_EQ(scene.SoundCount(9), 1);
}

TEST_F(SideAreaFixture, DestroyHoldItemEmptiesBothSlotsAndTheNextHoldTakesThePreview) {
    StartGame();
    ASSERT_TRUE(side.SwapHoldItem(0));
    ASSERT_TRUE(side.SwapHoldItem(1));
    // Taken before the slots are emptied, so the test can still see what becomes of the blocks
    // themselves.
    engine::Ref<BlockBaseClass> first = side.holdBlockInfo[0];
    engine::Ref<BlockBaseClass> second = side.holdBlockInfo[1];
    EXPECT_TRUE(side.DestroyHoldItem());
    EXPECT_EQ(held(0), -1);
    EXPECT_EQ(held(1), -1);
    // One effect per full slot, in slot order, at the button's position and not at the block's
    // shifted one.
    EXPECT_EQ(destroyEffects, (std::vector<engine::Vec3>{slot0.at, slot1.at}));
    // The slots are empty at once, but the blocks are checked only after a frame has run; by then
    // both references must have turned empty.
    scene.Step();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);

    EXPECT_EQ(falling(), 2);
    EXPECT_EQ(previewIDs(), (std::vector<int>{3, 4, 5, 6}));
    // An emptied slot behaves like one never used: block 2 is parked and block 3 comes from the
    // preview, not from a slot.
    EXPECT_TRUE(side.SwapHoldItem(0));
    EXPECT_EQ(held(0), 2);
    EXPECT_EQ(falling(), 3);
    EXPECT_EQ(previewIDs(), (std::vector<int>{4, 5, 6, 7}));
}

TEST_F(SideAreaFixture, DestroyHoldItemWithEmptySlotsAnswersFalse) {
    StartGame();
    EXPECT_FALSE(side.DestroyHoldItem());
    EXPECT_TRUE(destroyEffects.empty());
    ASSERT_TRUE(side.SwapHoldItem(1));
    EXPECT_TRUE(side.DestroyHoldItem());
    // Slot 0 is empty and is skipped, so there is a single effect.
    EXPECT_EQ(destroyEffects, (std::vector<engine::Vec3>{slot1.at}));
}

TEST_F(SideAreaFixture, TheBoardsAttackSoundsOnlyWhenAHeldBlockWasDestroyed) {
    StartGame();
    // With both slots empty the attack has nothing to destroy and must stay silent.
    board.DestroyHoldItem();
    EXPECT_EQ(scene.SoundCount(3), 0);
    ASSERT_TRUE(side.SwapHoldItem(0));
    board.DestroyHoldItem();
    EXPECT_EQ(scene.SoundCount(3), 1);
}

TEST_F(SideAreaFixture, TitlesAreLocalisedWhenTheAreaStarts) {
    ASSERT_TRUE(scene.engine().localization().Load(TESSILO_TEST_SOURCE_DIR "/assets/lang"));
    // The labels must be in place before the first step, since the area writes its titles when it
    // starts.
    side.nextLabel = &scene.engine().CreateNode("NextTitle");
    side.holdLabel = &scene.engine().CreateNode("HoldTitle");
    scene.Step();
    EXPECT_EQ(side.nextLabel->text->text, "Next");
    EXPECT_EQ(side.holdLabel->text->text, "Hold");
    EXPECT_EQ(side.holdLabel->text->font, "DejaVu Sans");
}

TEST_F(SideAreaFixture, AColumnAlreadyHoldingMoreThanFourTakesNoMore) {
    scene.Step(kFramesToPreview);
    side.ScheduleNextItem();  // a fifth is still allowed
    EXPECT_EQ(side.nextBlockInfo.size(), 5u);
    side.ScheduleNextItem();
    EXPECT_EQ(side.nextBlockInfo.size(), 5u);
    // The refused call must not use up a sequence entry, or a block would be lost from the order.
    EXPECT_EQ(side.sequenceIndex, 5);
}

}  // namespace
