// Where the game stands in a full-screen window, and how window pixels map onto its screen:
// plain arithmetic, no window needed.
#include "platform/sdl/ScreenPlacement.h"

#include <gtest/gtest.h>

namespace {

using platform::ScreenPlacement;

TEST(ScreenPlacement, ThePortraitGameIsCentredAtTheLargestThreeByFourThatFits) {
    struct Case {
        const char* name;
        int width, height;
        ScreenPlacement expected;
    };
    const Case cases[] = {
        {"the test display: bars left and right", 1280, 1024, {256, 0, 768, 1024}},
        {"a wide display", 1920, 1080, {555, 0, 810, 1080}},
        {"an odd width leaves the odd pixel to the right bar", 1281, 1024, {256, 0, 768, 1024}},
        {"a height not a multiple of four", 1366, 767, {396, 1, 573, 764}},
        {"a tall display: bars above and below", 1080, 1920, {0, 240, 1080, 1440}},
        {"already three by four", 720, 960, {0, 0, 720, 960}},
        {"too small for a single unit", 2, 3, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        const ScreenPlacement p = ScreenPlacement::Portrait(c.width, c.height);
        EXPECT_EQ(p, c.expected) << c.name;
        if (p.width > 0) {
            EXPECT_EQ(p.width * 4, p.height * 3) << c.name;
        }
        EXPECT_LE(p.x + p.width, c.width) << c.name;
        EXPECT_LE(p.y + p.height, c.height) << c.name;
    }
    EXPECT_EQ(ScreenPlacement::Whole(720, 960), (ScreenPlacement{0, 0, 720, 960}));
}

TEST(ScreenPlacement, WindowPixelsMapOntoTheGamesScreenAndTheBarsAreOutside) {
    const ScreenPlacement p = ScreenPlacement::Portrait(1280, 1024);
    struct Case {
        float x, y;  // window pixels from the top left
        bool inside;
        float screenX, screenY;  // the game's pixels from the bottom left
    };
    const Case cases[] = {
        {256.5f, 0.5f, true, 0.5f, 1023.5f},     // the game's top left pixel
        {1023.5f, 1023.5f, true, 767.5f, 0.5f},  // its bottom right pixel
        {640.0f, 512.0f, true, 384.0f, 512.0f},  // the middle
        {100.5f, 500.5f, false, -155.5f, 523.5f}, {1100.5f, 500.5f, false, 844.5f, 523.5f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
        const engine::Vec2 s = p.ToScreen(c.x, c.y);
        EXPECT_FLOAT_EQ(s.x, c.screenX) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(s.y, c.screenY) << c.x << "," << c.y;
    }
    // A window of its own: every pixel is the game's, counted from the bottom as before.
    const ScreenPlacement whole = ScreenPlacement::Whole(720, 960);
    EXPECT_TRUE(whole.Contains(0.5f, 959.5f));
    EXPECT_EQ(whole.ToScreen(0.5f, 959.5f), (engine::Vec2{0.5f, 0.5f}));
}

}  // namespace
