#include "platform/sdl/CameraPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <ostream>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "platform/sdl/SdlRenderer.h"

namespace platform {

std::optional<engine::Image> CameraPicture::Render(SdlRenderer& renderer, engine::Engine& engine,
                                                   engine::Camera& camera,
                                                   engine::Color background) {
    struct Saved {
        engine::Camera* camera;
        std::uint32_t cullingMask;
        bool clearBackground;
        engine::Color background;
    };
    // The frame is drawn through every camera; the others are made to draw nothing rather than
    // switched off, which would change the cameras' drawing order.
    std::vector<Saved> saved{
        {&camera, camera.cullingMask, camera.clearBackground, camera.background}};
    for (engine::Camera* c : engine.cameras()) {
        if (c == &camera) continue;
        saved.push_back({c, c->cullingMask, c->clearBackground, c->background});
        c->cullingMask = 0;
        c->clearBackground = false;
    }
    camera.clearBackground = true;
    camera.background = {background.r, background.g, background.b, 1};
    renderer.Draw(engine);
    std::optional<engine::Image> picture = renderer.ReadPixels();
    for (const Saved& s : saved) {
        s.camera->cullingMask = s.cullingMask;
        s.camera->clearBackground = s.clearBackground;
        s.camera->background = s.background;
    }
    if (picture) {
        // Outside the camera's viewport the renderer's own black clear shows; the whole
        // picture stands on the background asked for.
        const std::uint32_t fill = engine::PackRGBA({background.r, background.g, background.b, 1});
        const engine::Rect r = camera.pixelRect();
        const bool drawn = camera.isActiveAndEnabled();  // a camera switched off shows nothing
        const int height = picture->height;
        for (int y = 0; y < height; ++y) {
            const float fromBottom = float(height - y) - 0.5f;
            const bool rowInside = drawn && fromBottom >= r.y && fromBottom < r.y + r.height;
            for (int x = 0; x < picture->width; ++x) {
                const float px = float(x) + 0.5f;
                if (!rowInside || px < r.x || px >= r.x + r.width) picture->at(x, y) = fill;
            }
        }
    }
    renderer.Draw(engine);
    return picture;
}

bool CameraPicture::SavePng(const engine::Image& image, const std::filesystem::path& file,
                            std::ostream& diagnostics) {
    if (image.width <= 0 || image.height <= 0) {
        diagnostics << "tessilo: an empty picture cannot be written to " << file << "\n";
        return false;
    }
    std::vector<std::uint32_t> pixels = image.pixels;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_ABGR8888),
        &SDL_FreeSurface);
    // The file is closed here, not by SDL_image, which would not tell whether the last of the
    // picture reached the disk (a full one fails only then).
    SDL_RWops* out = surface ? SDL_RWFromFile(file.string().c_str(), "wb") : nullptr;
    const bool saved = out && IMG_SavePNG_RW(surface.get(), out, 0) == 0;
    const bool closed = out && SDL_RWclose(out) == 0;
    if (!saved || !closed) {
        diagnostics << "tessilo: picture " << file << " could not be written: " << IMG_GetError()
                    << "\n";
        return false;
    }
    return true;
}

}  // namespace platform
