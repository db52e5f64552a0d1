/*
 * Tests the rule that keeps a desktop window in portrait shape. The manager compares the main
 * camera's width to height with a range of 0.65 to 0.85 and, when it falls outside, asks the
 * window for a corrected size. Checks run at the end of the first frame, then a second after a
 * good result and five seconds after a correction. FakeWindow counts the requests and writes the
 * new size into the engine's screen, so the next check sees the result. A mouse, a camera and a
 * windowed mode are all needed for a resize.
 */
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "device/DeviceCallManager.h"
#include "engine/Camera.h"
#include "engine/Node.h"

namespace {

using devicetest::DeviceFixture;
using devicetest::FakeWindow;

// A desktop machine with a mouse, a window of the given size and a main camera.
struct Desktop : DeviceFixture {
    // The window refers to the engine made by the base class, which is complete by the time this
    // member is built.
    Desktop(int width, int height, int display = 1080) : window(*engine) {
        window.display = display;
        window.Set(width, height);
        settings.window = &window;
        engine->inputQueue().SetMousePresent(true);
        engine->CreateNode("Main Camera").AddComponent<engine::Camera>();
    }
    FakeWindow window;
};

TEST(WindowShape, AWideWindowBecomesPortraitAtTheEndOfTheFirstFrame) {
    Desktop d(1000, 800);
    DeviceCallManager& manager = d.manager();
    EXPECT_EQ(d.window.resizes, 0) << "nothing happens before the first frame";
    d.engine->Step();
    ASSERT_EQ(d.window.resizes, 1);
    // The display of 1080 less 180 gives a height of 900, and three quarters of that is 675.
    EXPECT_EQ(d.window.windowSize().width, 675);
    EXPECT_EQ(d.window.windowSize().height, 900);
    EXPECT_FALSE(manager.isNotSupportResolution());
}

TEST(WindowShape, AfterACorrectionTheNextCheckIsFiveSecondsLater) {
    Desktop d(1000, 800);
    d.manager();
    d.engine->Step();
    ASSERT_EQ(d.window.resizes, 1);
    d.window.Set(1000, 800);  // the player widens it again at once
    // At 30 frames a second, five seconds are 150 frames: 149 pass without a check and the next
    // step brings it.
    d.engine->StepFrames(149);
    EXPECT_EQ(d.window.resizes, 1);
    d.engine->Step();
    EXPECT_EQ(d.window.resizes, 2);
    EXPECT_EQ(d.window.windowSize().width, 675);
}

TEST(WindowShape, AGoodWindowIsLookedAtOnceASecond) {
    Desktop d(600, 800);
    d.manager();
    // Checks at the end of frame 1, then in frames 31, 61, ...
    d.engine->StepFrames(10);
    EXPECT_EQ(d.window.resizes, 0);
    d.window.Set(800, 600);  // widened between two checks
    // 10 + 20 = 30 frames so far, one short of the check in frame 31.
    d.engine->StepFrames(20);
    EXPECT_EQ(d.window.resizes, 0);
    d.engine->StepFrames(1);
    EXPECT_EQ(d.window.resizes, 1) << "found at the check one second after the last";
}

TEST(WindowShape, OnlyAWindowedDesktopWithAMouseAndACameraOutOfShapeIsResized) {
    struct Case {
        const char* what;
        int width, height;
        bool fullScreen, mouse, camera;
        bool expected;
    };
    // Both limits belong to the allowed range: 650 / 1000 and 850 / 1000 stay as they are, while
    // 851 / 1000 is corrected.
    const Case cases[] = {
        {"wide", 1000, 800, false, true, true, true},
        {"too narrow", 600, 1000, false, true, true, true},
        {"narrowest allowed", 650, 1000, false, true, true, false},
        {"widest allowed", 850, 1000, false, true, true, false},
        {"just too wide", 851, 1000, false, true, true, true},
        {"3:4", 675, 900, false, true, true, false},
        {"full screen", 1920, 1080, true, true, true, false},
        {"touch only", 1920, 1080, false, false, true, false},
        {"no camera", 1920, 1080, false, true, false, false},
    };
    for (const Case& c : cases) {
        // Uses the plain fixture because Desktop would add a mouse and a camera to every case.
        DeviceFixture f;
        FakeWindow window(*f.engine);
        window.Set(c.width, c.height);
        window.fullScreen = c.fullScreen;
        f.settings.window = &window;
        f.engine->inputQueue().SetMousePresent(c.mouse);
        if (c.camera) f.engine->CreateNode("Main Camera").AddComponent<engine::Camera>();
        DeviceCallManager& manager = f.manager();
        // Over six seconds, enough for several checks, so a resize that is merely late is caught
        // too.
        f.engine->StepFrames(200);
        // Once corrected, the window is back in range, so this expects false after a resize; true
        // would fit an out-of-shape window that was never resized.
        EXPECT_EQ(manager.isNotSupportResolution(), c.expected && window.resizes == 0) << c.what;
        EXPECT_EQ(window.resizes > 0, c.expected) << c.what;
        if (!c.expected) {
            EXPECT_EQ(window.windowSize().width, c.width) << c.what;
            EXPECT_EQ(window.windowSize().height, c.height) << c.what;
        }
    }
}

TEST(WindowShape, TheMainCameraDecidesWhenThereAreSeveral) {
    Desktop d(1000, 800);
    // Drawn first, over a portrait part of the screen (600 x 800).
    engine::Camera& side = d.engine->CreateNode("Side Camera").AddComponent<engine::Camera>();
    side.depth = -1;
    // 0.6 of 1000 is 600, so this camera sees 600 x 800, or 0.75, within the range, while the main
    // one sees 1.25.
    side.viewport = {0, 0, 0.6f, 1};
    DeviceCallManager& manager = d.manager();
    d.engine->Step();  // the mouse is seen from the first frame on
    EXPECT_EQ(d.window.resizes, 1) << "the main camera's 1000 x 800 counts";
    // Undoes the correction that the step just made, so the two cameras disagree again.
    d.window.Set(1000, 800);
    EXPECT_TRUE(manager.isNotSupportResolution());
    // The role goes by name: with the names exchanged, the side camera's good shape decides.
    d.engine->Find("/Main Camera")->SetName("World Camera");
    side.node().SetName("Main Camera");
    EXPECT_FALSE(manager.isNotSupportResolution());
    // With no camera named so, the one drawn first stands in.
    side.node().SetName("Side Camera");
    EXPECT_FALSE(manager.isNotSupportResolution());
    // Now the wide camera is drawn first and stands in, so the answer flips without any renaming.
    side.depth = 1;
    EXPECT_TRUE(manager.isNotSupportResolution());
}

TEST(WindowShape, TheCorrectedHeightIsTheDisplayLessAMarginUpTo1024) {
    struct Case {
        int display;
        int width, height;  // 0, 0: no window is made
    };
    // The height is the display less 180, at most 1024. The widths fit dividing by four before
    // multiplying by three: 901 gives 721, then 180, then 540; 186 gives 6, then 1, then 3. For
    // 183 the height is 3 and the width comes to 0, so no resize is asked for.
    const Case cases[] = {
        {1080, 675, 900}, {1204, 768, 1024}, {1440, 768, 1024}, {2160, 768, 1024}, {900, 540, 720},
        {901, 540, 721},  {186, 3, 6},       {183, 0, 0},       {180, 0, 0},       {0, 0, 0},
    };
    for (const Case& c : cases) {
        Desktop d(1000, 800, c.display);
        // Called directly with no frame stepped, so the timed check can't add a resize of its own.
        d.manager().CorrectResolution();
        if (c.width == 0) {
            EXPECT_EQ(d.window.resizes, 0) << c.display;
            continue;
        }
        EXPECT_EQ(d.window.resizes, 1) << c.display;
        EXPECT_EQ(d.window.windowSize().width, c.width) << c.display;
        EXPECT_EQ(d.window.windowSize().height, c.height) << c.display;
    }
}

TEST(WindowShape, WithoutAWindowNothingIsShaped) {
    DeviceFixture f;
    f.engine->inputQueue().SetMousePresent(true);
    f.engine->CreateNode("Main Camera").AddComponent<engine::Camera>();
    // With no window to set, the wide shape goes straight into the screen; 40 frames then cover
    // the checks in frames 1 and 31.
    f.engine->screen().width = 1000;
    f.engine->screen().height = 800;
    DeviceCallManager& manager = f.manager();
    f.engine->StepFrames(40);
    EXPECT_FALSE(manager.isNotSupportResolution());
    manager.CorrectResolution();  // must not reach for a window that is not there
    EXPECT_EQ(f.engine->screen().width, 1000);
}

}  // namespace
