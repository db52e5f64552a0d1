#pragma once

#include <memory>

namespace platform {

// SDL itself, SDL2_ttf and SDL2_image, started by the first window or sound output that asks and
// shut down (SDL_Quit) when the last one lets go, whatever order they go in. SDL itself is
// process-wide, so this is too; it is the one such object in the platform.
class SdlContext final {
public:
    // Throws std::runtime_error with SDL's reason when SDL cannot start.
    static std::shared_ptr<SdlContext> Acquire();

    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;
    ~SdlContext();

private:
    SdlContext();
};

}  // namespace platform
