#include "app/CaptureBridge.h"

#include "engine/Engine.h"
#include "platform/sdl/CameraPicture.h"
#include "platform/sdl/SdlWindow.h"

bool CaptureBridge::SaveScreen(const std::filesystem::path& file) {
    // Written once this frame is drawn, so the picture shows the frame of the key press.
    window_.RequestScreenshot(file);
    return true;
}

std::optional<engine::Image> CaptureBridge::RenderCamera(engine::Camera& camera,
                                                         engine::Color background) {
    return platform::CameraPicture::Render(window_.renderer(), window_.engine(), camera,
                                           background);
}

bool CaptureBridge::SavePng(const engine::Image& image, const std::filesystem::path& file) {
    return platform::CameraPicture::SavePng(image, file, window_.engine().diagnostics());
}
