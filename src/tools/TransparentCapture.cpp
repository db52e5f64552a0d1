/*
 * Recovers transparency by drawing one camera over black and then over white and comparing the two
 * pictures. Capture changes the camera's clear settings, renders twice through the service, puts
 * the settings back and hands both pictures to Combine, which does the per-pixel arithmetic and
 * touches no camera. Opacity is judged from the red channel alone, since going from a black to a
 * white background shifts red, green and blue alike.
 */
#include "tools/TransparentCapture.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "tools/CaptureService.h"

namespace {

float Channel(std::uint32_t pixel, int shift) {
    return float((pixel >> shift) & 0xffu) / 255.0f;
}

}  // namespace

engine::Image TransparentCapture::Combine(const engine::Image& black, const engine::Image& white) {
    // Starting from the white render gives the result its size and leaves pixels skipped below as
    // they are there.
    engine::Image result = white;
    const std::size_t n = std::min(black.pixels.size(), white.pixels.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t b = black.pixels[i];
        if (b == 0) continue;
        // Red 0.4 over black and 0.9 over white give alpha 0.4 + 1 - 0.9 = 0.5 and a true red of
        // 0.4 / 0.5 = 0.8. The clamp absorbs small differences between the two renders.
        const float alpha =
            std::clamp(Channel(b, 0) + 1.0f - Channel(white.pixels[i], 0), 0.0f, 1.0f);
        if (alpha <= 0.0f) {
            // Nothing was drawn here: no colour to recover.
            result.pixels[i] = 0;
            continue;
        }
        result.pixels[i] = engine::PackRGBA(
            {Channel(b, 0) / alpha, Channel(b, 8) / alpha, Channel(b, 16) / alpha, alpha});
    }
    return result;
}

std::optional<engine::Image> TransparentCapture::Capture(engine::Camera& camera,
                                                         CaptureService& service) {
    const bool clearBackground = camera.clearBackground;
    const engine::Color background = camera.background;
    camera.clearBackground = true;
    camera.background = {0, 0, 0, 1};
    std::optional<engine::Image> black = service.RenderCamera(camera, camera.background);
    camera.background = {1, 1, 1, 1};
    std::optional<engine::Image> white =
        black ? service.RenderCamera(camera, camera.background) : std::nullopt;
    // Restored before the results are checked, so a failed render also leaves the camera as it
    // was.
    camera.clearBackground = clearBackground;
    camera.background = background;
    if (!black || !white || black->width != white->width || black->height != white->height) {
        return std::nullopt;
    }
    return Combine(*black, *white);
}
