/*
 * Fires the falling gun and follows its shot to the impact, on a board with cells placed by hand.
 * Tests make the gun the board's falling block through ItemScene::Make, fire it through the board
 * or directly, and step frames until the impact sound is heard or isFire() turns false. Only then
 * are the rows, score, effects and landing image settled enough to compare. A gun at locationX 4
 * shoots down column 5, and fireToPlaceY is the row above that column's top cell, or 0 when the
 * column is empty.
 */
#include <gtest/gtest.h>

#include "support/ItemScene.h"

namespace {

using items_test::BoardScene;
using items_test::ItemScene;
using items_test::kEmpty;

// Fires the falling gun through the board, as a rotate key does.
void Fire(ItemScene& items) {
    // A failed ASSERT leaves only this helper, so the calling test runs on even when the shot was
    // refused.
    ASSERT_TRUE(items.board().RotateRight());
}

TEST(GunShot, ArrivesAfterItsTravelTime) {
    struct Case {
        int rows;    // from the gun's row 21 to the row the shot arrives at
        int frames;  // frames until it arrives; 0: in the same call
    };
    // 0.03 s per whole five rows; a wait ends in the first frame in which its time has passed,
    // so 0.12 s (3.6 frames) ends in the fourth.
    const Case cases[] = {{4, 0}, {5, 1}, {9, 1}, {10, 2}, {14, 2}, {21, 4}};
    for (const Case& c : cases) {
        ItemScene items;
        // The blocking cell goes one row below the arrival: 4 rows from 21 means arrival at 17 and
        // a cell in row 16. With 21 rows the floor itself is the target and no cell is set.
        const int arrival = 21 - c.rows;
        if (arrival > 0) items.SetCell(5, arrival - 1);
        SpecialType& gun = items.Make(SpecialType::breakingGun);
        Fire(items);
        EXPECT_EQ(gun.fireToPlaceX, 5);
        EXPECT_EQ(gun.fireToPlaceY, arrival);
        // StepUntil tests the condition before its first step, so a shot that lands inside Fire
        // gives 0. One that never lands gives -1 and fails the comparison.
        const int frames = items.StepUntil([&] { return items.SoundCount(7) > 0; }, 20);
        EXPECT_EQ(frames, c.frames) << c.rows << " rows";
        EXPECT_EQ(items.SoundCount(7), 1);
        if (arrival > 0) {
            EXPECT_EQ(items.board().GetBoardData(arrival - 1), kEmpty) << c.rows;
        }
    }
}

TEST(GunShot, FliesInAStraightLineFromTheGun) {
    ItemScene items;
    SpecialType& gun = items.Make(SpecialType::fillingGun, 2, 21);
    Fire(items);
    ASSERT_TRUE(gun.bullet);
    // A filling gun's image lives on as the new cell, so this reference can still be read once the
    // shot has landed.
    engine::Node& shot = gun.bullet->node();
    // The gun's mask has bit 1 set, so from locationX 2 the shot starts in column 3.
    EXPECT_EQ(shot.localPosition, (engine::Vec3{3, 21, 0}));
    EXPECT_TRUE(gun.bullet->isFlying());
    std::vector<float> heights;
    for (int frame = 0; frame < 4; ++frame) {
        items.Step();
        heights.push_back(shot.localPosition.y);
    }
    // The flight is divided evenly over its four frames: 15.75, 10.5, 5.25, 0. Moving by elapsed
    // time over 0.12 s would give about 15.17 after the first frame instead.
    EXPECT_FLOAT_EQ(heights[0], 21 * 0.75f);
    EXPECT_FLOAT_EQ(heights[1], 21 * 0.5f);
    EXPECT_FLOAT_EQ(heights[2], 21 * 0.25f);
    EXPECT_FLOAT_EQ(heights[3], 0);
    EXPECT_EQ(shot.localPosition.x, 3);
}

TEST(GunShot, BreakingShotOverAnEmptyColumnStillChecksTheRows) {
    ItemScene items;
    items.SetCell(3, 0);
    // The streak starts away from 1 so that its reset can be seen.
    items.board().bonus = 3;
    const int scoreBefore = items.scene.score->score;
    SpecialType& gun = items.Make(SpecialType::breakingGun);
    Fire(items);
    EXPECT_EQ(items.SoundCount(8), 1);  // the shot
    EXPECT_TRUE(gun.isFire());
    // The landing image is hidden while the shot is out and comes back with the end of the shot.
    EXPECT_FALSE(items.board().ProjectedObject()->activeSelf());

    const int frames = items.StepUntil([&] { return !gun.isFire(); });
    ASSERT_GT(frames, 0);
    EXPECT_EQ(items.SoundCount(7), 1);  // the impact
    EXPECT_EQ(items.Rows(3), (std::vector<int>{BoardScene::Row({3}), kEmpty, kEmpty}));

    // The impact shows below the floor; nothing else happened.
    ASSERT_EQ(items.EffectsOf(1).size(), 1u);
    engine::Node* effect = items.EffectsOf(1)[0].node.get();
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->localPosition.x, 5);
    EXPECT_FLOAT_EQ(effect->localPosition.y, -0.7f);
    EXPECT_EQ(items.BulletCount(), 0);

