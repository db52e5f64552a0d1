/*
 * Decodes a picture with SDL_image and converts it to 32-bit RGBA, whatever its own format, so
 * that whole rows can be copied into the engine's image.
 */
#include "app/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

std::optional<engine::Image> ReadPng(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    engine::Image image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Row by row, since a surface's pitch may be more than its width times 4 bytes.
        std::memcpy(&image.pixels[std::size_t(y) * std::size_t(rgba->w)],
                    static_cast<const unsigned char*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return image;
}
