#pragma once

#include <cstdint>

#include "engine/Input.h"
#include "platform/sdl/ScreenPlacement.h"

union SDL_Event;

namespace platform {

// Turns SDL's events into the engine's input: keys that went down and up (SDL's repeats of a
// held key are not presses), the primary mouse button and the mouse position, touches that began.
// Positions become pixels with the origin at the bottom left, y upwards, as the cameras count them;
// mouse events carry window points, which differ from pixels on high-density screens.
class InputTranslator final {
public:
    // The window's size in points and its drawable size in pixels; the game's screen fills it
    // until SetPlacement says otherwise.
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // Where the game's screen stands in the window's pixels (full screen: with bars beside it).
    // Positions are counted on that screen; a press or a touch in a bar hits nothing.
    void SetPlacement(const ScreenPlacement& placement) { placement_ = placement; }

    // Applies one event; answers true when it asks the program to end (the window closed,
    // SIGINT or SIGTERM, the system quitting).
    bool Apply(const SDL_Event& event, engine::InputQueue& queue) const;

    static engine::Key KeyFromSdl(std::int32_t keycode);

private:
    // The centre of the pixel under a window point, from the top left of the window.
    engine::Vec2 PixelOf(float x, float y) const;

    int windowWidth_ = 1;
    int windowHeight_ = 1;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
    ScreenPlacement placement_ = ScreenPlacement::Whole(1, 1);
};

}  // namespace platform
