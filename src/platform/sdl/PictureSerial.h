#pragma once

#include <SDL_render.h>

#include <cstdint>

namespace platform {

// A number for the pixels of each texture, kept in the texture itself: a texture made, or given
// new pixels, takes the next one. Frames compare it beside the texture's address, so a picture
// that changed is told apart from the one it replaced even when the new texture takes the old
// one's address.
inline void MarkNewPixels(SDL_Texture* texture) {
    static std::uintptr_t last = 0;
    SDL_SetTextureUserData(texture, reinterpret_cast<void*>(++last));
}

inline std::uintptr_t PixelsSerial(SDL_Texture* texture) {
    return texture ? reinterpret_cast<std::uintptr_t>(SDL_GetTextureUserData(texture)) : 0;
}

}  // namespace platform
