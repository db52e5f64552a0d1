#pragma once

#include <filesystem>
#include <optional>

#include "engine/Image.h"
#include "engine/Math.h"

namespace engine {
class Camera;
class Engine;
}  // namespace engine

// What the picture makers need from the window, lent to them by the program as a shared object
// of the engine (Engine::GetShared<CaptureService>). A run without a window has none.
class CaptureService {
public:
    virtual ~CaptureService() = default;
    // Writes a PNG of the whole screen as this frame is drawn.
    virtual bool SaveScreen(const std::filesystem::path& file) = 0;
    // Draws what `camera` alone sees over an opaque `background` into a picture of the screen's
    // size (row 0 at the top), leaving the frame on the screen as it was.
    virtual std::optional<engine::Image> RenderCamera(engine::Camera& camera,
                                                      engine::Color background) = 0;
    virtual bool SavePng(const engine::Image& image, const std::filesystem::path& file) = 0;
};
