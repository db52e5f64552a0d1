#pragma once

#include <SDL.h>

#include <memory>

#include "platform/sdl/SdlContext.h"

namespace platform_test {

// SDL's software renderer drawing into a picture in memory: textures, texts and whole frames
// can be made and read back without any display.
class SurfaceRenderer final {
public:
    SurfaceRenderer(int width = 64, int height = 64)
        : context_(platform::SdlContext::Acquire()),
          surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
    SurfaceRenderer(const SurfaceRenderer&) = delete;
    SurfaceRenderer& operator=(const SurfaceRenderer&) = delete;
    ~SurfaceRenderer() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    SDL_Renderer* get() const { return renderer_; }

private:
    std::shared_ptr<platform::SdlContext> context_;
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

}  // namespace platform_test