    // The row check ran: a check that clears nothing scores one and resets the streak.
    EXPECT_EQ(items.scene.score->score, scoreBefore + 1);
    EXPECT_EQ(items.board().bonus, 1);
    EXPECT_TRUE(items.board().ProjectedObject()->activeSelf());
    EXPECT_EQ(items.board().activeBlock(), &gun);  // the gun keeps falling
}

TEST(GunShot, BreakingShotDestroysTheColumnsTopCell) {
    ItemScene items;
    for (int y = 0; y < 4; ++y)
        items.SetCell(5, y);
    // A neighbour in the row that is hit shows that only column 5 loses its bit there, not the
    // whole row.
    items.SetCell(6, 3);
    SpecialType& gun = items.Make(SpecialType::breakingGun, 4, 10);
    Fire(items);
    items.StepUntil([&] { return !gun.isFire(); });
    const int column5 = BoardScene::Row({5});
    EXPECT_EQ(items.Rows(5),
              (std::vector<int>{column5, column5, column5, BoardScene::Row({6}), kEmpty}));
    // The cell's image has to go together with its bit in the row word.
    EXPECT_EQ(items.board().element(5, 3).image.get(), nullptr);
    ASSERT_EQ(items.EffectsOf(1).size(), 1u);
    // The effect sits 0.7 below the destroyed cell's row: row 3 gives 2.3. Over an empty column it
    // is 0.7 below row 0.
    EXPECT_FLOAT_EQ(items.EffectsOf(1)[0].node->localPosition.y, 4 - 1.7f);
    // The landing image shows the column's new top.
    EXPECT_EQ(gun.projected, (SpecialType::Location{4, 3}));
}

TEST(GunShot, FillingShotBecomesTheCellOnTopOfItsColumn) {
    struct Case {
        std::vector<int> rows;      // bottom row first
        std::vector<int> expected;  // after the shot and its row check
        int score;                  // points the row check gives
        const char* what;
    };
    const int column5 = BoardScene::Row({5});
    // In the second case the hole in row 2 stays open and the shot lands in row 4. In the third,
    // column 5 is empty, so the new cell completes row 0; that row is removed and the cell of
    // column 1 drops from row 1 to row 0.
    const Case cases[] = {
        {{}, {column5, kEmpty}, 1, "an empty column fills row 0"},
        {{column5, column5, kEmpty, column5},
         {column5, column5, kEmpty, column5, column5, kEmpty},
         1,
         "the highest free cell, over a hole"},
        {{BoardScene::RowWithHoles({5}), BoardScene::Row({1})},
         {BoardScene::Row({1}), kEmpty},
         10,
         "a completed row is cleared and scored"},
    };
    for (const Case& c : cases) {
        ItemScene items;
        items.SetRows(c.rows);
        const int scoreBefore = items.scene.score->score;
        SpecialType& gun = items.Make(SpecialType::fillingGun);
        Fire(items);
        EXPECT_EQ(items.SoundCount(8), 0) << c.what;  // only the breaking gun sounds its shot
        ASSERT_GT(items.StepUntil([&] { return !gun.isFire(); }), 0);
        // The expected rows end with an empty one, so a cell set too high is noticed as well.
        EXPECT_EQ(items.Rows(int(c.expected.size())), c.expected) << c.what;
        EXPECT_EQ(items.scene.score->score, scoreBefore + c.score) << c.what;
        EXPECT_EQ(items.SoundCount(1), 1) << c.what;
        ASSERT_EQ(items.EffectsOf(1).size(), 1u);
    }
}

