/*
 * Hands an address to SDL to open and reports an empty address or a refusal to the diagnostics
 * stream.
 */
#include "platform/sdl/OpenUrl.h"

#include <SDL.h>

#include <ostream>
#include <string>

namespace platform {

bool OpenUrl(std::string_view address, std::ostream& diagnostics) {
    if (address.empty()) {
        diagnostics << "tessilo: there is no address to open\n";
        return false;
    }
    // SDL needs a terminated string, which a string_view does not promise.
    std::string text(address);
    if (SDL_OpenURL(text.c_str()) != 0) {
        diagnostics << "tessilo: could not open \"" << text << "\": " << SDL_GetError() << "\n";
        return false;
    }
    return true;
}

}  // namespace platform
