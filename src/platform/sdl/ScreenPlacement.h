#pragma once

#include "engine/Math.h"

namespace platform {

// Where the game's screen stands in the window, in the window's pixels from the top left. In a
// window the game has all of it; full screen on a desktop the portrait game is centred at the
// largest 3:4 size that fits, with bars beside it (or above and below on a tall display). Plain
// arithmetic, free of SDL.
struct ScreenPlacement {
    int x = 0, y = 0;
    int width = 0, height = 0;

    static ScreenPlacement Whole(int windowWidth, int windowHeight);
    // 3 x 4 units of whole pixels each, as many as fit.
    static ScreenPlacement Portrait(int windowWidth, int windowHeight);

    // Whether a window pixel position (from the top left; fractions inside a pixel) falls on
    // the game's screen rather than in a bar.
    bool Contains(float windowX, float windowY) const;
    // The position as the game counts it: pixels of its screen from the bottom left. Points in
    // the bars land outside the screen.
    engine::Vec2 ToScreen(float windowX, float windowY) const;

    bool operator==(const ScreenPlacement&) const = default;
};

}  // namespace platform
