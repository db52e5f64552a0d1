#include "platform/sdl/SoftwareTriangles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

namespace {

// Positions in sixteenths of a pixel, so that the edge tests are exact integers: two triangles
// that share an edge see it alike, with opposite signs.
constexpr int kSub = 16;

struct Point {
    std::int64_t x, y;
};

std::int64_t Snap(float v) {
    return std::int64_t(std::llround(double(v) * kSub));
}

// Twice the signed area of (a, b, p): positive when p is to one side of a -> b.
std::int64_t Edge(const Point& a, const Point& b, std::int64_t px, std::int64_t py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// A pixel whose centre lies on an edge belongs to one of the two triangles that share it: the
// one that walks the edge in this half of the directions.
bool OwnsEdge(const Point& a, const Point& b) {
    const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    return dy > 0 || (dy == 0 && dx > 0);
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

struct Channels {
    std::uint32_t rShift, gShift, bShift, aShift;
    std::uint32_t aMask;
};

// One run of a row's pixels, from `out` to `end`, the texture coordinates (in texels, 32 bits of
// fraction) from (u, v) by (tu, tv) a pixel. Made for each case, so that the loop tests no more
// than the texel's alpha.
template <bool kPicture, bool kTinted>
void Run(std::uint32_t* out, std::uint32_t* const end, std::int64_t u, std::int64_t v,
         const std::int64_t tu, const std::int64_t tv, const engine::Image* image,
         const SDL_Color tint, const Channels ch) {
    const std::uint32_t rShift = ch.rShift, gShift = ch.gShift, bShift = ch.bShift,
                        aShift = ch.aShift;
    const bool withAlpha = ch.aMask != 0;
    const std::uint32_t alphaBits = withAlpha ? 0xffu << aShift : 0;
    const std::uint32_t* const texels = kPicture ? image->pixels.data() : nullptr;
    const std::int64_t pitch = kPicture ? image->width : 0;
    const std::int64_t lastX = kPicture ? image->width - 1 : 0;
    const std::int64_t lastY = kPicture ? image->height - 1 : 0;
    for (; out != end; ++out, u += tu, v += tv) {
        std::uint32_t sr = tint.r, sg = tint.g, sb = tint.b, sa = tint.a;
        if constexpr (kPicture) {
            // The whole part and the clamp give the nearest texel, the edges' included.
            const std::int64_t tx = std::clamp<std::int64_t>(u >> 32, 0, lastX);
            const std::int64_t ty = std::clamp<std::int64_t>(v >> 32, 0, lastY);
            const std::uint32_t texel = texels[ty * pitch + tx];
            sr = texel & 0xff;
            sg = (texel >> 8) & 0xff;
            sb = (texel >> 16) & 0xff;
            sa = texel >> 24;
            if constexpr (kTinted) {
                sr = sr * tint.r / 255;
                sg = sg * tint.g / 255;
                sb = sb * tint.b / 255;
                sa = sa * tint.a / 255;
            }
        }
        if (sa == 0) continue;
        if (sa == 255) {
            *out = (sr << rShift) | (sg << gShift) | (sb << bShift) | alphaBits;
            continue;
        }
        // As SDL blends: the source weighed by its alpha over the rest of the destination.
        const std::uint32_t keep = 255 - sa, d = *out;
        const std::uint32_t dr = (d >> rShift) & 0xff, dg = (d >> gShift) & 0xff,
                            db = (d >> bShift) & 0xff;
        std::uint32_t value = ((sr * sa / 255 + keep * dr / 255) << rShift) |
                              ((sg * sa / 255 + keep * dg / 255) << gShift) |
                              ((sb * sa / 255 + keep * db / 255) << bShift);
        if (withAlpha) {
            const std::uint32_t da = (d >> aShift) & 0xff;
            value |= (sa + keep * da / 255) << aShift;
        }
        *out = value;
    }
}

void DrawOne(SDL_Surface* surface, const Channels& ch, const SDL_Rect& clip, float dx, float dy,
             const engine::Image* image, const SDL_Vertex& v0, const SDL_Vertex& v1,
             const SDL_Vertex& v2) {
    Point a{Snap(v0.position.x + dx), Snap(v0.position.y + dy)};
    Point b{Snap(v1.position.x + dx), Snap(v1.position.y + dy)};
    Point c{Snap(v2.position.x + dx), Snap(v2.position.y + dy)};
    const SDL_Vertex* va = &v0;
    const SDL_Vertex* vb = &v1;
    const SDL_Vertex* vc = &v2;
    std::int64_t area = Edge(a, b, c.x, c.y);
    if (area == 0) return;
    if (area < 0) {
        std::swap(b, c);
        std::swap(vb, vc);
        area = -area;
    }
    // The pixels whose centres may be inside, within the clip rectangle.
    const std::int64_t minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const std::int64_t minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    const int x0 = std::max(clip.x, int((minX - kSub / 2 + kSub - 1) / kSub) - 1);
    const int x1 = std::min(clip.x + clip.w - 1, int((maxX - kSub / 2) / kSub) + 1);
    const int y0 = std::max(clip.y, int((minY - kSub / 2 + kSub - 1) / kSub) - 1);
    const int y1 = std::min(clip.y + clip.h - 1, int((maxY - kSub / 2) / kSub) + 1);
    if (x0 > x1 || y0 > y1) return;

    // Texture coordinates as an affine function of the position.
    const double ax = double(va->position.x + dx), ay = double(va->position.y + dy);
    const double ex1 = double(vb->position.x + dx) - ax, ey1 = double(vb->position.y + dy) - ay;
    const double ex2 = double(vc->position.x + dx) - ax, ey2 = double(vc->position.y + dy) - ay;
    const double det = ex1 * ey2 - ex2 * ey1;
    if (det == 0) return;
    auto gradient = [&](double fa, double fb, double fc, double& ddx, double& ddy) {
        const double d1 = fb - fa, d2 = fc - fa;
        ddx = (d1 * ey2 - d2 * ey1) / det;
        ddy = (d2 * ex1 - d1 * ex2) / det;
    };
    double dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;
    gradient(va->tex_coord.x, vb->tex_coord.x, vc->tex_coord.x, dudx, dudy);
    gradient(va->tex_coord.y, vb->tex_coord.y, vc->tex_coord.y, dvdx, dvdy);
    const double width = image ? double(image->width) : 0,
                 height = image ? double(image->height) : 0;

    const SDL_Color tint = va->color;
    const bool untinted = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const std::int64_t startX = std::int64_t(x0) * kSub + kSub / 2;
    // Steps of the edge values from one pixel to the next in a row.
    const std::int64_t s0 = -(c.y - b.y) * kSub, s1 = -(a.y - c.y) * kSub, s2 = -(b.y - a.y) * kSub;
    // An edge that this triangle does not own takes a pixel only when its centre is strictly
    // inside: the edge values are whole numbers, so one less makes that "at least zero" too.
    const std::int64_t bias0 = OwnsEdge(b, c) ? 0 : 1, bias1 = OwnsEdge(c, a) ? 0 : 1,
                       bias2 = OwnsEdge(a, b) ? 0 : 1;
    // Texels a pixel, the coordinates scaled to the picture once, in fixed point: 32 bits of
    // fraction keep a run of a thousand pixels within a ten-millionth of a texel.
    constexpr double kOne = 4294967296.0;
    const auto fixed = [](double texels) { return std::int64_t(texels * kOne); };
    const std::int64_t tu = fixed(dudx * width), tv = fixed(dvdx * height);
    for (int y = y0; y <= y1; ++y) {
        const std::int64_t py = std::int64_t(y) * kSub + kSub / 2;
        const std::int64_t e0 = Edge(b, c, startX, py) - bias0, e1 = Edge(c, a, startX, py) - bias1,
                           e2 = Edge(a, b, startX, py) - bias2;
        // The pixels of the row inside all three edges: the triangle is convex, so they are one
        // run, found from the edge values rather than by testing every pixel of the bounds.
        std::int64_t first = 0, last = x1 - x0;
        auto within = [&](std::int64_t e, std::int64_t step) {
            if (step > 0) {
                if (e < 0) first = std::max(first, (-e + step - 1) / step);
            } else if (step < 0) {
                if (e < 0) return false;
                last = std::min(last, e / -step);
            } else if (e < 0) {
                return false;
            }
            return true;
        };
        if (!within(e0, s0) || !within(e1, s1) || !within(e2, s2) || first > last) continue;
        const double cx = double(x0 + first) + 0.5 - ax, cy = double(y) + 0.5 - ay;
        const std::int64_t u = fixed((double(va->tex_coord.x) + dudx * cx + dudy * cy) * width);
        const std::int64_t v = fixed((double(va->tex_coord.y) + dvdx * cx + dvdy * cy) * height);
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t(y) * surface->pitch);
        std::uint32_t* out = row + x0 + first;
        std::uint32_t* const end = row + x0 + last + 1;
        if (!image) {
            Run<false, false>(out, end, 0, 0, 0, 0, nullptr, tint, ch);
        } else if (untinted) {
            Run<true, false>(out, end, u, v, tu, tv, image, tint, ch);
        } else {
            Run<true, true>(out, end, u, v, tu, tv, image, tint, ch);
        }
    }
}

}  // namespace

bool SoftwareTriangles::CanDraw(const SDL_Surface* surface) {
    if (!surface || !surface->pixels || !surface->format) return false;
    const SDL_PixelFormat& f = *surface->format;
    auto byte = [](std::uint32_t mask, std::uint32_t shift) { return mask == (0xffu << shift); };
    return f.BytesPerPixel == 4 && byte(f.Rmask, f.Rshift) && byte(f.Gmask, f.Gshift) &&
           byte(f.Bmask, f.Bshift) && (f.Amask == 0 || byte(f.Amask, f.Ashift));
}

bool SoftwareTriangles::Draw(SDL_Surface* surface, const SDL_Rect& clip, float dx, float dy,
                             const engine::Image* image, const SDL_Vertex* vertices,
                             const int* indices, int indexCount) {
    if (!CanDraw(surface)) return false;
    if (image && (image->width <= 0 || image->height <= 0)) return false;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const SDL_Color& first = vertices[indices[i]].color;
        if (!SameColor(first, vertices[indices[i + 1]].color) ||
            !SameColor(first, vertices[indices[i + 2]].color)) {
            return false;
        }
    }
    SDL_Rect inside{};
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    if (!SDL_IntersectRect(&clip, &whole, &inside)) return true;
    const SDL_PixelFormat& f = *surface->format;
    const Channels channels{f.Rshift, f.Gshift, f.Bshift, f.Ashift, f.Amask};
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        DrawOne(surface, channels, inside, dx, dy, image, vertices[indices[i]],
                vertices[indices[i + 1]], vertices[indices[i + 2]]);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

bool SoftwareTriangles::Fill(SDL_Surface* surface, const SDL_Rect& clip, int dx, int dy,
                             const SDL_FRect& target, SDL_Color color) {
    if (!CanDraw(surface)) return false;
    const SDL_Rect rect{int(target.x) + dx, int(target.y) + dy, std::max(int(target.w), 1),
                        std::max(int(target.h), 1)};
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect inside{}, filled{};
    if (!SDL_IntersectRect(&clip, &whole, &inside) || !SDL_IntersectRect(&rect, &inside, &filled))
        return true;
    const SDL_PixelFormat& f = *surface->format;
    std::uint32_t value = (std::uint32_t(color.r) << f.Rshift) |
                          (std::uint32_t(color.g) << f.Gshift) |
                          (std::uint32_t(color.b) << f.Bshift);
    if (f.Amask) value |= 0xffu << f.Ashift;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = filled.y; y < filled.y + filled.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + std::ptrdiff_t(y) * surface->pitch);
        std::fill(row + filled.x, row + filled.x + filled.w, value);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

}  // namespace platform
