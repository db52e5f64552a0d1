// Pacing on a virtual clock: what the loop waits after each frame.
#include "platform/sdl/FramePacer.h"

#include <gtest/gtest.h>

namespace {

using platform::FramePacer;

constexpr double kPeriod = 1.0 / 30.0;
constexpr double kMaxLag = 0.25;

TEST(FramePacer, QuickFramesWaitForTheirDueTime) {
    FramePacer pacer(kPeriod, kMaxLag);
    pacer.Start(10.0);
    EXPECT_NEAR(pacer.FrameDone(10.005), kPeriod - 0.005, 1e-9);
    // The wait is measured from the schedule, not from the previous frame: no drift.
    EXPECT_NEAR(pacer.FrameDone(10.0 + kPeriod + 0.030), kPeriod - 0.030, 1e-9);
}

TEST(FramePacer, SlowFramesCatchUpWithoutWaiting) {
    FramePacer pacer(kPeriod, kMaxLag);
    pacer.Start(0);
    EXPECT_EQ(pacer.FrameDone(0.050), 0);               // 17 ms late
    EXPECT_NEAR(pacer.FrameDone(0.051), 0.0157, 1e-3);  // back on the schedule
}

TEST(FramePacer, LongStallRestartsTheSchedule) {
    FramePacer pacer(kPeriod, kMaxLag);
    pacer.Start(0);
    EXPECT_EQ(pacer.FrameDone(2.0), 0);
    // Not 60 frames in a rush: the next frame is one period after the stall.
    EXPECT_NEAR(pacer.FrameDone(2.001), kPeriod - 0.001, 1e-9);
}

}  // namespace
