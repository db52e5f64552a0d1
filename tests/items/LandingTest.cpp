#include <gtest/gtest.h>

#include <vector>

#include "support/ItemScene.h"

namespace {

using items_test::BoardScene;
using items_test::ItemScene;
using items_test::kEmpty;

// The frame numbers (counted from the call) in which a sound plays.
std::vector<int> SoundFrames(ItemScene& items, int index, int frames) {
    std::vector<int> found;
    int heard = items.SoundCount(index);
    for (int frame = 1; frame <= frames; ++frame) {
        items.Step();
        for (int now = items.SoundCount(index); heard < now; ++heard)
            found.push_back(frame);
    }
    return found;
}

TEST(ItemLanding, DrillBoresTwoColumnsDownToTheFloor) {
    ItemScene items;
    const int holed = BoardScene::RowWithHoles({10});
    items.SetRows({holed, holed, holed, holed, holed, holed, BoardScene::Row({2})});
    SpecialType& drill = items.Make(SpecialType::drill);
    engine::Ref<SpecialType> alive = drill;
    ASSERT_TRUE(items.board().Docking());
    EXPECT_EQ(items.board().activeBlock(), nullptr);  // the board forgets the landing item

    // 15 rows of hard drop (0.09 s), one frame, then a row every 0.1 s.
    std::vector<int> clearedAt(6, -1);
    std::vector<int> drillSounds;
    int landedAt = -1;
    for (int frame = 1; frame <= 40 && landedAt < 0; ++frame) {
        const int before = items.SoundCount(7);
        items.Step();
        if (items.SoundCount(7) > before) drillSounds.push_back(frame);
        for (int row = 0; row < 6; ++row) {
            const bool gone = !(items.board().GetBoardData(row) & (1 << 5)) &&
                              !(items.board().GetBoardData(row) & (1 << 6));
            if (gone && clearedAt[std::size_t(row)] < 0) clearedAt[std::size_t(row)] = frame;
        }
        if (items.SoundCount(1) > 0) landedAt = frame;
    }
    ASSERT_EQ(drillSounds.size(), 6u);
    // The drop slides for 3 frames; the landing starts at the end of frame 3 and waits a frame.
    EXPECT_EQ(drillSounds.front(), 4);
    for (std::size_t i = 1; i < drillSounds.size(); ++i)
        EXPECT_EQ(drillSounds[i] - drillSounds[i - 1], 3) << "step " << i;
    // Each step clears the row under the drill, 6 steps in 0.6 s in all.
    for (int row = 5; row >= 0; --row)
        EXPECT_EQ(clearedAt[std::size_t(row)], drillSounds[std::size_t(5 - row)] + 2) << row;
    EXPECT_EQ(landedAt - drillSounds.front(), 18);

    const int drilled = BoardScene::RowWithHoles({5, 6, 10});
    EXPECT_EQ(items.Rows(8), (std::vector<int>{drilled, drilled, drilled, drilled, drilled, drilled,
                                               BoardScene::Row({2}), kEmpty}));
    EXPECT_EQ(items.EffectsOf(0).size(), 6u);
    EXPECT_FLOAT_EQ(items.EffectsOf(0).back().node->localPosition.x, 5.5f);
    EXPECT_FLOAT_EQ(items.EffectsOf(0).back().node->localPosition.y, 1 - 1.5f);
    items.Step();
    EXPECT_FALSE(alive);  // the drill is gone
}

TEST(ItemLanding, DrillOnTheFloorEndsAtOnce) {
    ItemScene items;
    SpecialType& drill = items.Make(SpecialType::drill, 3, 0);
    engine::Ref<SpecialType> alive = drill;
    drill.DockImmediately();
    // One frame to settle where it stands, one frame after its landing image went.
    EXPECT_EQ(SoundFrames(items, 1, 4), (std::vector<int>{2}));
    EXPECT_EQ(items.SoundCount(7), 0);
    EXPECT_TRUE(items.EffectsOf(0).empty());
    EXPECT_FALSE(alive);
}

TEST(ItemLanding, BombDestroysItsAreaInsideTheBoard) {
    struct Case {
        int x, y;
        int hole;                   // a column kept empty, so no row is complete
        std::vector<int> expected;  // rows 0..9 after the blast
        int destroyed;
        const char* what;
    };
    const int left = BoardScene::RowWithHoles({10});
    const int right = BoardScene::RowWithHoles({1});
    const Case cases[] = {
        {0,
         4,
         10,
         {left, left, BoardScene::RowWithHoles({1, 2, 10}), BoardScene::RowWithHoles({1, 2, 3, 10}),
          BoardScene::RowWithHoles({1, 2, 3, 4, 10}), BoardScene::RowWithHoles({1, 2, 3, 4, 10}),
          BoardScene::RowWithHoles({1, 2, 3, 10}), BoardScene::RowWithHoles({1, 2, 10}), left,
          left},
         18,
         "at the left wall only 18 cells of the area are in the board"},
        {4,
         4,
         10,
         {left, left, BoardScene::RowWithHoles({5, 6, 10}),
          BoardScene::RowWithHoles({4, 5, 6, 7, 10}),
          BoardScene::RowWithHoles({3, 4, 5, 6, 7, 8, 10}),
          BoardScene::RowWithHoles({3, 4, 5, 6, 7, 8, 10}),
          BoardScene::RowWithHoles({4, 5, 6, 7, 10}), BoardScene::RowWithHoles({5, 6, 10}), left,
          left},
         24,
         "in the open all 24 cells"},
        {8,
         4,
         1,
         {right, right, BoardScene::RowWithHoles({1, 9, 10}),
          BoardScene::RowWithHoles({1, 8, 9, 10}), BoardScene::RowWithHoles({1, 7, 8, 9, 10}),
          BoardScene::RowWithHoles({1, 7, 8, 9, 10}), BoardScene::RowWithHoles({1, 8, 9, 10}),
          BoardScene::RowWithHoles({1, 9, 10}), right, right},
         18,
         "at the right wall"},
        {4,
         1,
         10,
         {BoardScene::RowWithHoles({4, 5, 6, 7, 10}),
          BoardScene::RowWithHoles({3, 4, 5, 6, 7, 8, 10}),
          BoardScene::RowWithHoles({3, 4, 5, 6, 7, 8, 10}),
          BoardScene::RowWithHoles({4, 5, 6, 7, 10}), BoardScene::RowWithHoles({5, 6, 10}), left,
          left, left, left, left},
         22,
         "on row 1 the bottom of the area is under the floor"},
    };
    for (const Case& c : cases) {
        ItemScene items;
        const int packed = BoardScene::RowWithHoles({c.hole});
        items.SetRows(std::vector<int>(10, packed));
        // Stood in the packed stack, so every cell of its area has something to destroy.
        SpecialType& bomb = items.Make(SpecialType::bomb, c.x, c.y);
        bomb.DockImmediately();
        items.Step(2);
        EXPECT_EQ(items.SoundCount(6), 1) << c.what;
        EXPECT_EQ(items.Rows(10), c.expected) << c.what;
        int cells = 0;
        for (int y = 0; y < 10; ++y) {
            for (int x = 1; x <= 10; ++x) {
                if (!(items.board().GetBoardData(y) & (1 << x))) ++cells;
            }
        }
        EXPECT_EQ(cells - 10, c.destroyed) << c.what;  // less the hole column
        ASSERT_EQ(items.EffectsOf(0).size(), 1u);
        EXPECT_EQ(items.EffectsOf(0)[0].node->localPosition,
                  (engine::Vec3{float(c.x) + 1.5f, float(c.y) + 0.5f, 0}));
    }
}

TEST(ItemLanding, GunLeavesNothingOnTheBoard) {
    for (int kind : {SpecialType::fillingGun, SpecialType::breakingGun}) {
        ItemScene items;
        items.SetCell(2, 0);
        items.SetCell(2, 1);
        SpecialType& gun = items.Make(kind, 1, 21);
        engine::Ref<SpecialType> alive = gun;
        ASSERT_TRUE(items.board().Docking());
        const int frames = items.StepUntil([&] { return items.SoundCount(1) > 0; });
        EXPECT_EQ(frames, 3 + 1) << kind;  // 19 rows slide 0.09 s, then one frame
        EXPECT_FALSE(alive);               // gone at the end of its landing frame
        EXPECT_EQ(items.Rows(4),
                  (std::vector<int>{BoardScene::Row({2}), BoardScene::Row({2}), kEmpty, kEmpty}));
        // The landing puff at (x + 1, y - 0.5) of its landing row 2.
        ASSERT_EQ(items.EffectsOf(0).size(), 1u);
        EXPECT_EQ(items.EffectsOf(0)[0].node->localPosition, (engine::Vec3{2, 1.5f, 0}));
        EXPECT_EQ(items.SoundCount(8), 0);
    }
}

TEST(ItemLanding, LandsOnlyOnce) {
    struct Case {
        bool firstHardDrop;
        bool secondHardDrop;
    };
    const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        ItemScene items;
        SpecialType& bomb = items.Make(SpecialType::bomb, 4, 10);
        c.firstHardDrop ? bomb.Docking() : bomb.DockImmediately();
        c.secondHardDrop ? bomb.Docking() : bomb.DockImmediately();
        EXPECT_TRUE(bomb.isDocking());
        items.Step(30);
        EXPECT_EQ(items.SoundCount(6), 1) << c.firstHardDrop << c.secondHardDrop;
        EXPECT_EQ(items.SoundCount(1), 1) << c.firstHardDrop << c.secondHardDrop;
        EXPECT_EQ(items.EffectsOf(0).size(), 1u);
    }
}

