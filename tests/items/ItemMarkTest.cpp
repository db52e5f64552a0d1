/*
 * Puts item marks on settled cells, then docks, clears, blasts or strips them to see which marks
 * last and which one picks the next block. A mark lives in two places, the board's element record
 * and a SpecialElement on the cell's node, and the Mark helper fills both. Clearing a marked row
 * leaves the item number in specialBlockIndex, and the next block takes it and sets the index back
 * to -1. Removed nodes and components go only when a frame runs, so the tests step the scene
 * before they expect a Ref to be empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "board/SpecialElement.h"
#include "support/ItemScene.h"

namespace {

using items_test::BoardScene;
using items_test::ItemScene;
using items_test::kEmpty;

// Gives the settled cell at (x, y) an item mark with its label, as a docked marked cell has.
void Mark(ItemScene& items, int x, int y, int itemNumber) {
    engine::Node* cell = items.board().element(x, y).image.get();
    // A failed ASSERT leaves only this helper, not the test that called it, so cells must be set
    // before they are marked.
    ASSERT_NE(cell, nullptr);
    engine::Node& label = items.board().CreateSpecialItemLabel(itemNumber, cell);
    items.board().SetElementItem(x, y, itemNumber, &label);
    SpecialElement::Attach(*cell, itemNumber, &label);
}

TEST(SpecialElement, MarksACellAndComesOffWithItsLabel) {
    ItemScene items;
    items.SetCell(3, 0);
    engine::Node* cell = items.board().element(3, 0).image.get();
    EXPECT_EQ(SpecialElement::Of(cell), nullptr);
    EXPECT_EQ(SpecialElement::Of(nullptr), nullptr);

    engine::Node& first = items.board().CreateSpecialItemLabel(2, cell);
    SpecialElement& mark = SpecialElement::Attach(*cell, 2, &first);
    EXPECT_EQ(SpecialElement::Of(cell), &mark);
    EXPECT_EQ(mark.itemNumber, 2);
    EXPECT_EQ(mark.image.get(), &first);
    EXPECT_EQ(first.name(), "Item-2");

    // A new mark on the same cell replaces the old one and its label.
    engine::Ref<engine::Node> oldLabel = first;
    // For a moment the cell carries two labels. Attach then reuses the component already there, so
    // the reference taken above stays valid and only the number and label change.
    engine::Node& second = items.board().CreateSpecialItemLabel(5, cell);
    EXPECT_EQ(&SpecialElement::Attach(*cell, 5, &second), &mark);
    EXPECT_EQ(mark.itemNumber, 5);
    items.Step();
    EXPECT_FALSE(oldLabel);

    // Refs turn empty once their object is destroyed, so they can be tested after the step, when a
    // plain pointer or reference would dangle.
    engine::Ref<engine::Node> label = second;
    engine::Ref<SpecialElement> alive = mark;
    mark.Remove();
    EXPECT_EQ(SpecialElement::Of(cell), nullptr);  // no longer a mark, even before the frame ends
    items.Step();
    EXPECT_FALSE(label);
    EXPECT_FALSE(alive);
    EXPECT_EQ(items.board().element(3, 0).image.get(), cell);  // the cell stays
    EXPECT_EQ(items.board().GetBoardData(0), BoardScene::Row({3}));
}

TEST(SpecialElement, RemoveWithoutALabel) {
    ItemScene items;
    items.SetCell(3, 0);
    engine::Node* cell = items.board().element(3, 0).image.get();
    // A mark may have no label at all, and Remove must still take the component off without
    // touching the cell.
    SpecialElement& mark = SpecialElement::Attach(*cell, 1, nullptr);
    engine::Ref<SpecialElement> alive = mark;
    mark.Remove();
    items.Step();
    EXPECT_FALSE(alive);
    EXPECT_NE(items.board().element(3, 0).image.get(), nullptr);
}

// Two rows 0 and 1, full but for column 5, and a standing domino that fills both.
struct PendingCase {
    struct Placed {
        int x, y, itemNumber;
    };
    std::vector<Placed> marks;  // on the settled cells
    int dominoMark;             // on the domino's lower cell (column 5, row 0); -1 none
    int expected;               // the next block's kind
    const char* what;
};

TEST(PendingItem, ClearingAMarkedCellMakesTheNextBlockThatItem) {
    // In the first case row 0 has marks at columns 2 and 7, so column 7 wins with item 3 and the
    // mark in row 1 is ignored. In the third, row 0 has 2, 5 (the domino) and 9, so 9 wins with
    // item 1.
    const PendingCase cases[] = {
        {{{3, 1, 1}, {2, 0, 2}, {7, 0, 3}}, -1, 3, "rightmost mark of the lowest row wins"},
        {{{8, 1, 0}}, -1, 0, "a mark in the higher row only"},
        {{{2, 0, 0}, {9, 0, 1}}, 2, 1, "the docked block's own mark counts as a cell of its row"},
        {{{2, 0, 0}, {4, 0, 3}}, 2, 2, "the docked mark at column 5 is right of the others"},
    };
    for (const PendingCase& c : cases) {
        ItemScene items;
        const int holed = BoardScene::RowWithHoles({5});
        // The third row is incomplete on purpose: it survives and drops from row 2 to row 0, which
        // the last check uses to prove that both full rows went.
        items.SetRows({holed, holed, BoardScene::Row({1})});
        for (const auto& mark : c.marks)
            Mark(items, mark.x, mark.y, mark.itemNumber);

        // The domino's cells lie one column right of its x, so x 4 fills the holes in column 5.
        BlockType& domino = items.scene.Spawn(1, 1, 4, 5);
        // SetBonus takes the item number first, then the cell's index; index 1 is the lower cell
        // in this rotation.
        if (c.dominoMark >= 0) domino.SetBonus(c.dominoMark, 1);
        ASSERT_TRUE(items.board().Docking());
        ASSERT_GT(items.scene.StepUntilBlock(), 0) << c.what;

        auto* item = dynamic_cast<SpecialType*>(items.board().activeBlock());
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(item->type(), c.expected) << c.what;
        EXPECT_EQ(item->current, (SpecialType::Location{4, 21}));
        // The pending item is used up by this block, so the one after it is not an item again.
        EXPECT_EQ(items.board().specialBlockIndex, -1);
        EXPECT_EQ(items.Rows(2), (std::vector<int>{BoardScene::Row({1}), kEmpty})) << c.what;
    }
}

TEST(SpecialElement, DockedMarkedCellKeepsItsMark) {
    ItemScene items;
    BlockType& domino = items.scene.Spawn(1, 1, 6, 5);
    // The board is otherwise empty, so no row completes and the mark stays on column 7, row 1.
    domino.SetBonus(4, 0);  // the upper cell
    ASSERT_TRUE(items.board().Docking());
    items.Step(3);
    engine::Node* cell = items.board().element(7, 1).image.get();
    ASSERT_NE(cell, nullptr);
    SpecialElement* mark = SpecialElement::Of(cell);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->itemNumber, 4);
    ASSERT_TRUE(mark->image);
    EXPECT_EQ(mark->image->name(), "Item-4");
    EXPECT_EQ(mark->image->parent(), cell);
    EXPECT_EQ(items.board().element(7, 1).itemNumber, 4);
    EXPECT_EQ(SpecialElement::Of(items.board().element(7, 0).image.get()), nullptr);
}

TEST(PendingItem, ItemBlockLandingAfterAClearTakesThePendingItem) {
    // A filling shot completes a marked row; the gun's own landing then brings the item block.
    ItemScene items;
    items.SetRows({BoardScene::RowWithHoles({5})});
    Mark(items, 10, 0, 2);
    SpecialType& gun = items.Make(SpecialType::fillingGun);
    // Turning a gun fires it. The shot fills column 5 and completes the row while the gun itself
    // is still falling.
    ASSERT_TRUE(items.board().RotateRight());
    items.StepUntil([&] { return !gun.isFire(); });
    // The item waits here because the gun is still the active block; no new block can take it
    // until the gun has docked.
    EXPECT_EQ(items.board().specialBlockIndex, 2);
    EXPECT_EQ(items.board().activeBlock(), &gun);
    ASSERT_TRUE(items.board().Docking());
    ASSERT_GT(items.scene.StepUntilBlock(), 0);
    ASSERT_NE(items.board().activeBlock(), nullptr);
    // The mark's number is also the item block's kind: 2 comes back as the drill.
    EXPECT_EQ(items.board().activeBlock()->type(), SpecialType::drill);
    EXPECT_TRUE(items.board().activeBlock()->isSpecial());
}

TEST(PendingItem, DestroyedMarkedCellsGiveNothing) {
    // Only cleared rows collect marks; a bomb that blows a marked cell away does not.
    ItemScene items;
    // The hole in column 10 keeps the row from completing, so a clear cannot collect the mark. The
    // bomb at x 3 takes columns 3 to 6 of row 0, and with them the mark at 5.
    items.SetRows({BoardScene::RowWithHoles({10})});
    Mark(items, 5, 0, 1);
    SpecialType& bomb = items.Make(SpecialType::bomb, 3, 1);
    bomb.DockImmediately();
    items.Step(30);
    EXPECT_EQ(items.board().specialBlockIndex, -1);
    EXPECT_EQ(items.board().GetBoardData(0), BoardScene::RowWithHoles({3, 4, 5, 6, 10}));
}

TEST(ItemMarkAttack, DestroyBoardSpecialElementLabelRemovesEveryMark) {
    ItemScene items;
    items.SetRows({BoardScene::Row({1, 2}), BoardScene::Row({10})});
    Mark(items, 2, 0, 0);
    Mark(items, 10, 1, 3);
    engine::Ref<engine::Node> label0 = items.board().element(2, 0).itemLabel;
    engine::Ref<engine::Node> label1 = items.board().element(10, 1).itemLabel;
    // Without these checks, labels that were never made would pass the later tests for being gone.
    ASSERT_TRUE(label0);
    ASSERT_TRUE(label1);

    items.board().DestroyBoardSpecialElementLabel();
    // One sound for the whole call, although two marks were removed.
    EXPECT_EQ(items.SoundCount(4), 1);
    items.Step();
    EXPECT_FALSE(label0);
    EXPECT_FALSE(label1);
    EXPECT_EQ(items.board().element(2, 0).itemNumber, -1);
    EXPECT_EQ(items.board().element(10, 1).itemNumber, -1);
    EXPECT_EQ(SpecialElement::Of(items.board().element(2, 0).image.get()), nullptr);
    EXPECT_EQ(SpecialElement::Of(items.board().element(10, 1).image.get()), nullptr);
    EXPECT_NE(items.board().element(2, 0).image.get(), nullptr);  // the cells stay

    // Nothing left to remove: no sound.
    items.board().DestroyBoardSpecialElementLabel();
    // The count runs from the start of the scene, so staying at 1 means the second call was
    // silent.
    EXPECT_EQ(items.SoundCount(4), 1);
}

}  // namespace
