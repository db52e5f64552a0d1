#pragma once

#include <cstdint>

#include "engine/Input.h"

union SDL_Event;

namespace platform {

// Turns SDL's events into the engine's input: keys that went down and up (SDL's repeats of a
// held key are not presses), the primary mouse button and the mouse position, touches that began.
// Positions become pixels with the origin at the bottom left, y upwards, as the cameras count them;
// mouse events carry window points, which differ from pixels on high-density screens.
class InputTranslator final {
public:
    // The window's size in points and its drawable size in pixels.
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // Applies one event; answers true when it asks the program to end (the window closed,
    // SIGINT or SIGTERM, the system quitting).
    bool Apply(const SDL_Event& event, engine::InputQueue& queue) const;

    static engine::Key KeyFromSdl(std::int32_t keycode);

private:
    engine::Vec2 FromWindowPoint(float x, float y) const;

    int windowWidth_ = 1;
    int windowHeight_ = 1;
    int pixelWidth_ = 1;
    int pixelHeight_ = 1;
};

}  // namespace platform
