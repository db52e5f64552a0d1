#include "app/AppIcon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <system_error>

#include "platform/sdl/CameraPicture.h"

namespace {

struct Rgb {
    int r, g, b;
};

std::uint32_t Pack(Rgb c, int a = 255) {
    auto clamp = [](int v) { return std::uint32_t(std::clamp(v, 0, 255)); };
    // RGBA in memory order, as the engine's pictures are.
    return clamp(c.r) | clamp(c.g) << 8 | clamp(c.b) << 16 | clamp(a) << 24;
}

Rgb Shade(Rgb c, int by) {
    return {c.r + by, c.g + by, c.b + by};
}

// One cell at grid place (gx, gy) of a 6 x 6 grid inside the icon's margin.
void Cell(engine::Image& image, int gx, int gy, Rgb colour) {
    const int n = image.width;
    const int margin = n / 8;
    const int cell = (n - 2 * margin) / 6;
    const int x0 = margin + gx * cell, y0 = margin + gy * cell;
    const int bevel = std::max(1, cell / 7);
    // Cells of the smallest icons cannot spare a gap on each side: one line parts them at three
    // pixels, none at two, and they are flat, or nothing of their colour would show.
    const bool gapBefore = cell >= 4, gapAfter = cell >= 3, bevelled = cell >= 4;
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            Rgb c = colour;
            if ((gapBefore && (x == 0 || y == 0)) ||
                (gapAfter && (x == cell - 1 || y == cell - 1))) {
                c = Shade(colour, -90);  // the gap between cells
            } else if (bevelled && (y < bevel || x < bevel)) {
                c = Shade(colour, 60);
            } else if (bevelled && (y >= cell - bevel || x >= cell - bevel)) {
                c = Shade(colour, -50);
            }
            image.at(x0 + x, y0 + y) = Pack(c);
        }
    }
}

}  // namespace

engine::Image AppIcon::Draw(int pixels) {
    engine::Image image(pixels, pixels, 0);
    const float radius = float(pixels) * 0.18f;
    const Rgb back{28, 32, 52};
    for (int y = 0; y < pixels; ++y) {
        for (int x = 0; x < pixels; ++x) {
            // Distance outside the rounded square's inner rectangle, for its corners.
            const float cx = std::max(
                {radius - float(x) - 0.5f, float(x) + 0.5f - (float(pixels) - radius), 0.0f});
            const float cy = std::max(
                {radius - float(y) - 0.5f, float(y) + 0.5f - (float(pixels) - radius), 0.0f});
            const float d = std::sqrt(cx * cx + cy * cy) - radius;
            const int alpha = int(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f);
            image.at(x, y) = alpha > 0 ? Pack(back, alpha) : 0;
        }
    }
    const Rgb orange{238, 150, 40}, blue{60, 140, 230};
    // T block at the top, J block below it.
    for (int gx : {1, 2, 3})
        Cell(image, gx, 1, orange);
    Cell(image, 2, 2, orange);
    for (int gy : {2, 3, 4})
        Cell(image, 4, gy, blue);
    Cell(image, 3, 4, blue);
    return image;
}

bool AppIcon::Write(const std::filesystem::path& file, int pixels, std::ostream& errors) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        errors << "cannot make the folder of " << file.string() << ": " << ec.message() << "\n";
        return false;
    }
    return platform::CameraPicture::SavePng(Draw(pixels), file, errors);
}
