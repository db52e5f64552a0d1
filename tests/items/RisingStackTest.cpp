#include <gtest/gtest.h>

#include <vector>

#include "support/ItemScene.h"

namespace {

using items_test::BoardScene;
using items_test::ItemScene;

// Pushes of garbage rows under a falling item block, through the board's own push routine.

void ColumnFive(ItemScene& items, int height) {
    for (int y = 0; y < height; ++y)
        items.SetCell(5, y);
}

TEST(ItemOnRisingStack, KeepsItsRowAndItsLandingImageFollowsTheStack) {
    ItemScene items;
    ColumnFive(items, 3);
    SpecialType& gun = items.Make(SpecialType::fillingGun, 4, 10);
    ASSERT_EQ(gun.projected.locationY, 3);
    items.board().AddLine(1);
    EXPECT_TRUE(items.board().boardIsMoving);
    ASSERT_GE(items.StepUntil([&] { return !items.board().isRunningAddLineProcess; }), 0);
    EXPECT_EQ(gun.current, (SpecialType::Location{4, 10}));
    EXPECT_EQ(gun.projected.locationY, 4);
    EXPECT_EQ(items.board().ProjectedObject()->localPosition, (engine::Vec3{4, 4, 0}));
}

TEST(ItemOnRisingStack, ShotFiredDuringAPushIsAimedAtTheRaisedStack) {
    ItemScene items;
    ColumnFive(items, 3);
    SpecialType& gun = items.Make(SpecialType::breakingGun, 4, 10);
    items.board().AddLine(1);
    ASSERT_TRUE(items.board().boardIsMoving);
    ASSERT_TRUE(gun.Fire(1));
    EXPECT_EQ(items.BulletCount(), 0);  // not aimed yet
    ASSERT_GE(items.StepUntil([&] { return !gun.isFire(); }), 0);
    EXPECT_EQ(gun.fireToPlaceY, 4);
    // The pushed column's top cell went; the three below it stay.
    for (int y = 1; y <= 2; ++y)
        EXPECT_NE(items.board().GetBoardData(y) & (1 << 5), 0) << y;
    EXPECT_EQ(items.board().GetBoardData(3) & (1 << 5), 0);
    EXPECT_EQ(items.board().GetBoardData(4), items_test::kEmpty);
}

TEST(ItemOnRisingStack, HardDropDuringAPushLandsOnTheRaisedStack) {
    ItemScene items;
    ColumnFive(items, 3);
    SpecialType& gun = items.Make(SpecialType::breakingGun, 4, 10);
    engine::Ref<SpecialType> alive = gun;
    items.board().AddLine(1);
    ASSERT_TRUE(items.board().Docking());
    items.Step();
    ASSERT_TRUE(items.board().boardIsMoving);
    EXPECT_EQ(gun.currentY(), 10);  // not measured while the stack rises
    items.StepUntil([&] { return !items.board().boardIsMoving; });
    ASSERT_TRUE(alive);
    EXPECT_EQ(gun.currentY(), 4);  // the column's top is now row 3
}

TEST(ItemOnRisingStack, RestingItemLandsBeforeTheRowComesIn) {
    items_test::BoardSceneOptions options;
    options.withSide = true;
    ItemScene items(options);
    ColumnFive(items, 3);
    SpecialType& bomb = items.Make(SpecialType::bomb, 3, 3);  // on the column
    ASSERT_FALSE(bomb.CanMoveDown());
    items.board().AddLine(1);
    EXPECT_FALSE(items.board().boardIsMoving);
    EXPECT_TRUE(bomb.isDocking());
    // The blast comes first, on the stack as it stood, and the row under the next block.
    const int frames = items.StepUntil([&] { return items.board().boardIsMoving; });
    ASSERT_GT(frames, 0);
    EXPECT_EQ(items.SoundCount(6), 1);
    ASSERT_NE(items.board().activeBlock(), nullptr);
    EXPECT_FALSE(items.board().activeBlock()->isSpecial());
    ASSERT_GE(items.StepUntil([&] { return !items.board().isRunningAddLineProcess; }), 0);
    // Column 5 lost its rows 1 and 2 to the blast (row 0 lay outside it); the push lifted the rest.
    EXPECT_NE(items.board().GetBoardData(1) & (1 << 5), 0);
    EXPECT_EQ(items.board().GetBoardData(2) & (1 << 5), 0);
    EXPECT_EQ(items.board().GetBoardData(3) & (1 << 5), 0);
}

}  // namespace