TEST(ItemLanding, GravityDocksTheRestingItem) {
    ItemScene items;
    items.SetCell(5, 0);
    SpecialType& gun = items.Make(SpecialType::breakingGun, 4, 1);
    engine::Node* projected = gun.projectedImage();
    ASSERT_NE(projected, nullptr);
    items.board().RemoteAutoMoveDown();  // the gravity tick finds it resting
    EXPECT_EQ(items.board().activeBlock(), nullptr);
    EXPECT_TRUE(gun.isDocking());
    items.Step(3);
    EXPECT_EQ(items.SoundCount(1), 1);
    EXPECT_EQ(items.board().ProjectedObject()->childCount(), 0u);  // its landing image went
    EXPECT_EQ(items.Rows(2), (std::vector<int>{BoardScene::Row({5}), kEmpty}));
}

TEST(ItemLanding, HardDropWaitsForTheStackToRise) {
    ItemScene items;
    items.SetCell(5, 0);
    SpecialType& gun = items.Make(SpecialType::fillingGun, 4, 3);
    items.board().boardIsMoving = true;
    gun.Docking();
    items.Step(2);
    EXPECT_EQ(gun.currentY(), 3);
    // The stack rose by a row meanwhile; the drop lands on it as it now stands.
    items.SetCell(5, 1);
    items.board().boardIsMoving = false;
    items.Step();
    EXPECT_EQ(gun.currentY(), 2);
}

