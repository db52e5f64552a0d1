#include "platform/sdl/SdlContext.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <stdexcept>
#include <string>

namespace platform {

namespace {
std::weak_ptr<SdlContext> gContext;
}

std::shared_ptr<SdlContext> SdlContext::Acquire() {
    if (auto existing = gContext.lock()) return existing;
    std::shared_ptr<SdlContext> made(new SdlContext());
    gContext = made;
    return made;
}

SdlContext::SdlContext() {
    // Subsystems are started by their users: the window the video, the sound the audio.
    if (SDL_Init(0) != 0) {
        throw std::runtime_error(std::string("SDL could not start: ") + SDL_GetError());
    }
    if (TTF_Init() != 0) {
        std::string reason = TTF_GetError();
        SDL_Quit();
        throw std::runtime_error("SDL2_ttf could not start: " + reason);
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        // PNG writing does not need the loader; only reading would.
        SDL_ClearError();
    }
}

SdlContext::~SdlContext() {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
}

}  // namespace platform
