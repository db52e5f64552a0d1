#pragma once

#include <SDL_video.h>

#include <optional>

#include "engine/Image.h"

namespace platform_test {

// The window's pixels as the X server shows them (what a person at the screen sees), read with
// XGetImage; nothing when the window is not an X window or cannot be read.
std::optional<engine::Image> ReadXWindowPixels(SDL_Window* window);

}  // namespace platform_test