TEST(GunShot, FillingShotImageIsTheNewCell) {
    ItemScene items;
    items.SetCell(5, 0);
    SpecialType& gun = items.Make(SpecialType::fillingGun);
    Fire(items);
    // Kept to compare identity later: the cell must take over this very node, not a fresh image.
    engine::Node* shot = &gun.bullet->node();
    items.StepUntil([&] { return !gun.isFire(); });
    EXPECT_EQ(items.board().element(5, 1).image.get(), shot);
    EXPECT_EQ(shot->parent(), items.board().lineNode(1));
    // The position is relative to the line node of row 1, which carries the height, so y is 0 here
    // while the effect stands at y 1.
    EXPECT_EQ(shot->localPosition, (engine::Vec3{5, 0, 0}));
    ASSERT_EQ(items.EffectsOf(1).size(), 1u);
    EXPECT_EQ(items.EffectsOf(1)[0].node->localPosition, (engine::Vec3{5, 1, 0}));
    EXPECT_EQ(gun.projected, (SpecialType::Location{4, 2}));
}

TEST(GunShot, RefusedFireChangesNothing) {
    struct Case {
        int kind;
        bool shotUnderWay;
    };
    const Case cases[] = {{SpecialType::drill, false},
                          {SpecialType::bomb, false},
                          {SpecialType::fillingGun, true},
                          {SpecialType::breakingGun, true}};
    for (const Case& c : cases) {
        ItemScene items;
        items.SetCell(5, 0);
        SpecialType& item = items.Make(c.kind);
        // No frame is stepped after this shot, so it is still out during both refused calls below.
        if (c.shotUnderWay) {
            ASSERT_TRUE(item.Fire(1));
        }
        const int bullets = items.BulletCount();
        const std::vector<int> rows = items.Rows(25);
        // The total of audio calls catches a sound of whatever index, which SoundCount would need
        // to be asked for one by one.
        const std::uint64_t calls = items.scene.audio().calls();
        const bool wasFiring = item.isFire();

        EXPECT_FALSE(item.Fire(1)) << c.kind;
        EXPECT_FALSE(item.Fire(-1)) << c.kind;
        EXPECT_EQ(items.BulletCount(), bullets);
        EXPECT_EQ(items.Rows(25), rows);
        EXPECT_EQ(items.scene.audio().calls(), calls);
        EXPECT_EQ(item.isFire(), wasFiring);
        EXPECT_EQ(item.current, (SpecialType::Location{4, 21}));
    }
}

TEST(GunShot, WhileAShotIsUnderWayTheBoardHoldsTheGun) {
    ItemScene items;
    SpecialType& gun = items.Make(SpecialType::fillingGun);
    Fire(items);
    EXPECT_TRUE(items.board().isStopControl());
    EXPECT_FALSE(items.board().RotateRight());
    EXPECT_FALSE(items.board().MoveLeft());
    EXPECT_FALSE(items.board().MoveDown());
    EXPECT_FALSE(items.board().Docking());
    EXPECT_EQ(gun.current, (SpecialType::Location{4, 21}));
    EXPECT_EQ(items.BulletCount(), 1);
    items.StepUntil([&] { return !gun.isFire(); });
    EXPECT_FALSE(items.board().isStopControl());
    // Another shot lands on the first one.
    Fire(items);
    EXPECT_EQ(gun.fireToPlaceY, 1);
}

TEST(GunShot, AimsOnlyOnceTheStackHasRisen) {
    ItemScene items;
    items.SetCell(5, 0);
    SpecialType& gun = items.Make(SpecialType::breakingGun);
    // No push is started here; the flag alone makes the gun wait, and the test has to lower it
    // itself.
    items.board().boardIsMoving = true;
    Fire(items);
    EXPECT_TRUE(gun.isFire());
    items.Step(3);
    EXPECT_EQ(items.BulletCount(), 0);
    EXPECT_EQ(items.SoundCount(8), 0);
    // The rise has put another cell on top meanwhile; the shot is aimed at it.
    items.SetCell(5, 1);
    // One step is enough for the waiting gun to notice the lowered flag and aim. Cells in rows 0
    // and 1 give arrival row 2, and the impact then takes the cell in row 1.
    items.board().boardIsMoving = false;
    items.Step();
    EXPECT_EQ(gun.fireToPlaceY, 2);
    EXPECT_EQ(items.SoundCount(8), 1);
    items.StepUntil([&] { return !gun.isFire(); });
    EXPECT_EQ(items.Rows(2), (std::vector<int>{BoardScene::Row({5}), kEmpty}));
}

}  // namespace
