/*
 * Checks how an item block is made, shaped, moved and shown while it falls, and which ordinary
 * block operations it refuses or ignores. Tests put an item on the board, set a few cells around
 * it, call the item or the board's controls, and compare `current`, the node's position and the
 * landing image. `current` changes at once, while the node may still be sliding, so some positions
 * can be read only after a step. A rising stack is imitated by setting boardIsMoving by hand, and
 * the flag is lowered again afterwards.
 */
#include <gtest/gtest.h>

#include "support/ItemScene.h"

namespace {

using items_test::ItemScene;

TEST(SpecialType, FixedMapPerKind) {
    struct Case {
        int type;
        SpecialType::ItemMap masks;
    };
    // Each mask is one row, counted upwards from the item's own row, and bit 0 is the column
    // locationX. So 2 is a single cell one column to the right, and 6 is two cells, one and two
    // columns to the right. Types outside the four kinds get the filling gun's shape.
    const Case cases[] = {
        {SpecialType::fillingGun, {2, 2, 2}},
        {SpecialType::breakingGun, {2, 2, 0}},
        {SpecialType::drill, {6, 6, 0}},
        {SpecialType::bomb, {6, 6, 0}},
        {4, {2, 2, 2}},
        {-1, {2, 2, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpecialType::FixedMap(c.type), c.masks) << "type " << c.type;
}

TEST(SpecialType, TravelTimeCountsWholeFives) {
    const std::pair<int, float> cases[] = {{0, 0.0f},   {4, 0.0f},   {5, 0.03f}, {9, 0.03f},
                                           {10, 0.06f}, {14, 0.06f}, {21, 0.12f}};
    for (auto [rows, seconds] : cases) {
        // The arguments are the gun's row and the arrival row. From 21 to 7 is 14 rows, which
        // holds two whole fives and takes 0.06 s; the remaining four rows add nothing.
        EXPECT_FLOAT_EQ(SpecialType::TravelTime(21, 21 - rows), seconds) << rows << " rows";
    }
}

TEST(SpecialType, FactoryMakesEachKindUnderTheBoard) {
    ItemScene items;
    for (int kind = 0; kind <= 3; ++kind) {
        BlockBaseClass* block = items.board().specialBlockTemplate(items.board(), kind);
        ASSERT_NE(block, nullptr) << kind;
        EXPECT_EQ(block->type(), kind);
        EXPECT_TRUE(block->isSpecial());
        EXPECT_EQ(block->node().parent(), &items.board().node());
        engine::Node* image = block->node().Find("Image");
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->sprite.has_value());
        EXPECT_EQ(image->sprite->texture, "item-" + std::to_string(kind));
        // The factory is called directly here, without CreateSpecialBlock, so the test takes each
        // block away itself before making the next.
        block->RemoveGameobject();
    }
    // Item numbers 4 to 6 are attacks, not item blocks.
    for (int number : {-1, 4, 5, 6}) {
        EXPECT_EQ(items.board().specialBlockTemplate(items.board(), number), nullptr) << number;
    }
}

TEST(SpecialType, NewItemStandsAtTheTopWithItsProjectedImage) {
    struct Case {
        int kind;
        // Place of the image inside the board's landing node. A gun's cell is one column to the
        // right, so x is 1; a two-wide item is centred between columns 1 and 2, so x is 1.5.
        engine::Vec3 offset;
        engine::Vec3 scale;
    };
    const Case cases[] = {
        {SpecialType::fillingGun, {1, 0, 0}, {1, 1, 1}},
        {SpecialType::breakingGun, {1, 0, 0}, {1, 1, 1}},
        {SpecialType::drill, {1.5f, 0.5f, 0}, {2, 2, 2}},
        {SpecialType::bomb, {1.5f, 0.05f, 0}, {1, 1, 1}},  // the template's own scale
    };
    for (const Case& c : cases) {
        ItemScene items;
        // Make is avoided because it sets the item's place and its landing image once more, which
        // would hide a wrong start.
        items.board().CreateSpecialBlock(c.kind);
        auto* item = dynamic_cast<SpecialType*>(items.board().activeBlock());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->current, (SpecialType::Location{4, 21})) << c.kind;
        EXPECT_EQ(item->node().localPosition, (engine::Vec3{4, 21, 0}));
        EXPECT_EQ(item->node().parent(), &items.board().node());
        EXPECT_EQ(item->elementMap, SpecialType::FixedMap(c.kind));
        // Turning an item fires it or is refused, so its shape is the same for each rotation.
        // map() returns four rows, and the fourth, which FixedMap lacks, is empty.
        for (int rotation = 0; rotation < 4; ++rotation) {
            const auto masks = SpecialType::FixedMap(c.kind);
            EXPECT_EQ(item->map(rotation),
                      (BlockShapes::RowMasks{masks[0], masks[1], masks[2], 0}));
        }
        EXPECT_EQ(item->currentR(), 0);
        EXPECT_EQ(item->indexID(), 0);
        EXPECT_FALSE(item->isFire());
        EXPECT_EQ(items.board().specialBlockIndex, -1);

        engine::Node* projected = item->projectedImage();
        ASSERT_NE(projected, nullptr);
        EXPECT_EQ(projected->parent(), items.board().ProjectedObject());
        EXPECT_EQ(projected->localPosition, c.offset) << c.kind;
        EXPECT_EQ(projected->localScale, c.scale) << c.kind;
        // Empty board: the landing image is on the floor under the item.
        EXPECT_EQ(items.board().ProjectedObject()->localPosition, (engine::Vec3{4, 0, 0}));
    }
}

TEST(SpecialType, GunProjectionShowsTheRowAboveTheColumnsTopCell) {
    ItemScene items;
    items.SetCell(5, 0);
    items.SetCell(5, 7);   // the top cell, over a hole
    items.SetCell(6, 12);  // another column does not count
    SpecialType& gun = items.Make(SpecialType::breakingGun);
    EXPECT_EQ(gun.projected, (SpecialType::Location{4, 8}));
    EXPECT_EQ(items.board().ProjectedObject()->localPosition, (engine::Vec3{4, 8, 0}));
    // One step right puts the gun over column 6, whose top cell is in row 12, so the landing row
    // goes from 8 to 13.
    ASSERT_TRUE(gun.MoveRight());
    EXPECT_EQ(items.board().ProjectedObject()->localPosition, (engine::Vec3{5, 13, 0}));
}

TEST(SpecialType, HoldIsRefused) {
    items_test::BoardSceneOptions options;
    // The hold calls below go through scene.side, so the scene has to be built with its side area.
    options.withSide = true;
    ItemScene items(options);
    SpecialType& item = items.Make(SpecialType::drill);
    // Even an explicit permission must not make an item swappable.
    item.SetCanSwap(true);
    EXPECT_FALSE(item.canSwap());
    EXPECT_FALSE(items.scene.side->CanSwapHoldItem(0));
    EXPECT_FALSE(items.scene.side->SwapHoldItem(0));
    // Asking whether a swap is possible and trying one are both refused, but together they may
    // sound only once.
    EXPECT_EQ(items.SoundCount(BoardSideArea::refusedSound), 1);
    EXPECT_EQ(items.board().activeBlock(), &item);
    EXPECT_FALSE(items.scene.side->holdBlockInfo[0]);
    EXPECT_EQ(item.node().parent(), &items.board().node());
}

TEST(SpecialType, SidewaysStopsAtTheWalls) {
    struct Case {
        int kind;
        int rightmost;
    };
    // A two-wide item at locationX 9 would poke into the right wall.
    const Case cases[] = {{SpecialType::fillingGun, 9},
                          {SpecialType::breakingGun, 9},
                          {SpecialType::drill, 8},
                          {SpecialType::bomb, 8}};
    // The playing columns are 1 to 10. The leftmost cell of each kind is at locationX + 1, so each
    // can go down to locationX 0, four moves from the start. On the right, a gun at 9 fills column
    // 10, and a two-wide item at 8 fills columns 9 and 10.
    for (const Case& c : cases) {
        ItemScene items;
        SpecialType& item = items.Make(c.kind);
        int moves = 0;
        while (item.MoveLeft())
            ++moves;
        EXPECT_EQ(moves, 4) << c.kind;
        EXPECT_EQ(item.currentX(), 0);
        // No frame was stepped since the moves, so a sideways move has to place the node at once,
        // unlike a fall, which slides.
        EXPECT_EQ(item.node().localPosition.x, 0.0f);
        EXPECT_FALSE(item.MoveLeft());
        while (item.MoveRight())
            ++moves;
        EXPECT_EQ(item.currentX(), c.rightmost) << c.kind;
        EXPECT_EQ(item.currentY(), 21);
        EXPECT_FALSE(item.MoveRight());
        EXPECT_EQ(items.board().ProjectedObject()->localPosition.x, float(c.rightmost));
    }
}

TEST(SpecialType, SidewaysAgainstTheStackAndWhileRising) {
    ItemScene items;
    // The gun fills column 5 in rows 10 to 12.
    SpecialType& gun = items.Make(SpecialType::fillingGun, 4, 10);
    items.SetCell(4, 12);  // beside the gun's top row
    EXPECT_FALSE(gun.MoveLeft());
    EXPECT_EQ(gun.current, (SpecialType::Location{4, 10}));

    items.SetCell(6, 9);  // beside the row under the gun
    EXPECT_TRUE(gun.MoveRight());
    EXPECT_EQ(gun.current, (SpecialType::Location{5, 10}));
    EXPECT_TRUE(gun.MoveLeft());

    // While the stack rises the move is tested one row lower, where the gun is about to be;
    // the gun keeps its own row.
    items.board().boardIsMoving = true;
    // Tested in rows 9 to 11, the gun now meets the cell at (6, 9), which did not stop the same
    // move above.
    EXPECT_FALSE(gun.MoveRight());
    EXPECT_EQ(gun.current, (SpecialType::Location{4, 10}));
    items.board().boardIsMoving = false;
}

TEST(SpecialType, FallingOneRowAtATime) {
    ItemScene items;
    items.SetCell(5, 3);
    SpecialType& gun = items.Make(SpecialType::breakingGun, 4, 5);
    ASSERT_TRUE(gun.CanMoveDown());
    // The row in `current` changes inside this call and the node follows in a slide, so the node's
    // position is compared only after the step.
    ASSERT_TRUE(gun.MoveDown());
    EXPECT_EQ(gun.currentY(), 4);
    EXPECT_TRUE(gun.isMoving());  // a slide of one thirtieth of a second
    items.Step();
    EXPECT_FALSE(gun.isMoving());
    EXPECT_EQ(gun.node().localPosition, (engine::Vec3{4, 4, 0}));
    EXPECT_FALSE(gun.CanMoveDown());  // resting on the cell
    EXPECT_FALSE(gun.MoveDown());
    EXPECT_EQ(gun.currentY(), 4);
}

TEST(SpecialType, FallingWhileTheStackRises) {
    struct Case {
        int row;
        bool rising;
        bool canMoveDown;
    };
    const Case cases[] = {
        {0, false, false},  // the floor
        {1, false, true},
        {1, true, false},  // two rows lower would be below the floor
        {2, true, true},
    };
    for (const Case& c : cases) {
        ItemScene items;
        // The bomb's lowest mask is not empty, so locationY is also the row of its lowest cells
        // and 0 means lying on the floor.
        SpecialType& bomb = items.Make(SpecialType::bomb, 4, c.row);
        items.board().boardIsMoving = c.rising;
        EXPECT_EQ(bomb.CanMoveDown(), c.canMoveDown) << "row " << c.row << " rising " << c.rising;
        EXPECT_EQ(bomb.MoveDown(), c.canMoveDown);
        // A rise makes the test stricter but not the move longer: from row 2 the bomb is tested in
        // row 0 and still goes down only to row 1.
        EXPECT_EQ(bomb.currentY(), c.canMoveDown ? c.row - 1 : c.row);
        items.board().boardIsMoving = false;
    }

    // With a cell two rows under it, a rising stack would push it into the item.
    ItemScene items;
    items.SetCell(6, 3);
    // The drill fills columns 5 and 6, so the cell in column 6 is under its right half. Row 4 is
    // free for a normal fall; with the stack rising, row 3 is tested too and the cell is met.
    SpecialType& drill = items.Make(SpecialType::drill, 4, 5);
    EXPECT_TRUE(drill.CanMoveDown());
    items.board().boardIsMoving = true;
    EXPECT_FALSE(drill.CanMoveDown());
    items.board().boardIsMoving = false;
}

TEST(SpecialType, BoardControlsDriveTheItem) {
    ItemScene items;
    SpecialType& gun = items.Make(SpecialType::fillingGun);
    EXPECT_TRUE(items.board().MoveLeft());
    EXPECT_TRUE(items.board().MoveDown());
    EXPECT_EQ(gun.current, (SpecialType::Location{3, 20}));
    // Turning an item block is firing it, and it has no turning sound.
    EXPECT_TRUE(items.board().RotateLeft());
    // No frame has passed since MoveDown, so the shot is accepted while the gun is still sliding.
    EXPECT_TRUE(gun.isFire());
    EXPECT_EQ(items.SoundCount(0), 0);
}

}  // namespace

