/*
 * Copies an X11 window's pixels into an engine::Image through SDL's native handles. A step that
 * reports failure before the copy gives nullopt; after that each pixel is split by the captured
 * image's own channel masks and repacked with full alpha.
 */
#include "platform/XWindowPixels.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdint>

namespace platform_test {

namespace {

// The 8-bit channel of `pixel` under `mask`.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    // Scales to 0..255 whatever the mask's width: mask 0xf800 gives shift 11 and top 31, so a
    // field of 16 becomes 16 * 255 / 31 = 131.
    return std::uint32_t(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

std::optional<engine::Image> ReadXWindowPixels(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to learn the struct's layout, so it must be filled in before the call
    // below.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    Display* display = info.info.x11.display;
    const Window xWindow = info.info.x11.window;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, xWindow, &attributes)) return std::nullopt;
    XImage* shown = XGetImage(display, xWindow, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!shown) return std::nullopt;
    engine::Image image(shown->width, shown->height);
    for (int y = 0; y < shown->height; ++y) {
        for (int x = 0; x < shown->width; ++x) {
            const unsigned long p = XGetPixel(shown, x, y);
            image.at(x, y) = Channel(p, shown->red_mask) | Channel(p, shown->green_mask) << 8 |
                             Channel(p, shown->blue_mask) << 16 | 0xff000000u;
        }
    }
    XDestroyImage(shown);
    return image;
}

}  // namespace platform_test
