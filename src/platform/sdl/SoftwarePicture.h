#pragma once

#include <iosfwd>
#include <optional>

#include "engine/Image.h"

namespace engine {
class Engine;
}

namespace platform {

// A frame of `engine` drawn by the game's renderer on SDL's software renderer into memory, at
// the engine's screen size: pictures made without any window or display (the league's chart).
class SoftwarePicture final {
public:
    // None, said on `errors`, when SDL cannot start or draw.
    static std::optional<engine::Image> Draw(engine::Engine& engine, std::ostream& errors);
};

}  // namespace platform