namespace {

using items_test::ItemScene;

TEST(SpecialType, RemovedMidShotLeavesTheBoardsLandingImageShown) {
    ItemScene items;
    SpecialType& gun = items.Make(SpecialType::breakingGun);
    // These references turn empty when their objects are destroyed, so they can be asked after the
    // removal, when `gun` itself must no longer be touched.
    engine::Ref<SpecialType> alive = gun;
    engine::Ref<engine::Node> projected = gun.projectedImage();
    ASSERT_TRUE(gun.Fire(1));  // 21 rows: the shot is still out
    EXPECT_FALSE(items.board().ProjectedObject()->activeSelf());
    // The landing node belongs to the board and outlives the gun. A gun removed while its shot has
    // that node hidden must show it again, or the blocks after it would have no visible landing
    // image.
    gun.RemoveGameobject();
    items.Step();
    EXPECT_FALSE(alive);
    EXPECT_FALSE(projected);
    EXPECT_TRUE(items.board().ProjectedObject()->activeSelf());
    // The shot arrives at a gun that is gone, does nothing and goes too.
    EXPECT_EQ(items.BulletCount(), 1);
    // The flight of 21 rows takes four frames. With the step above this makes six, so the shot has
    // certainly arrived.
    items.Step(5);
    EXPECT_EQ(items.SoundCount(7), 0);
    EXPECT_EQ(items.BulletCount(), 0);
}

TEST(SpecialType, ReparentsItsImage) {
    ItemScene items;
    SpecialType& bomb = items.Make(SpecialType::bomb, 2, 9);
    engine::Node& elsewhere = items.engine().CreateNode("Elsewhere");
    bomb.SetParent(&elsewhere);
    EXPECT_EQ(bomb.node().parent(), &elsewhere);
    // The local position is kept under the new parent, not recomputed from where the item stood
    // before.
    EXPECT_EQ(bomb.node().localPosition, (engine::Vec3{2, 9, 0}));
}

}  // namespace

