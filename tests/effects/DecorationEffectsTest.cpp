/*
 * Checks three small decoration components by stepping an engine frame by frame and comparing the
 * node with values worked out by hand. Each test builds its own node, sets the component's fields
 * before the first Step, and reads back the texture offset, position or angles that the component
 * wrote.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "effects/DeadLineEffect.h"
#include "effects/FallingEffect.h"
#include "effects/RotateAction.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

// One frame in seconds, 1/30, as the 30 frames to a second in the rotation test show.
constexpr float kT = float(engine::Engine::kFrameDuration);

struct DecorationFixture : ::testing::Test {
    engine::Engine engine{[] {
        engine::Engine::Options options;
        options.seed = 7;
        return options;
    }()};
};

TEST_F(DecorationFixture, DeadLineBandScrollsSlowlyAndWrapsAtItsEnd) {
    engine::Node& band = engine.CreateNode("DeadLine");
    band.sprite.emplace();
    band.sprite->uvScale = {0.965f, 1.0f};
    band.AddComponent<DeadLineEffect>();
    // The band shows 0.965 of the texture, which leaves 0.035 to scroll. Offset 0.03 still fits,
    // but 0.04 + 0.965 = 1.005 would run past the end, so the fourth frame is back at 0.
    const float expected[] = {0.01f, 0.02f, 0.03f, 0.0f, 0.01f};
    for (float offset : expected) {
        engine.Step();
        ASSERT_NEAR(band.sprite->uvOffset.x, offset, 1e-5f);
    }
}

// With the default scale there is no room to scroll, so even the first step of 0.01 wraps to 0.
TEST_F(DecorationFixture, DeadLineBandShowingTheWholeTextureStaysPut) {
    engine::Node& band = engine.CreateNode("DeadLine");
    band.sprite.emplace();
    band.AddComponent<DeadLineEffect>();
    engine.StepFrames(5);
    EXPECT_FLOAT_EQ(band.sprite->uvOffset.x, 0.0f);
}

TEST_F(DecorationFixture, FallingWithoutRotationSpeedOnlyFalls) {
    engine::Node& block = engine.CreateNode("Falling");
    block.localEulerAngles = {10, 20, 30};
    FallingEffect& falling = block.AddComponent<FallingEffect>();
    falling.fallingSpeed = 1.0f;
    float speed = 1.0f;
    float y = 0.0f;
    for (int frame = 1; frame <= 30; ++frame) {
        engine.Step();
        // The speed is in units per frame and grows before the block moves. Moving first would
        // leave y off by kT / 150 = 0.00022 a frame, which passes the 1e-3 tolerance by the fifth
        // frame.
        speed += kT / 150.0f;
        y -= speed;
        ASSERT_NEAR(falling.fallingSpeed, speed, 1e-5f) << frame;
        ASSERT_NEAR(block.localPosition.y, y, 1e-3f) << frame;
    }
    EXPECT_EQ(block.localEulerAngles, (engine::Vec3{10, 20, 30}));
    EXPECT_EQ(falling.rotation, (engine::Vec3{}));
    EXPECT_FLOAT_EQ(block.localPosition.x, 0.0f);
}

TEST_F(DecorationFixture, FallingDecorationIsRemovedOnceBelow130) {
    engine::Node& block = engine.CreateNode("Falling");
    // The half unit keeps each frame clear of the limit at -130, so the slight growth in speed
    // cannot change which frame crosses it.
    block.localPosition.y = -127.5f;
    block.AddComponent<FallingEffect>().fallingSpeed = 1.0f;
    engine.StepFrames(2);  // -128.5, -129.5
    ASSERT_NE(engine.Find("/Falling"), nullptr);
    engine.Step();  // -130.5
    EXPECT_EQ(engine.Find("/Falling"), nullptr);
}

TEST_F(DecorationFixture, TumblingUsesTheRotationSpeedOnOneAxisAndSmallTurnsOnTheOthers) {
    // The axis is drawn at random, so the check is repeated on 20 fresh blocks. The other two
    // components stay within 1 and cannot be mistaken for the 9 on the chosen axis, which turns
    // the block by 9 * kT * 5 = 1.5 degrees in the frame.
    for (int i = 0; i < 20; ++i) {
        engine::Node& block = engine.CreateNode("Tumbling");
        FallingEffect& falling = block.AddComponent<FallingEffect>();
        falling.rotationSpeed = 9.0f;
        engine.Step();
        const engine::Vec3 r = falling.rotation;
        const int onAxis = (r.x == 9.0f) + (r.y == 9.0f) + (r.z == 9.0f);
        ASSERT_EQ(onAxis, 1);
        for (float component : {r.x, r.y, r.z}) {
            if (component != 9.0f) {
                ASSERT_LE(std::fabs(component), 1.0f);
            }
        }
        ASSERT_NEAR(block.localEulerAngles.x, r.x * kT * 5.0f, 1e-5f);
        ASSERT_NEAR(block.localEulerAngles.y, r.y * kT * 5.0f, 1e-5f);
        ASSERT_NEAR(block.localEulerAngles.z, r.z * kT * 5.0f, 1e-5f);
        engine.Destroy(block);
    }
}

TEST_F(DecorationFixture, RotateActionTurnsAboutTheVerticalAxis) {
    struct Case {
        int direction;
        float speed;
        float afterOneSecond;
    };
    // The turn is 90 degrees a second times direction and speed, so -1 * 2 * 90 = -180. The angle
    // keeps its sign and is not wrapped to 180.
    for (Case c : {Case{1, 1.0f, 90.0f}, Case{-1, 2.0f, -180.0f}, Case{1, 0.5f, 45.0f}}) {
        engine::Node& node = engine.CreateNode("Spinner");
        RotateAction& rotate = node.AddComponent<RotateAction>();
        rotate.direction = c.direction;
        rotate.speed = c.speed;
        engine.StepFrames(30);
        EXPECT_NEAR(node.localEulerAngles.y, c.afterOneSecond, 1e-3f);
        EXPECT_FLOAT_EQ(node.localEulerAngles.x, 0.0f);
        engine.Destroy(node);
    }
}

}  // namespace
