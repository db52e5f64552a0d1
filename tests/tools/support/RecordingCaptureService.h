#pragma once

// A stand-in for the game window's capture: it records the files asked for and draws a camera
// as a fixed scene over whatever background it is given.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Image.h"
#include "tools/CaptureService.h"

namespace tools_test {

class RecordingCaptureService final : public CaptureService {
public:
    struct Render {
        engine::Color background;
        bool cameraClears = false;
        engine::Color cameraBackground;
    };

    // The picture of a camera over a background; unset, a 2 x 1 picture of the background.
    std::function<engine::Image(engine::Color background)> draw;
    bool failRenders = false;

    std::vector<std::string> screens;
    std::vector<Render> renders;
    std::vector<std::pair<std::string, engine::Image>> saved;

    bool SaveScreen(const std::filesystem::path& file) override {
        screens.push_back(file.string());
        return true;
    }
    std::optional<engine::Image> RenderCamera(engine::Camera& camera,
                                              engine::Color background) override {
        renders.push_back({background, camera.clearBackground, camera.background});
        if (failRenders) return std::nullopt;
        if (draw) return draw(background);
        return engine::Image(2, 1, engine::PackRGBA(background));
    }
    bool SavePng(const engine::Image& image, const std::filesystem::path& file) override {
        saved.emplace_back(file.string(), image);
        return true;
    }
};

}  // namespace tools_test
