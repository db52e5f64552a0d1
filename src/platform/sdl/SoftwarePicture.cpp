/*
 * Draws one frame of an engine through SdlRenderer into a surface in memory and returns it as an
 * image. Where SDL cannot start, or the surface or renderer cannot be made, it writes the reason
 * to the errors stream and returns nothing.
 */
#include "platform/sdl/SoftwarePicture.h"

#include <SDL.h>

#include <exception>
#include <memory>
#include <ostream>

#include "engine/Engine.h"
#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlRenderer.h"

namespace platform {

std::optional<engine::Image> SoftwarePicture::Draw(engine::Engine& engine, std::ostream& errors) {
    std::shared_ptr<SdlContext> sdl;
    try {
        sdl = SdlContext::Acquire();
    } catch (const std::exception& e) {
        errors << "tessilo: the picture cannot be drawn: " << e.what() << "\n";
        return std::nullopt;
    }
    const engine::Screen& screen = engine.screen();
    // Declared before the renderer that draws into it, so that it is freed after it.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_CreateRGBSurfaceWithFormat(0, screen.width, screen.height, 32,
                                       SDL_PIXELFORMAT_ARGB8888),
        &SDL_FreeSurface);
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> software(
        surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr, &SDL_DestroyRenderer);
    // A missing surface leaves the renderer null too, so one test covers both.
    if (!software) {
        errors << "tessilo: the picture cannot be drawn: " << SDL_GetError() << "\n";
        return std::nullopt;
    }
    std::optional<engine::Image> picture;
    {
        // The game's renderer lets go of its textures before the software renderer goes.
        SdlRenderer renderer(software.get(), errors);
        renderer.Draw(engine);
        // Read while the renderer and its surface still exist; the image outlives them.
        picture = renderer.ReadPixels();
    }
    if (!picture) errors << "tessilo: the picture could not be read back\n";
    return picture;
}

}  // namespace platform
