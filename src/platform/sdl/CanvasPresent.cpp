#include "platform/sdl/CanvasPresent.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifdef __EMSCRIPTEN__
namespace {

// The framebuffer's bytes are the canvas's RGBA but for alpha, which it leaves unset. Each area
// goes to the canvas's own copy of its pixels, which is then put back where it changed only.
// clang-format off
EM_JS(void, tessilo_show_on_canvas,
      (int w, int h, const void* pixels, int pitch, const SDL_Rect* rects, int n), {
    const canvas = Module['canvas'];
    let shown = Module['tessiloCanvas'];
    if (!shown || shown.canvas !== canvas || shown.w !== w || shown.h !== h) {
        const context = canvas.getContext('2d');
        const image = context.createImageData(w, h);
        // What was shown so far counts on, for the page's figures.
        shown = {canvas: canvas, w: w, h: h, context: context, image: image,
                 data: new Int32Array(image.data.buffer),
                 presents: shown ? shown.presents : 0, pixels: shown ? shown.pixels : 0};
        Module['tessiloCanvas'] = shown;
    }
    const data = shown.data;
    const from32 = pixels >> 2, stride = pitch >> 2, at = rects >> 2;
    for (let i = 0; i < n; ++i) {
        const x = HEAP32[at + 4 * i], y = HEAP32[at + 4 * i + 1];
        const rw = HEAP32[at + 4 * i + 2], rh = HEAP32[at + 4 * i + 3];
        for (let row = y; row < y + rh; ++row) {
            const from = from32 + row * stride + x, to = row * w + x;
            data.set(HEAP32.subarray(from, from + rw), to);
            for (let k = to; k < to + rw; ++k) data[k] |= 0xff000000;
        }
        shown.context.putImageData(shown.image, 0, 0, x, y, rw, rh);
        shown.pixels += rw * rh;
    }
    shown.presents += 1;
});
// clang-format on

}  // namespace
#endif

namespace platform {

bool ShowOnCanvas(SDL_Surface* surface, const std::vector<SDL_Rect>& areas) {
#ifdef __EMSCRIPTEN__
    if (!surface || !surface->pixels || surface->format->BytesPerPixel != 4) return false;
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    const SDL_Rect* rects = areas.empty() ? &whole : areas.data();
    const int count = areas.empty() ? 1 : int(areas.size());
    tessilo_show_on_canvas(surface->w, surface->h, surface->pixels, surface->pitch, rects, count);
    return true;
#else
    (void)surface;
    (void)areas;
    return false;
#endif
}

}  // namespace platform
