/*
 * Uploads library pictures to SDL textures and hands out the same texture until the picture's
 * version changes. Get compares versions first, then reuses the texture if its size still fits or
 * replaces it, uploads the pixels and records whether they are opaque and which picture they came
 * from. Those two records are keyed by texture handle, so Forget has to run before a texture is
 * destroyed or given new pixels. For the software renderer, small pictures are enlarged on the
 * way.
 */
#include "platform/sdl/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/sdl/PictureSerial.h"

namespace platform {

namespace {

// SDL 2.26's software renderer maps texture coordinates 0..1 of a turned triangle onto texels
// 0..w-1 rather than 0..w: the last row and column hardly show, and a 2 x 2 picture shows its
// first texel only. Small pictures are therefore enlarged (nearest neighbour, which is how that
// renderer samples anyway) until the lost texel no longer matters.
constexpr int kSoftwareMinSide = 64;
// Limits the longer side of an enlarged picture; a picture already longer than this keeps its
// size.
constexpr int kSoftwareMaxSide = 2048;

// The shorter side is brought up to the minimum, rounding up: 3 texels need a scale of 22, making
// 66. A long picture gets less: 2 x 200 asks for 32 but is held to 2048 / 200 = 10. Both sides
// must be above zero, which Get checks before calling.
int SoftwareScale(const engine::Image& image) {
    int side = std::min(image.width, image.height);
    if (side >= kSoftwareMinSide) return 1;
    int scale = (kSoftwareMinSide + side - 1) / side;
    int largest = std::max(image.width, image.height);
    return std::max(1, std::min(scale, kSoftwareMaxSide / largest));
}

std::vector<std::uint32_t> Enlarge(const engine::Image& image, int scale) {
    const int w = image.width * scale;
    std::vector<std::uint32_t> out(std::size_t(w) * std::size_t(image.height * scale));
    for (int y = 0; y < image.height * scale; ++y) {
        for (int x = 0; x < w; ++x)
            out[std::size_t(y) * w + x] = image.at(x / scale, y / scale);
    }
    return out;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::ostream& diagnostics)
    : renderer_(renderer), diagnostics_(diagnostics) {
    SDL_RendererInfo info;
    // If the renderer cannot be queried, it is treated as not being the software one and pictures
    // keep their size.
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

TextureCache::~TextureCache() {
    Clear();
}

void TextureCache::Clear() {
    for (auto& [name, entry] : entries_) {
        // Entries without a texture stand for pictures that were empty or could not be made.
        if (!entry.texture) continue;
        Forget(entry.texture);
        SDL_DestroyTexture(entry.texture);
    }
    entries_.clear();
}

// SDL may give a new texture the address of a destroyed one, and a record left behind would then
// make a see-through picture count as opaque.
void TextureCache::Forget(SDL_Texture* texture) {
    opaque_.erase(texture);
    images_.erase(texture);
    if (onForget) onForget(texture);
}

SDL_Texture* TextureCache::Get(const engine::TextureLibrary& library, const std::string& name) {
    const engine::Image* image = library.Get(name);
    if (!image) {
        // The insertion succeeds the first time only, which keeps a missing name from being
        // reported on every call. Clear leaves this set alone.
        if (reported_.insert(name).second) {
            diagnostics_ << "tessilo: there is no texture \"" << name
                         << "\"; its sprites are drawn in their plain colour\n";
        }
        return nullptr;
    }
    const int version = library.version(name);
    Entry& entry = entries_[name];
    if (entry.version == version) return entry.texture;
    // Noted before the work is done, so a picture that fails is not tried or reported again until
    // its version changes or the cache is cleared; until then the test above returns the null
    // texture.
    entry.version = version;
    if (image->width <= 0 || image->height <= 0 ||
        image->pixels.size() < std::size_t(image->width) * std::size_t(image->height)) {
        if (entry.texture) {
            Forget(entry.texture);
            SDL_DestroyTexture(entry.texture);
        }
        entry.texture = nullptr;
        return nullptr;
    }
    const int scale = software_ ? SoftwareScale(*image) : 1;
    // The enlarged sizes are what count: a 2 x 2 picture at scale 32 and a 4 x 4 one at 16 both
    // fill 64 x 64, so one can replace the other in the same texture.
    if (entry.texture &&
        (entry.width != image->width * scale || entry.height != image->height * scale)) {
        Forget(entry.texture);
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (entry.texture) Forget(entry.texture);  // new pixels
    if (!entry.texture) {
        // ABGR8888 is the packed value 0xAABBGGRR, whatever the byte order.
        entry.texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                              image->width * scale, image->height * scale);
        if (!entry.texture) {
            diagnostics_ << "tessilo: texture \"" << name
                         << "\" could not be made: " << SDL_GetError() << "\n";
            return nullptr;
        }
        entry.width = image->width * scale;
        entry.height = image->height * scale;
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    }
    if (scale > 1) {
        std::vector<std::uint32_t> enlarged = Enlarge(*image, scale);
        // The pitch is in bytes, four to a pixel: a row of 64 pixels is 256.
        SDL_UpdateTexture(entry.texture, nullptr, enlarged.data(), entry.width * 4);
    } else {
        SDL_UpdateTexture(entry.texture, nullptr, image->pixels.data(), image->width * 4);
    }
    MarkNewPixels(entry.texture);
    // Alpha is the top byte of the packed value. The library's own pixels are enough to test, as
    // enlarging only repeats them.
    const bool opaque = std::all_of(image->pixels.begin(), image->pixels.end(),
                                    [](std::uint32_t p) { return (p >> 24) == 0xff; });
    if (opaque) opaque_.insert(entry.texture);
    // This is the library's picture at its own size, even when the texture holds an enlarged copy.
    images_[entry.texture] = image;
    ++uploads_;
    return entry.texture;
}

}  // namespace platform
