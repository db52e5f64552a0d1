#pragma once

#include <SDL.h>

#include <vector>

namespace platform {

// In a page: shows the parts `areas` of the window's framebuffer `surface` on the canvas (all of
// it when `areas` is empty), copying and uploading those pixels only. SDL's own update copies and
// uploads the whole framebuffer for any change, which at a phone's pixels (1170 x 2532) is the
// larger part of a frame's cost. Answers false where there is no page.
bool ShowOnCanvas(SDL_Surface* surface, const std::vector<SDL_Rect>& areas);

}  // namespace platform