TEST(ItemLanding, NextBlockComesAfterTheLanding) {
    items_test::BoardSceneOptions options;
    options.withSide = true;
    ItemScene items(options);
    SpecialType& bomb = items.Make(SpecialType::bomb);
    ASSERT_TRUE(items.board().Docking());
    const int frames = items.scene.StepUntilBlock();
    ASSERT_GT(frames, 0);
    EXPECT_FALSE(items.board().activeBlock()->isSpecial());
    EXPECT_NE(items.board().activeBlock(), static_cast<BlockBaseClass*>(&bomb));
}

}  // namespace

namespace {

using items_test::ItemScene;

TEST(ItemLanding, GravityCarriesAPendingItemDownAndPlayGoesOn) {
    items_test::BoardSceneOptions options;
    options.withSide = true;
    options.gameSpeed = 2;  // 0.7 s a row
    ItemScene items(options);
    BlockBaseClass* first = items.board().activeBlock();
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->isSpecial());

    items.board().specialBlockIndex = SpecialType::bomb;
    ASSERT_TRUE(items.board().Docking());
    ASSERT_GT(items.scene.StepUntilBlock(), 0);
    auto* bomb = dynamic_cast<SpecialType*>(items.board().activeBlock());
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->type(), SpecialType::bomb);
    const std::vector<int> stack = items.Rows(25);
    ASSERT_NE(stack[0], items_test::kEmpty);  // the first block lies there

    // Gravity steps it down row by row, then docks it where it rests and the blast follows.
    const int rest = bomb->projected.locationY;
    const int frames = items.StepUntil([&] { return items.SoundCount(6) > 0; }, 2000);
    ASSERT_GT(frames, 0);
    EXPECT_GE(frames, (21 - rest) * 21);
    EXPECT_EQ(items.board().specialBlockIndex, -1);
    ASSERT_GT(items.scene.StepUntilBlock(), 0);
    EXPECT_FALSE(items.board().activeBlock()->isSpecial());
    // The row it rested on lost the first block's cells under it.
    ASSERT_GT(rest, 0);
    EXPECT_NE(stack[std::size_t(rest - 1)] & ((1 << 5) | (1 << 6)), 0);
    EXPECT_EQ(items.board().GetBoardData(rest - 1) & ((1 << 5) | (1 << 6)), 0);
}

}  // namespace