namespace {

using items_test::ItemScene;

TEST(SpecialType, StaysAsItIsAtGameOver) {
    ItemScene items;
    items.SetCell(3, 20);  // a settled cell on the dead line
    SpecialType& gun = items.Make(SpecialType::breakingGun, 6, 15);
    engine::Node* image = gun.node().Find("Image");
    ASSERT_NE(image, nullptr);
    // The routine is kept in a variable so that its end can be waited for; the grey-out still
    // needs the further frames below.
    engine::Routine check = items.board().CheckBoardRule();
    items.StepUntil([&] { return check.done(); });
    items.Step(30);  // the grey-out runs row by row
    EXPECT_TRUE(items.board().isGameOver);
    EXPECT_EQ(image->sprite->texture, "item-1");
    EXPECT_EQ(gun.current, (SpecialType::Location{6, 15}));
    EXPECT_EQ(gun.node().localPosition, (engine::Vec3{6, 15, 0}));
    // This settled cell did change, so the grey-out really ran and the item's unchanged image does
    // not come from looking too early.
    EXPECT_EQ(items.board().element(3, 20).image->sprite->texture, "block-dead");
}

TEST(SpecialType, BlockOperationsWithoutMeaningForItemsChangeNothing) {
    ItemScene items;
    SpecialType& drill = items.Make(SpecialType::drill, 3, 12);
    // Counted beforehand, so that images added by CreateBlock would be noticed.
    const std::size_t children = drill.node().childCount();
    // The arguments differ from the item's own values, so applying them would show: 4 is not the
    // drill's type, and the vector given to Swap would move it away from (3, 12).
    drill.CreateBlock(4, 1);
    drill.SetBonus(2, 0);
    drill.Swap({-3, 2, 0});
    drill.Disable();
    EXPECT_EQ(drill.type(), SpecialType::drill);
    EXPECT_EQ(drill.current, (SpecialType::Location{3, 12}));
    EXPECT_EQ(drill.node().localPosition, (engine::Vec3{3, 12, 0}));
    EXPECT_EQ(drill.node().localScale, (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(drill.node().childCount(), children);
    EXPECT_EQ(drill.elementMap, SpecialType::FixedMap(SpecialType::drill));
}

}  // namespace
