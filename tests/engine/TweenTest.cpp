/*
 * Runs the engine's tweens a frame at a time and checks where the node stands and how often the
 * end callback ran. Each test builds its own engine, so no tween carries over from one test to the
 * next.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Node.h"

using namespace engine;

namespace {

TEST(Tween, ReachesItsTargetExactlyAndCallsBackOnce) {
    Engine engine;
    Node& n = engine.CreateNode("n");
    int calls = 0;
    // Three frames finish a tween of 0.1 s, so a frame is 1/30 s and x passes through 1, 2 and 3.
    engine.tweens().MoveTo(n, {3, 6, 0}, 0.1f, [&] { ++calls; });
    engine.Step();
    EXPECT_FLOAT_EQ(n.localPosition.x, 1);
    EXPECT_FLOAT_EQ(n.localPosition.y, 2);
    engine.Step();
    EXPECT_FLOAT_EQ(n.localPosition.x, 2);
    EXPECT_EQ(calls, 0);
    engine.Step();
    // Compared exactly, not within a tolerance: the last frame has to land on the target itself.
    EXPECT_EQ(n.localPosition, (Vec3{3, 6, 0}));
    EXPECT_EQ(calls, 1);
    engine.StepFrames(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine.tweens().count(), 0u);
}

TEST(Tween, ScaleAndRotateInLocalSpace) {
    Engine engine;
    Node& n = engine.CreateNode("n");
    n.localScale = {0, 0, 0};
    // 0.15 s is four and a half frames, so the scale is still short of its target after three and
    // complete after five.
    engine.tweens().ScaleTo(n, {1, 1, 1}, 0.15f);
    engine.tweens().RotateTo(n, {17.5f, 16.5f, 0}, 0.1f);
    engine.StepFrames(3);
    EXPECT_EQ(n.localEulerAngles, (Vec3{17.5f, 16.5f, 0}));
    EXPECT_NE(n.localScale, (Vec3{1, 1, 1}));
    engine.StepFrames(2);
    EXPECT_EQ(n.localScale, (Vec3{1, 1, 1}));
}

TEST(Tween, StopAndReplaceEndWithoutTheCall) {
    Engine engine;
    Node& n = engine.CreateNode("n");
    int first = 0, second = 0;
    auto id = engine.tweens().MoveTo(n, {10, 0, 0}, 1.0f, [&] { ++first; });
    engine.Step();
    engine.tweens().MoveTo(n, {0, 10, 0}, 0.1f, [&] { ++second; });  // replaces the first
    EXPECT_FALSE(engine.tweens().IsRunning(id));
    // Forty frames outlast the 30 of the replaced one-second move, so its callback would show up
    // here if it had survived.
    engine.StepFrames(40);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(n.localPosition.y, 10);

    auto stopped = engine.tweens().MoveTo(n, {5, 5, 5}, 0.5f, [&] { ++first; });
    engine.Step();
    engine.tweens().Stop(stopped);
    engine.StepFrames(30);
    EXPECT_EQ(first, 0);
}

TEST(Tween, DroppedWithItsNodeOrOwner) {
    Engine engine;
    Node& n = engine.CreateNode("n");
    Node& owner = engine.CreateNode("owner");
    int calls = 0;
    engine.tweens().MoveTo(n, {1, 0, 0}, 0.2f, [&] { ++calls; });
    engine.Destroy(n);
    engine.StepFrames(10);
    EXPECT_EQ(calls, 0);

    Node& m = engine.CreateNode("m");
    // The owner is a node other than the one moved, and its end takes away only the callback.
    engine.tweens().MoveTo(
        m, {1, 0, 0}, 0.2f, [&] { ++calls; }, &owner);
    engine.Destroy(owner);
    engine.StepFrames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m.localPosition.x, 1);  // the move itself still finished
}

}  // namespace
