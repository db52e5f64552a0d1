#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "engine/Image.h"
#include "engine/Math.h"

namespace engine {
class Camera;
class Engine;
}  // namespace engine

namespace platform {

class SdlRenderer;

// Pictures for the developer's capture tools, drawn with the game's own renderer.
class CameraPicture final {
public:
    // What `camera` alone sees over an opaque `background` (also its viewport's clear colour),
    // in a picture of the screen's size, row 0 at the top. The other cameras draw nothing, and
    // the frame is drawn again whole afterwards, so the screen shows what it showed before.
    static std::optional<engine::Image> Render(SdlRenderer& renderer, engine::Engine& engine,
                                               engine::Camera& camera, engine::Color background);
    // Writes `image` as PNG (created or replaced); says why not on `diagnostics`.
    static bool SavePng(const engine::Image& image, const std::filesystem::path& file,
                        std::ostream& diagnostics);
};

}  // namespace platform
