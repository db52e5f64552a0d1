/*
 * Checks the flash shown over a destroyed row: it opens in height, sweeps its texture and then
 * removes itself. The component sits on a child node and takes the parent with it when it ends, so
 * the fixture and Create both put the flash below a holder. References to these nodes hold only
 * until the ninth Step, which bounds how long a test may step before reading them.
 */
#include <gtest/gtest.h>

#include "effects/LineDestroyEffect.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

struct LineDestroyFixture : ::testing::Test {
    engine::Engine engine{[] {
        engine::Engine::Options options;
        options.seed = 1;
        return options;
    }()};
    engine::Node& effect = engine.CreateNode("LineEffect");
    engine::Node& flash = [this]() -> engine::Node& {
        engine::Node& node = engine.CreateNode("Flash", &effect);
        node.sprite.emplace();
        node.sprite->uvScale = {0.5f, 1.0f};
        node.AddComponent<LineDestroyEffect>();
        return node;
    }();
};

TEST_F(LineDestroyFixture, OpensFromALineToFullHeightIn02Seconds) {
    // Starts below zero so that a height of 0 in the first frame still counts as growth.
    float previous = -1.0f;
    for (int frame = 1; frame < 6; ++frame) {
        engine.Step();
        ASSERT_FLOAT_EQ(flash.localScale.x, 1.0f);
        ASSERT_FLOAT_EQ(flash.localScale.z, 1.0f);
        ASSERT_GT(flash.localScale.y, previous) << frame;
        ASSERT_LT(flash.localScale.y, 1.0f) << frame;
        previous = flash.localScale.y;
    }
    engine.Step();  // 0.2 s after the start frame
    EXPECT_FLOAT_EQ(flash.localScale.y, 1.0f);
}

TEST_F(LineDestroyFixture, TheWholeEffectIsGone025SecondsAfterItStarted) {
    // The effect starts in the next frame, not the current one. It must last through start + 7 and
    // be gone at start + 8, because 7.5 frames round up to a whole one.
    const std::int64_t start = engine.frame() + 1;
    engine.Step();
    while (engine.frame() < start + 7) {
        ASSERT_NE(engine.Find("/LineEffect"), nullptr) << engine.frame();
        engine.Step();
    }
    ASSERT_NE(engine.Find("/LineEffect"), nullptr);
    engine.Step();  // 0.25 s = 7.5 frames, so the eighth frame after the start
    EXPECT_EQ(engine.Find("/LineEffect"), nullptr);
}

TEST_F(LineDestroyFixture, TextureSweepsAndWrapsBeforeRunningPastItsEnd) {
    // Half the texture is shown, so offsets up to 0.5 fit. After 0.45 the next would be 0.6, and
    // 0.6 + 0.5 = 1.1 runs past the end, so the sweep begins again at 0.
    const float expected[] = {0.15f, 0.3f, 0.45f, 0.0f, 0.15f, 0.3f};
    for (float offset : expected) {
        engine.Step();
        ASSERT_NEAR(flash.sprite->uvOffset.x, offset, 1e-5f);
        ASSERT_FLOAT_EQ(flash.sprite->uvOffset.y, 0.0f);
    }
}

TEST(LineDestroyEffect, CreateBuildsTheWholeEffectOverTheRowAndItRemovesItself) {
    engine::Engine engine;
    engine::Node& board = engine.CreateNode("Board");
    engine::Node& holder = LineDestroyEffect::Create(engine, &board, 7.0f);
    EXPECT_EQ(holder.parent(), &board);
    EXPECT_EQ(holder.localPosition, (engine::Vec3{5.5f, 7.0f, 0.0f}));
    ASSERT_EQ(holder.childCount(), 1u);
    engine::Node& flash = *holder.child(0);
    ASSERT_TRUE(flash.sprite.has_value());
    EXPECT_NE(flash.GetComponent<LineDestroyEffect>(), nullptr);
    engine.StepFrames(8);  // it starts in frame 1 and lives 8 frames
    EXPECT_EQ(board.childCount(), 1u);
    engine.Step();
    EXPECT_EQ(board.childCount(), 0u);
}

// A top-level node has no holder to remove, so the effect destroys its own node and must leave its
// neighbours alone.
TEST(LineDestroyEffect, WithoutAParentOnlyItsOwnNodeGoes) {
    engine::Engine engine;
    engine::Node& keep = engine.CreateNode("Keep");
    engine.CreateNode("Lone").AddComponent<LineDestroyEffect>();
    engine.StepFrames(9);
    EXPECT_EQ(engine.Find("/Lone"), nullptr);
    EXPECT_EQ(engine.Find("/Keep"), &keep);
}

}  // namespace
