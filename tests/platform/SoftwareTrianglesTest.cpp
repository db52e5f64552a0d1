// The software renderer's own triangles: which pixels a triangle takes, the texel each shows,
// blending and tint, the clip, and two triangles of one quad sharing their edge without a seam;
// and its opaque fills, pixel for pixel those of SDL's software renderer.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Image.h"
#include "platform/sdl/SoftwareTriangles.h"

namespace {

using platform::SoftwareTriangles;

struct Surface {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> s{nullptr, &SDL_FreeSurface};
    Surface(int w, int h, Uint32 format, Uint32 fill) {
        s.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
        SDL_FillRect(s.get(), nullptr, fill);
    }
    SDL_Color At(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        SDL_Color c{};
        SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
};

SDL_Vertex V(float x, float y, float u, float v, SDL_Color c = {255, 255, 255, 255}) {
    return {{x, y}, c, {u, v}};
}

// A quad from (x0, y0) to (x1, y1) with the whole picture on it, as two triangles.
std::vector<SDL_Vertex> Quad(float x0, float y0, float x1, float y1,
                             SDL_Color c = {255, 255, 255, 255}) {
    return {V(x0, y0, 0, 0, c), V(x1, y0, 1, 0, c), V(x1, y1, 1, 1, c), V(x0, y1, 0, 1, c)};
}
const std::vector<int> kQuadIndices = {0, 1, 2, 0, 2, 3};

bool Same(SDL_Color a, SDL_Color b, int slack = 0) {
    auto near = [slack](int p, int q) { return p - q <= slack && q - p <= slack; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

TEST(SoftwareTriangles, AQuadOnWholePixelsTakesExactlyThemAndShowsEachTexelOnce) {
    // A 2 x 2 picture on a 4 x 4 quad: each texel covers a 2 x 2 square.
    engine::Image image(2, 2);
    image.at(0, 0) = 0xff0000ffu;  // red
    image.at(1, 0) = 0xff00ff00u;  // green
    image.at(0, 1) = 0xffff0000u;  // blue
    image.at(1, 1) = 0xffffffffu;  // white
    for (Uint32 format :
         {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        Surface target(8, 8, format, 0);
        const auto quad = Quad(2, 2, 6, 6);
        ASSERT_TRUE(SoftwareTriangles::Draw(target.s.get(), {0, 0, 8, 8}, 0, 0, &image, quad.data(),
                                            kQuadIndices.data(), 6));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
                SDL_Color want{0, 0, 0, 255};
                if (x >= 2 && x < 6 && y >= 2 && y < 6) {
                    const std::uint32_t texel = image.at((x - 2) / 2, (y - 2) / 2);
                    want = {Uint8(texel & 0xff), Uint8(texel >> 8), Uint8(texel >> 16), 255};
                }
                EXPECT_TRUE(Same(target.At(x, y), want));
            }
        }
    }
}

TEST(SoftwareTriangles, BlendingTintAndClipAsTheRendererWould) {
    struct Case {
        const char* name;
        std::uint32_t texel;  // 0xAABBGGRR
        SDL_Color tint;
        SDL_Color want;  // over a grey of 100
    };
    const Case cases[] = {
        {"opaque white", 0xffffffffu, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {"half see-through white", 0x80ffffffu, {255, 255, 255, 255}, {178, 178, 178, 255}},
        {"invisible", 0x00ffffffu, {255, 255, 255, 255}, {100, 100, 100, 255}},
        {"tinted red", 0xffffffffu, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {"faded by the tint", 0xffffffffu, {255, 255, 255, 128}, {178, 178, 178, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Image image(1, 1, c.texel);
        Surface target(10, 10, SDL_PIXELFORMAT_RGB888, 0);
        SDL_FillRect(target.s.get(), nullptr, SDL_MapRGB(target.s->format, 100, 100, 100));
        const auto quad = Quad(0, 0, 10, 10, c.tint);
        // Only the clip's pixels change.
        ASSERT_TRUE(SoftwareTriangles::Draw(target.s.get(), {2, 3, 4, 5}, 0, 0, &image, quad.data(),
                                            kQuadIndices.data(), 6));
        EXPECT_TRUE(Same(target.At(2, 3), c.want, 1));
        EXPECT_TRUE(Same(target.At(5, 7), c.want, 1));
        EXPECT_TRUE(Same(target.At(1, 3), {100, 100, 100, 255}));
        EXPECT_TRUE(Same(target.At(6, 3), {100, 100, 100, 255}));
        EXPECT_TRUE(Same(target.At(2, 8), {100, 100, 100, 255}));
    }
}

TEST(SoftwareTriangles, TurnedHalfSeeThroughQuadsHaveNoSeamAndNoHoleAlongTheSharedEdge) {
    // Turned by an awkward angle and placed off the pixel grid: every pixel inside is blended
    // exactly once (one level of grey), none between the two triangles twice or not at all.
    engine::Image image(1, 1, 0x80ffffffu);
    struct Case {
        float turn, cx, cy;
    };
    // Unturned on whole pixels, the shared diagonal runs through the pixels' centres.
    for (const Case& k :
         {Case{0, 32, 32}, Case{0, 32.3f, 31.7f}, Case{0.3f, 32.3f, 31.7f}, Case{0.785398f, 32, 32},
          Case{1.1f, 32.3f, 31.7f}, Case{2.0f, 32.3f, 31.7f}}) {
        SCOPED_TRACE(k.turn);
        Surface target(64, 64, SDL_PIXELFORMAT_RGB888, 0);
        const float c = std::cos(k.turn) * 20, s = std::sin(k.turn) * 20;
        const float cx = k.cx, cy = k.cy;
        std::vector<SDL_Vertex> quad = {
            V(cx - c + s, cy - s - c, 0, 0), V(cx + c + s, cy + s - c, 1, 0),
            V(cx + c - s, cy + s + c, 1, 1), V(cx - c - s, cy - s + c, 0, 1)};
        ASSERT_TRUE(SoftwareTriangles::Draw(target.s.get(), {0, 0, 64, 64}, 0, 0, &image,
                                            quad.data(), kQuadIndices.data(), 6));
        int inside = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const SDL_Color got = target.At(x, y);
                ASSERT_TRUE(got.r == 0 || got.r == 128) << x << ", " << y << ": " << int(got.r);
                inside += got.r == 128;
            }
        }
        // The quad is 40 x 40.
        EXPECT_NEAR(inside, 1600, 80);
    }
}

TEST(SoftwareTriangles, AMovedQuadLandsMovedAndColoursThatDifferAreLeftToSdl) {
    engine::Image image(1, 1, 0xffffffffu);
    Surface target(16, 16, SDL_PIXELFORMAT_RGB888, 0);
    const auto quad = Quad(0, 0, 4, 4);
    ASSERT_TRUE(SoftwareTriangles::Draw(target.s.get(), {0, 0, 16, 16}, 8, 5, &image, quad.data(),
                                        kQuadIndices.data(), 6));
    EXPECT_TRUE(Same(target.At(8, 5), {255, 255, 255, 255}));
    EXPECT_TRUE(Same(target.At(11, 8), {255, 255, 255, 255}));
    EXPECT_TRUE(Same(target.At(7, 5), {0, 0, 0, 255}));
    EXPECT_TRUE(Same(target.At(0, 0), {0, 0, 0, 255}));
    // Without a picture the vertices' colour fills the quad.
    Surface plain(4, 4, SDL_PIXELFORMAT_RGB888, 0);
    const auto green = Quad(0, 0, 4, 4, {0, 200, 0, 255});
    ASSERT_TRUE(SoftwareTriangles::Draw(plain.s.get(), {0, 0, 4, 4}, 0, 0, nullptr, green.data(),
                                        kQuadIndices.data(), 6));
    EXPECT_TRUE(Same(plain.At(1, 2), {0, 200, 0, 255}));
    // A triangle whose corners differ in colour is not drawn here at all.
    auto mixed = Quad(0, 0, 4, 4);
    mixed[2].color = {255, 0, 0, 255};
    Surface untouched(4, 4, SDL_PIXELFORMAT_RGB888, 0);
    EXPECT_FALSE(SoftwareTriangles::Draw(untouched.s.get(), {0, 0, 4, 4}, 0, 0, &image,
                                         mixed.data(), kQuadIndices.data(), 6));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(Same(untouched.At(x, y), {0, 0, 0, 255}));
    // Nor into pixels of another size than 32 bits.
    Surface narrow(4, 4, SDL_PIXELFORMAT_RGB565, 0);
    EXPECT_FALSE(SoftwareTriangles::CanDraw(narrow.s.get()));
}

TEST(SoftwareTriangles, AnOpaqueFillTakesTheSamePixelsAsSdlsOwnFill) {
    // Rectangles on and between whole pixels, thinner than a pixel, partly outside the surface
    // or the clip, and moved (as the window's placement moves them).
    struct Case {
        SDL_FRect target;
        SDL_Rect clip;
        int dx, dy;
    };
    const Case cases[] = {
        {{2, 3, 5, 4}, {0, 0, 20, 16}, 0, 0},
        {{2.5f, 3.7f, 5.2f, 4.9f}, {0, 0, 20, 16}, 0, 0},
        {{6.9f, 1.1f, 0.4f, 0.3f}, {0, 0, 20, 16}, 0, 0},
        {{-3.5f, -2.2f, 9, 7}, {0, 0, 20, 16}, 0, 0},
        {{15.5f, 12.5f, 10, 10}, {0, 0, 20, 16}, 0, 0},
        {{1, 1, 18, 14}, {4, 5, 6, 3}, 0, 0},
        {{0.75f, 2.25f, 7.5f, 3.5f}, {3, 0, 20, 16}, 3, 2},
    };
    const SDL_Color color{40, 160, 220, 255};
    for (const Case& c : cases) {
        Surface sdl(20, 16, SDL_PIXELFORMAT_RGB888, 0);
        Surface own(20, 16, SDL_PIXELFORMAT_RGB888, 0);
        std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(
            SDL_CreateSoftwareRenderer(sdl.s.get()), &SDL_DestroyRenderer);
        ASSERT_TRUE(renderer);
        // The renderer's viewport moves what it draws as the window's placement does.
        const SDL_Rect viewport{c.dx, c.dy, 20 - c.dx, 16 - c.dy};
        SDL_RenderSetViewport(renderer.get(), &viewport);
        const SDL_Rect clip{c.clip.x - c.dx, c.clip.y - c.dy, c.clip.w, c.clip.h};
        SDL_RenderSetClipRect(renderer.get(), &clip);
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer.get(), color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer.get(), &c.target);
        SDL_RenderFlush(renderer.get());
        ASSERT_TRUE(SoftwareTriangles::Fill(own.s.get(), c.clip, c.dx, c.dy, c.target, color));
        int filled = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 20; ++x) {
                ASSERT_TRUE(Same(own.At(x, y), sdl.At(x, y)))
                    << "pixel " << x << ", " << y << " of the fill at " << c.target.x << ", "
                    << c.target.y << " size " << c.target.w << " x " << c.target.h;
                filled += Same(own.At(x, y), color);
            }
        }
        EXPECT_GT(filled, 0) << "the fill at " << c.target.x << ", " << c.target.y;
    }
    Surface narrow(4, 4, SDL_PIXELFORMAT_RGB565, 0);
    EXPECT_FALSE(SoftwareTriangles::Fill(narrow.s.get(), {0, 0, 4, 4}, 0, 0, {0, 0, 2, 2}, color));
}

}  // namespace
