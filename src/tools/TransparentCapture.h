#pragma once

#include <filesystem>
#include <optional>

#include "engine/Image.h"

class CaptureService;

namespace engine {
class Camera;
}

// A camera's view with a transparent background, found by drawing it once over black and once
// over white: where the two differ, what was drawn let the background through.
class TransparentCapture final {
public:
    // The picture from the black and white renders (same size): for every pixel of `black`
    // that is not transparent black, alpha = black.red + 1 - white.red and the colour is
    // black / alpha; fully transparent where alpha is 0.
    static engine::Image Combine(const engine::Image& black, const engine::Image& white);

    // Draws `camera` twice through `service` (its clear mode and background restored after)
    // and combines the two; nothing when a render fails or the sizes differ.
    static std::optional<engine::Image> Capture(engine::Camera& camera, CaptureService& service);
};
