/*
 * Forwards the capture requests of CaptureService to the window it was built with, which supplies
 * the renderer, the engine and the diagnostics stream.
 */
#pragma once

#include <filesystem>
#include <optional>

#include "engine/Image.h"
#include "engine/Math.h"
#include "tools/CaptureService.h"

namespace platform {
class SdlWindow;
}

// Lends the game window to the developer's picture makers.
class CaptureBridge final : public CaptureService {
public:
    explicit CaptureBridge(platform::SdlWindow& window) : window_(window) {}

    bool SaveScreen(const std::filesystem::path& file) override;
    std::optional<engine::Image> RenderCamera(engine::Camera& camera,
                                              engine::Color background) override;
    bool SavePng(const engine::Image& image, const std::filesystem::path& file) override;

private:
    // Not owned: the window must outlive this bridge.
    platform::SdlWindow& window_;
};
