/*
 * Checks in which frame, and in what order within it, coroutines started by a component resume.
 * Probe's routines write to a Log before and after their waits, with the frame number in front,
 * and the tests compare those lines after stepping the engine. The frame number is 0 until the
 * first Step, which runs frame 1. Later tests cover how routines end: by Stop, with their
 * component, or with their scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"

using namespace engine;

namespace {

// Records what happens, frame by frame, so the tests can read the order.
struct Log {
    std::vector<std::string> lines;
    void Add(Engine& e, const std::string& what) {
        lines.push_back(std::to_string(e.frame()) + ":" + what);
    }
};

// Each routine shows one kind of wait. Update logs too, so a line's place after "update" shows
// when in the frame a routine resumed.
class Probe final : public Component {
public:
    explicit Probe(Log& log) : log_(log) {}
    Log& log_;

    // The tag is taken by value so that it lives in the coroutine's own frame. A reference to the
    // caller's temporary string would dangle once the routine has suspended.
    Routine WaitSeconds(double s, std::string tag) {
        log_.Add(engine(), tag + " begin");
        co_await Seconds(s);
        log_.Add(engine(), tag + " end");
    }
    Routine WaitEnd(std::string tag) {
        co_await EndOfFrame();
        log_.Add(engine(), tag + " eof");
        // Asked for at the end of a frame, this waits for the end of the next one, not the same
        // one again.
        co_await EndOfFrame();
        log_.Add(engine(), tag + " eof2");
    }
    Routine WaitNext(std::string tag) {
        co_await NextFrame();
        log_.Add(engine(), tag + " next");
    }
    Routine Child() {
        log_.Add(engine(), "child begin");
        co_await Seconds(0.1);
        log_.Add(engine(), "child end");
    }
    Routine Parent() {
        log_.Add(engine(), "parent begin");
        co_await Child();
        log_.Add(engine(), "parent after child");
    }
    Routine Instant() {
        log_.Add(engine(), "instant");
        // The co_return is what makes this function a coroutine, since it has no wait.
        co_return;
    }
    Routine AwaitInstant() {
        co_await Instant();
        log_.Add(engine(), "after instant");
    }
    // Has no end of its own, so it runs until it is stopped or its component goes. The wait comes
    // before the count, so starting it adds nothing.
    Routine Forever(int* ticks) {
        for (;;) {
            co_await NextFrame();
            ++*ticks;
        }
    }

protected:
    void Update() override { log_.Add(engine(), "update"); }
};

// Members are built in this order: the probe needs both the log and the engine, and the log must
// outlive them.
struct RoutineFixture : ::testing::Test {
    Log log;
    Engine engine;
    Probe& probe = engine.CreateNode("probe").AddComponent<Probe>(log);
};

TEST_F(RoutineFixture, TenthOfASecondIsExactlyThreeFrames) {
    EXPECT_EQ(FramesFor(0.1), 3);
    EXPECT_EQ(FramesFor(0.2), 6);
    // 0.15 seconds is 4.5 frames of a thirtieth of a second, and the half frame counts as a whole
    // one.
    EXPECT_EQ(FramesFor(0.15), 5);
    // The product is a hair over one second; that rounding error must not add a 31st frame.
    EXPECT_EQ(FramesFor(30 * 0.033333335), 30);  // a fall interval of 30 steps
    EXPECT_EQ(FramesFor(0.0), 1);                // any wait lasts a frame

    engine.Step();  // frame 1
    // The returned handle is dropped, yet the routine goes on. Begun in frame 1, it ends three
    // frames later in frame 4, after that frame's update.
    probe.WaitSeconds(0.1, "w");
    engine.StepFrames(2);
    EXPECT_EQ(log.lines.back(), "3:update");
    engine.Step();
    EXPECT_EQ(log.lines.back(), "4:w end");
}

TEST_F(RoutineFixture, StartsEagerlyUpToItsFirstWait) {
    // The call itself runs the body up to the wait, so the first line is there in frame 0, before
    // any Step.
    Routine r = probe.WaitSeconds(1.0, "eager");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "0:eager begin");
    EXPECT_FALSE(r.done());
    engine.StepFrames(30);
    EXPECT_TRUE(r.done());
    EXPECT_EQ(log.lines.back(), "30:eager end");
}

TEST_F(RoutineFixture, EndOfFrameAndNextFrameOrdering) {
    engine.Step();
    log.lines.clear();
    // Started before b, but the end of the frame comes after the next-frame waiters, so b resumes
    // first.
    probe.WaitEnd("a");
    probe.WaitNext("b");
    engine.Step();  // frame 2: update, next-frame waiter, then end of frame
    engine.Step();
    std::vector<std::string> expected = {"2:update", "2:b next", "2:a eof", "3:update", "3:a eof2"};
    EXPECT_EQ(log.lines, expected);
}

TEST_F(RoutineFixture, EndOfFrameWaitedBeforeTheFirstFrameResumesInFrameOne) {
    probe.WaitEnd("x");
    engine.Step();
    EXPECT_EQ(log.lines.back(), "1:x eof");
}

TEST_F(RoutineFixture, AwaitingAnotherRoutineResumesWhenItEnds) {
    engine.Step();
    log.lines.clear();
    Routine parent = probe.Parent();
    // The child begins in frame 1 and ends in frame 4. The parent goes on in that same frame, with
    // no update in between.
    engine.StepFrames(3);
    std::vector<std::string> expected = {
        "1:parent begin", "1:child begin",       "2:update", "3:update", "4:update",
        "4:child end",    "4:parent after child"};
    EXPECT_EQ(log.lines, expected);
    EXPECT_TRUE(parent.done());
}

TEST_F(RoutineFixture, AwaitingAFinishedRoutineDoesNotWait) {
    // The inner routine is over before it is awaited, so the outer one does not suspend and is
    // done without a Step.
    Routine r = probe.AwaitInstant();
    EXPECT_TRUE(r.done());
    EXPECT_EQ(log.lines.back(), "0:after instant");
}

TEST_F(RoutineFixture, StoppedRoutineIsNeverResumed) {
    int ticks = 0;
    Routine r = probe.Forever(&ticks);
    engine.StepFrames(3);
    EXPECT_EQ(ticks, 3);
    // Takes effect at once: the handle reports done before another frame runs.
    r.Stop();
    EXPECT_TRUE(r.done());
    engine.StepFrames(3);
    EXPECT_EQ(ticks, 3);
}

TEST(RoutineOwnership, RoutineOfADestroyedComponentIsNeverResumed) {
    Log log;
    Engine engine;
    int ticks = 0;
    Node& node = engine.CreateNode("doomed");
    Probe& probe = node.AddComponent<Probe>(log);
    Routine forever = probe.Forever(&ticks);
    // Would end in frame 6. The steps below go to frame 12, so a timer left behind would show.
    Routine timed = probe.WaitSeconds(0.2, "t");
    engine.Step();
    Ref<Probe> ref(probe);
    engine.Destroy(node);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    engine.Step();
    EXPECT_FALSE(ref);
    // Read after the Step that destroys the component, since the routine may still tick during
    // that frame.
    int seen = ticks;
    engine.StepFrames(10);  // under ASan a resumed frame would be a use after free
    EXPECT_EQ(ticks, seen);
    EXPECT_TRUE(forever.done());
    EXPECT_TRUE(timed.done());
    for (const auto& line : log.lines)
        EXPECT_EQ(line.find("t end"), std::string::npos);
}

TEST(RoutineOwnership, InvokeCallsOnceAfterItsTimeAndDiesWithItsComponent) {
    Log log;
    Engine engine;
    Node& node = engine.CreateNode("n");
    Probe& probe = node.AddComponent<Probe>(log);
    int calls = 0;
    // 0.1 seconds is three frames, so the call comes in the third Step, and the steps after it
    // show no repeat.
    probe.Invoke([&] { ++calls; }, 0.1f);
    engine.StepFrames(2);
    EXPECT_EQ(calls, 0);
    engine.Step();
    EXPECT_EQ(calls, 1);
    engine.StepFrames(10);
    EXPECT_EQ(calls, 1);

    probe.Invoke([&] { ++calls; }, 0.1f);
    // The component goes at the end of the next frame, two frames before the call is due.
    engine.Destroy(node);
    engine.StepFrames(10);
    EXPECT_EQ(calls, 1);
}

TEST(RoutineOwnership, SceneChangeCancelsTheScenesRoutines) {
    Log log;
    Engine engine;
    int ticks = 0;
    engine.RegisterScene(
        "A", [&](Engine& e) { e.CreateNode("a").AddComponent<Probe>(log).Forever(&ticks); });
    engine.RegisterScene("B", [](Engine& e) { e.CreateNode("b"); });
    ASSERT_TRUE(engine.LoadSceneNow("A"));
    engine.StepFrames(2);
    EXPECT_EQ(ticks, 2);
    engine.LoadScene("B");
    engine.Step();  // frame 3 still runs scene A, then the change happens
    EXPECT_EQ(ticks, 3);
    engine.StepFrames(5);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(engine.sceneName(), "B");
    // The routines must also be gone from the engine's count, not merely stop ticking.
    EXPECT_EQ(engine.routines().count(), 0u);
}
}  // namespace

namespace {

// The log without the probes' per-frame updates.
std::vector<std::string> Waits(const Log& log) {
    std::vector<std::string> lines;
    for (const std::string& line : log.lines) {
        // The colon ties the match to the whole text after the frame number, so "4:a end" stays
        // and "4:update" goes.
        if (!line.ends_with(":update")) lines.push_back(line);
    }
    return lines;
}

TEST(Routine, RunsOnItsOwnersEngineWhicheverEngineSteppedLast) {
    Log logA, logB;
    Engine a, b;
    Probe& onA = a.CreateNode("A").AddComponent<Probe>(logA);
    Probe& onB = b.CreateNode("B").AddComponent<Probe>(logB);
    a.Step();
    b.Step();  // b stepped last
    // Had the wait gone to the engine that stepped last, it would sit on b, and stepping a would
    // not end it. Both engines are in their own frame 1 here.
    onA.WaitSeconds(0.1, "a");
    onB.WaitSeconds(0.1, "b");
    a.StepFrames(3);
    EXPECT_EQ(Waits(logA), (std::vector<std::string>{"1:a begin", "4:a end"}));
    EXPECT_EQ(Waits(logB), (std::vector<std::string>{"1:b begin"})) << "b has not stepped since";

    // A routine of a component that its engine destroys ends with it, whatever else steps.
    onA.WaitSeconds(0.1, "gone");
    // The wait began in frame 4 and is due in frame 7, but the component goes in frame 5. After
    // the next Step, onA refers to nothing and must not be used.
    a.Destroy(onA.node());
    a.Step();
    b.StepFrames(5);
    a.StepFrames(5);
    EXPECT_EQ(Waits(logA).back(), "4:gone begin");
}

}  // namespace
