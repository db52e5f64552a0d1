/*
 * Keeps scaled copies of texture parts in a list sorted by key, driven by a frame counter.
 * BeginFrame must run once before each frame's calls to Get, because both the making and the
 * dropping of copies compare frame numbers. An entry starts without a copy and merely records that
 * a size was asked for. The byte total covers existing copies only, so whatever destroys one must
 * also lower it.
 */
#include "platform/sdl/ScaledCopies.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

ScaledCopies::~ScaledCopies() {
    Clear();
}

// Must run before the renderer is destroyed, since SDL frees a renderer's textures with it.
void ScaledCopies::Clear() {
    for (Entry& e : entries_) {
        if (e.copy) SDL_DestroyTexture(e.copy);
    }
    entries_.clear();
    bytes_ = 0;
}

void ScaledCopies::BeginFrame() {
    ++frame_;
    std::erase_if(entries_, [this](Entry& e) {
        // An entry last drawn in frame 5 survives the start of frame 6 (7 > 6) and goes at the
        // start of frame 7.
        if (e.lastFrame + 2 > frame_) return false;
        if (e.copy) {
            SDL_DestroyTexture(e.copy);
            bytes_ -= std::size_t(e.key.width) * std::size_t(e.key.height) * 4;
        }
        return true;
    });
}

void ScaledCopies::Forget(SDL_Texture* source) {
    std::erase_if(entries_, [&](Entry& e) {
        if (e.key.source != source) return false;
        if (e.copy) {
            SDL_DestroyTexture(e.copy);
            bytes_ -= std::size_t(e.key.width) * std::size_t(e.key.height) * 4;
        }
        return true;
    });
}

SDL_Texture* ScaledCopies::Get(SDL_Texture* source, int x, int y, int w, int h, int width,
                               int height) {
    if (!source || width <= 0 || height <= 0 || w <= 0 || h <= 0) return nullptr;
    const Key key{source, x, y, w, h, width, height};
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, const Key& k) { return e.key < k; });
    if (it == entries_.end() || it->key != key) {
        // Inserting at the lower bound keeps the list sorted for the next search.
        entries_.insert(it, Entry{key, nullptr, frame_});
        return nullptr;
    }
    // Read before lastFrame is overwritten. A second request within one frame does not count as
    // seen before, but still gets a copy that already exists.
    const bool seenBefore = it->lastFrame + 1 == frame_;
    it->lastFrame = frame_;
    if (!it->copy && seenBefore) it->copy = Make(key);
    return it->copy;
}

SDL_Texture* ScaledCopies::Make(const Key& key) {
    const std::size_t bytes = std::size_t(key.width) * std::size_t(key.height) * 4;
    // Over the limit nothing is evicted: the caller draws the source scaled, and a later frame may
    // try again.
    if (bytes_ + bytes > kMaxBytes) return nullptr;
    Uint32 format = 0;
    if (SDL_QueryTexture(key.source, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, key.width, key.height);
    if (!copy) return nullptr;
    // Scaled as SDL scales a picture that it copies to another size: the source alone, with no
    // blending or tint, into a picture of its own format; what the copy is drawn with is set
    // when it is drawn.
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    // The source's own drawing state is saved here and put back below, on failure too, as is the
    // render target; the caller may be in the middle of a frame.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(key.source, &blend);
    SDL_GetTextureColorMod(key.source, &r, &g, &b);
    SDL_GetTextureAlphaMod(key.source, &a);
    SDL_SetTextureBlendMode(key.source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(key.source, 255, 255, 255);
    SDL_SetTextureAlphaMod(key.source, 255);
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    const SDL_Rect part{key.x, key.y, key.w, key.h};
    const bool done = SDL_SetRenderTarget(renderer_, copy) == 0 &&
                      SDL_RenderCopy(renderer_, key.source, &part, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(key.source, blend);
    SDL_SetTextureColorMod(key.source, r, g, b);
    SDL_SetTextureAlphaMod(key.source, a);
    if (!done) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    bytes_ += bytes;
    ++made_;
    return copy;
}

}  // namespace platform
