/*
 * Paints the pictures pixel by pixel and registers them by name in the texture library. Fill gives
 * the library a name and a small function for each picture, and the painting happens when that
 * function is called, not in Fill itself. The painters share a few helpers: Mix and its relatives
 * choose colours, a distance to the shape's outline gives each pixel a coverage from 0 to 1, and
 * Blend lays the colour on by that coverage, which softens the edges. No painter keeps state, so
 * the same arguments give the same picture. Row 0 is the top of an image.
 */
#include "scenes/Artwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

using engine::Color;
using engine::Image;

// Takes 0xRRGGBB and returns an opaque colour: 0xE5534B splits into 229, 83 and 75, which become
// about 0.90, 0.33 and 0.29.
constexpr Color Hex(unsigned rgb) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
            float(rgb & 0xff) / 255.0f, 1.0f};
}

// Bright but not harsh, and far enough apart that neighbouring blocks read as different ones.
constexpr std::array<Color, 21> kCellColors{
    Hex(0xE5534B), Hex(0xF0932B), Hex(0xF6D13B), Hex(0x3DBE6B), Hex(0x1FB5A3), Hex(0x3A8FE0),
    Hex(0x9B62C9), Hex(0xE2559A), Hex(0x2FC9D0), Hex(0x6F63E0), Hex(0xF7A46B), Hex(0x9CCB3E),
    Hex(0x5BB1F0), Hex(0xC98AF0), Hex(0xF27D7A), Hex(0x2DAA6A), Hex(0xE8B23A), Hex(0x8296B0),
    Hex(0xB49A6A), Hex(0x9A86C8), Hex(0x7D858C)};

// Indexed by item number. ItemColor limits its index by itemPictures and not by this table's size,
// so the two must stay equal.
constexpr std::array<Color, 7> kItemColors{Hex(0x2E9E57), Hex(0xC8413C), Hex(0xD2801C),
                                           Hex(0x5B3F95), Hex(0x2D6FC4), Hex(0xC09A12),
                                           Hex(0x1E9AA8)};

// Moves every channel, alpha included, from a (t = 0) to b (t = 1). t is not limited here; callers
// keep it within 0..1.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
Color Lighter(Color c, float t) {
    // White is given the colour's own alpha, so only the brightness changes and a see-through
    // colour stays as see-through as it was.
    return Mix(c, {1, 1, 1, c.a}, t);
}
Color Darker(Color c, float t) {
    return Mix(c, {0, 0, 0, c.a}, t);
}
Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

// Blends `c` over the pixel by `coverage` (0..1), straight alpha.
void Blend(Image& image, int x, int y, Color c, float coverage = 1.0f) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height || coverage <= 0) return;
    // A reference into the image, so the assignment at the end changes the pixel. Red is in the
    // lowest byte and alpha in the highest.
    std::uint32_t& p = image.at(x, y);
    Color d{float(p & 0xff) / 255.0f, float((p >> 8) & 0xff) / 255.0f,
            float((p >> 16) & 0xff) / 255.0f, float((p >> 24) & 0xff) / 255.0f};
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    // The resulting alpha. The colour sums are divided by it so that a half-covered edge does not
    // darken: white at coverage 0.5 over an empty pixel gives (1 * 0.5 + 0) / 0.5 = 1, still
    // white, with alpha 0.5.
    const float oa = sa + d.a * (1 - sa);
    // A clear colour over a clear pixel, as in the middle of the focus ring, would otherwise
    // divide by zero.
    if (oa <= 0) return;
    auto ch = [&](float s, float dd) { return (s * sa + dd * d.a * (1 - sa)) / oa; };
    p = engine::PackRGBA({ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), oa});
}

// Coverage of a rounded rectangle filling the image, `inset` pixels in, at a pixel centre.
float RoundedCoverage(const Image& image, int x, int y, float radius, float inset) {
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    const float w = float(image.width), h = float(image.height);
    const float left = inset, right = w - inset, top = inset, bottom = h - inset;
    // Limiting the point to the rectangle of corner centres makes one distance serve both sides
    // and corners. With radius 10 and inset 0.5, the leftmost pixel halfway down has px 0.5 and cx
    // 10.5, so its distance is 10 and its coverage 0.5; the next pixel in is fully covered. The
    // image must be at least two radii and two insets wide and high, or the limits cross and
    // std::clamp is undefined.
    const float cx = std::clamp(px, left + radius, right - radius);
    const float cy = std::clamp(py, top + radius, bottom - radius);
    const float dist = std::hypot(px - cx, py - cy);
    return std::clamp(radius - dist + 0.5f, 0.0f, 1.0f);
}

// A panel or button: rounded, filled top to bottom from `top` to `bottom`, with a rim.
Image RoundedPanel(int w, int h, float radius, Color top, Color bottom, Color rim, float rimWidth) {
    Image image(w, h, 0);
    for (int y = 0; y < h; ++y) {
        // Dividing by h - 1 lets the last row reach exactly the bottom colour; the max keeps an
        // image one row high from dividing by zero.
        const Color fill = Mix(top, bottom, float(y) / float(std::max(1, h - 1)));
        for (int x = 0; x < w; ++x) {
            const float outer = RoundedCoverage(image, x, y, radius, 0.5f);
            // The radius shrinks by as much as the inset grows, so both outlines share their
            // corner centres and the rim is equally wide around the corners.
            const float inner = RoundedCoverage(image, x, y, radius - rimWidth, 0.5f + rimWidth);
            // The rim only where the fill is not, so a see-through fill stays see-through.
            Blend(image, x, y, rim, std::max(0.0f, outer - inner));
            Blend(image, x, y, fill, inner);
        }
    }
    return image;
}

Image Disc(int size, Color centre, Color edge, float radius) {
    Image image(size, size, 0);
    const float c = float(size) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            // Squared below, so the centre colour holds longer: halfway out, t is 0.5 and only a
            // quarter of the change to the edge colour has happened.
            const float t = std::clamp(d / radius, 0.0f, 1.0f);
            Blend(image, x, y, Mix(centre, edge, t * t), std::clamp(radius - d + 0.5f, 0.0f, 1.0f));
        }
    }
    return image;
}

using Glyph = std::array<const char*, 9>;

// clang-format off
constexpr Glyph kLeft{
    "....#....", "...##....", "..###....", ".########", "#########",
    ".########", "..###....", "...##....", "....#...."};
constexpr Glyph kDown{
    "...###...", "...###...", "...###...", "...###...", "#########",
    ".#######.", "..#####..", "...###...", "....#...."};
constexpr Glyph kDrop{
    "##.....##", ".##...##.", "..##.##..", "##.###.##", ".##.#.##.",
    "..##.##..", "...###...", "....#....", "#########"};
constexpr Glyph kPause{
    ".........", ".##...##.", ".##...##.", ".##...##.", ".##...##.",
    ".##...##.", ".##...##.", ".##...##.", "........."};
// Only the left-pointing drawings are stored. Icon draws this one and kLeft mirrored for the
// right-hand icons.
constexpr Glyph kViewLeft{
    "......###", "....###.#", "..###...#", "###.....#", "#.......#",
    "###.....#", "..###...#", "....###.#", "......###"};
constexpr Glyph kViewHome{
    "#########", "#.......#", "#.......#", "#.......#", "#...#...#",
    "#..###..#", "#.#####.#", "#.......#", "#########"};
// Indexed by item number like kItemColors, so both tables must keep the same order and length.
// Each row needs nine characters, since DrawGlyph reads columns 0 to 8 without a length check.
constexpr std::array<Glyph, 7> kItemGlyphs{
    Glyph{"...###...", "...###...", "...###...", "#########", "#########",
          "#########", "...###...", "...###...", "...###..."},
    Glyph{"##.....##", "###...###", ".###.###.", "..#####..", "...###...",
          "..#####..", ".###.###.", "###...###", "##.....##"},
    Glyph{"#########", ".#######.", "..#####..", "..#####..", "...###...",
          "...###...", "....#....", "....#....", "....#...."},
    Glyph{".......#.", "......#.#", "....##.#.", "..#####..", ".#######.",
          ".#######.", ".#######.", "..#####..", "...###..."},
    Glyph{"##.....##", "##.....##", "##.....##", "#########", "#########",
          "##.....##", "##.....##", "##.....##", "##.....##"},
    Glyph{"....#....", "#...#...#", ".#..#..#.", "..#####..", "#########",
          "..#####..", ".#..#..#.", "#...#...#", "....#...."},
    Glyph{"....####.", "...####..", "..####...", ".########", "....####.",
          "...####..", "..###....", ".##......", "#........"}};
// clang-format on

// Draws a glyph, `scale` pixels per dot, centred, mirrored when asked.
void DrawGlyph(Image& image, const Glyph& glyph, int scale, Color color, bool mirror = false) {
    const int size = 9 * scale;
    // A mirrored glyph takes the mirrored margin too, so the pair are exact mirror images.
    const int left = (image.width - size) / 2, oy = (image.height - size) / 2;
    // At 3 pixels per dot a glyph is 27 wide, which leaves 5 pixels in a 32-pixel icon: 2 on the
    // left and 3 on the right. Mirrored, it starts at 32 - 27 - 2 = 3.
    const int ox = mirror ? image.width - size - left : left;
    for (int gy = 0; gy < 9; ++gy) {
        for (int gx = 0; gx < 9; ++gx) {
            if (glyph[std::size_t(gy)][mirror ? 8 - gx : gx] != '#') continue;
            for (int y = 0; y < scale; ++y) {
                for (int x = 0; x < scale; ++x) {
                    Blend(image, ox + gx * scale + x, oy + gy * scale + y, color);
                }
            }
        }
    }
}

// A turning arrow: an open ring with an arrow head at one end, counter-clockwise or not.
Image TurnIcon(bool clockwise) {
    constexpr int size = 32;
    Image image(size, size, 0);
    const Color white{1, 1, 1, 1};
    const float c = 16, radius = 9.5f, half = 2.2f;
    constexpr float pi = 3.14159265f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
            // Image rows grow downwards, so dy is negated to measure angles counter-clockwise.
            // atan2 gives -180..180, and the next line moves the negative half up to 180..360.
            float angle = std::atan2(-dy, dx) * 180.0f / pi;  // up is 90
            if (angle < 0) angle += 360;
            // The gap sits at the top right; the ring runs from 60 to 360 degrees.
            if (angle < 60 || angle > 350) continue;
            // Full strength within 2.2 pixels of the ring's centre line, fading to nothing at 2.7.
            // The clamp below cuts off values outside 0..1.
            const float ring = half - std::fabs(std::hypot(dx, dy) - radius) + 0.5f;
            // Both directions use the same geometry, with x flipped for clockwise. The arrow
            // head's loop must flip in the same way, or it would leave the end of the ring.
            Blend(image, clockwise ? size - 1 - x : x, y, white, std::clamp(ring, 0.0f, 1.0f));
        }
    }
    // The head at the ring's end at 60 degrees, pointing along the turn.
    const float ex = c + radius * std::cos(60 * pi / 180),
                ey = c - radius * std::sin(60 * pi / 180);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = float(x) + 0.5f - ex, py = float(y) + 0.5f - ey;
            // A triangle pointing down-left of the end point (the way the ring turns).
            const float u = px * 0.5f - py * 0.866f;  // along the ring's tangent
            const float v = px * 0.866f + py * 0.5f;  // across it
            if (u < -1.5f || u > 6.5f || std::fabs(v) > (6.5f - u) * 0.7f) continue;
            Blend(image, clockwise ? size - 1 - x : x, y, white);
        }
    }
    return image;
}

}  // namespace

engine::Color Artwork::CellColor(int picture) {
    // A number out of range takes the nearest entry: -1 gives the first colour, 25 the grey one at
    // index 20.
    return kCellColors[std::size_t(std::clamp(picture, 0, int(kCellColors.size()) - 1))];
}

engine::Color Artwork::ItemColor(int item) {
    return kItemColors[std::size_t(std::clamp(item, 0, itemPictures - 1))];
}

engine::Image Artwork::Cell(engine::Color base) {
    constexpr int n = cellPixels;
    constexpr int bevel = 4;
    Image image(n, n, 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // A soft light from the top left over the face.
            const float t = float(x + y) / float(2 * n - 2);
            // t runs from 0 in the top left corner to 62 / 62 = 1 in the bottom right. Both
            // branches fade to no change at 0.5, so the face passes through the base colour
            // without a visible step.
            Color c = t < 0.5f ? Lighter(base, 0.16f * (0.5f - t) * 2)
                               : Darker(base, 0.14f * (t - 0.5f) * 2);
            const int fromLeft = x, fromTop = y, fromRight = n - 1 - x, fromBottom = n - 1 - y;
            const int edge = std::min({fromLeft, fromTop, fromRight, fromBottom});
            if (edge < bevel) {
                // The bevel: lit on the top and left, shaded on the bottom and right; the
                // diagonal corners split where the two faces meet.
                const bool lit = std::min(fromLeft, fromTop) <= std::min(fromRight, fromBottom);
                c = lit ? Lighter(base, 0.42f) : Darker(base, 0.38f);
            }
            // Must follow the bevel, because the outermost pixels also satisfy edge < bevel and
            // would keep the bevel's colour.
            if (edge == 0) c = Darker(base, 0.6f);  // a thin seam between neighbouring cells
            image.at(x, y) = engine::PackRGBA(c);
        }
    }
    // A small glint near the top left corner.
    for (int y = 6; y < 10; ++y) {
        // Each row is one pixel shorter than the last, from six at y = 6 to three at y = 9.
        // Starting at 6 keeps the glint clear of the 4-pixel bevel.
        for (int x = 6; x < 12 - (y - 6); ++x) {
            Blend(image, x, y, {1, 1, 1, 1}, 0.45f);
        }
    }
    return image;
}

engine::Image Artwork::ProjectedCell(engine::Color base) {
    constexpr int n = cellPixels;
    const Color light = Lighter(base, 0.45f);
    Image image(n, n, 0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int edge = std::min({x, y, n - 1 - x, n - 1 - y});
            // The outermost pixel is clear, the next three form a strong rim and the rest is a
            // faint face. The clear pixel leaves a gap between neighbouring landing cells.
            const float alpha = edge < 1 ? 0.0f : edge < 4 ? 0.8f : 0.22f;
            image.at(x, y) = engine::PackRGBA(WithAlpha(light, alpha));
        }
    }
    return image;
}

engine::Image Artwork::ItemBadge(int item) {
    constexpr int n = cellPixels;
    const Color base = ItemColor(item);
    Image image = Disc(n, Lighter(base, 0.25f), Darker(base, 0.15f), 13.0f);
    // A light rim so the badge stands out on a cell of any colour.
    const float c = float(n) / 2.0f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            // The rim is centred on the disc's own radius of 13, so it covers the disc's soft
            // edge.
            Blend(image, x, y, {1, 1, 1, 0.9f},
                  std::clamp(1.3f - std::fabs(d - 13.0f), 0.0f, 1.0f));
        }
    }
    // Drawn last, to lie over the disc. At 2 pixels per dot the glyph is 18 wide, and its corners
    // are about 12.7 from the centre, just inside the radius of 13.
    DrawGlyph(image, kItemGlyphs[std::size_t(std::clamp(item, 0, itemPictures - 1))], 2,
              {1, 1, 1, 1});
    return image;
}

engine::Image Artwork::Icon(std::string_view name) {
    constexpr int n = 32;
    const Color white{1, 1, 1, 1};
    if (name == "rotate-left") return TurnIcon(false);
    if (name == "rotate-right") return TurnIcon(true);
    // Starts clear, so a name that matches no line below yields an empty picture and no error. A
    // new icon needs a line here as well as an entry in iconNames.
    Image image(n, n, 0);
    if (name == "left") DrawGlyph(image, kLeft, 3, white);
    if (name == "right") DrawGlyph(image, kLeft, 3, white, true);
    if (name == "down") DrawGlyph(image, kDown, 3, white);
    if (name == "drop") DrawGlyph(image, kDrop, 3, white);
    if (name == "pause") DrawGlyph(image, kPause, 3, white);
    if (name == "view-left") DrawGlyph(image, kViewLeft, 3, white);
    if (name == "view-home") DrawGlyph(image, kViewHome, 3, white);
    if (name == "view-right") DrawGlyph(image, kViewLeft, 3, white, true);
    return image;
}

void Artwork::Fill(engine::TextureLibrary& textures) {
    // Runs one past the numbered blocks: pass 20 makes "block-dead" in CellColor(20), the grey. i
    // is captured by value because the functions may be called after the loop has ended.
    for (int i = 0; i <= blockPictures; ++i) {
        const std::string name = i < blockPictures ? "block-" + std::to_string(i) : "block-dead";
        textures.AddMade(name, [i] { return Cell(CellColor(i)); });
        textures.AddMade("projected-" + name, [i] { return ProjectedCell(CellColor(i)); });
    }
    for (int i = 0; i < itemPictures; ++i) {
        textures.AddMade("item-" + std::to_string(i), [i] { return ItemBadge(i); });
        // Only items 0 to 3 get a landing picture: a projected cell in the badge's colour, without
        // the glyph.
        if (i < 4) {
            textures.AddMade("item-projected-" + std::to_string(i),
                             [i] { return ProjectedCell(ItemColor(i)); });
        }
    }
    textures.AddMade("item-effect-0", [] {
        return Disc(32, {1, 1, 1, 0.9f}, {1, 0.95f, 0.7f, 0}, 15);
    });
    textures.AddMade("item-effect-1", [] {
        return Disc(32, {1, 0.85f, 0.4f, 0.95f}, {1, 0.4f, 0.1f, 0}, 15);
    });
    textures.AddMade("bullet", [] {
        return Disc(16, {1, 1, 0.85f, 1}, {1, 0.75f, 0.2f, 0.6f}, 7);
    });

    // The row flash: a band of light, brighter in the middle, with soft ripples along it
    // that the effect sweeps sideways.
    textures.AddMade("line-destroy", [] {
        Image flash(128, 16, 0);
        for (int y = 0; y < flash.height; ++y) {
            // Brightness by distance from the middle row: 0.0625 at y = 0 and 0.9375 at y = 7. The
            // factor 1.4 below widens the fully bright middle. The 8 is half the image height and
            // must change with it.
            const float v = 1.0f - std::fabs((float(y) + 0.5f) / 8.0f - 1.0f);
            for (int x = 0; x < flash.width; ++x) {
                const float ripple = 0.75f + 0.25f * std::sin(float(x) * 0.2f);
                flash.at(x, y) = engine::PackRGBA(
                    {1.0f, 0.97f, 0.8f, std::clamp(v * 1.4f, 0.0f, 1.0f) * ripple});
            }
        }
        return flash;
    });
    // The dead line: slanted red and dark stripes, like a barrier tape.
    textures.AddMade("dead-line", [] {
        Image band(128, 8, 0);
        for (int y = 0; y < band.height; ++y) {
            for (int x = 0; x < band.width; ++x) {
                // Stripes are 8 pixels wide measured along a row, so the pattern repeats every 16.
                // The width of 128 is a multiple of that, which lets the strip scroll round
                // without a seam.
                const bool red = ((x + y) / 8) % 2 == 0;
                band.at(x, y) = engine::PackRGBA(red ? Color{0.93f, 0.27f, 0.3f, 0.9f}
                                                     : Color{0.25f, 0.07f, 0.1f, 0.6f});
            }
        }
        return band;
    });
    // The board: a dark well with a faint grid, one square per cell.
    textures.AddMade("board-back", [] {
        constexpr int cell = 16;
        Image back(10 * cell, 25 * cell, 0);
        for (int y = 0; y < back.height; ++y) {
            for (int x = 0; x < back.width; ++x) {
                // The line takes the first column and row of each 16-pixel square, so neighbouring
                // squares share one line and not two.
                const bool line = x % cell == 0 || y % cell == 0;
                const float shade = 0.06f + 0.04f * float(y) / float(back.height);
                back.at(x, y) =
                    engine::PackRGBA(line ? Color{0.17f, 0.19f, 0.27f, 1}
                                          : Color{shade, shade + 0.01f, shade + 0.05f, 1});
            }
        }
        return back;
    });
    // Panels are drawn at the shape they are shown in, so their corners stay round.
    for (const PanelShape& p : panelShapes) {
        const bool interfacePanel = std::string_view(p.name).starts_with("panel");
        // Interface panels get half a pixel per unit, the side columns 20 pixels per world unit:
        // "panel-pause" becomes 260 by 235, "side-next" 72 by 272. The name's prefix decides
        // which, so a new interface panel must begin with "panel".
        const int w = int(p.width * (interfacePanel ? 0.5f : 20.0f));
        const int h = int(p.height * (interfacePanel ? 0.5f : 20.0f));
        if (interfacePanel) {
            textures.AddMade(p.name, [w, h, p] {
                return RoundedPanel(w, h, 16, {0.12f, 0.14f, 0.24f, p.opacity},
                                    {0.08f, 0.09f, 0.17f, p.opacity}, {0.55f, 0.65f, 0.92f, 1}, 3);
            });
        } else {
            textures.AddMade(p.name, [w, h, p] {
                return RoundedPanel(w, h, 12, {0.10f, 0.11f, 0.18f, p.opacity},
                                    {0.08f, 0.09f, 0.15f, p.opacity}, {0.30f, 0.35f, 0.52f, 1}, 2);
            });
        }
    }
    textures.AddMade("hold-slot", [] {
        return RoundedPanel(56, 56, 10, {1, 1, 1, 0.10f}, {1, 1, 1, 0.05f}, {1, 1, 1, 1}, 4);
    });
    textures.AddMade("button", [] {
        return RoundedPanel(190, 44, 14, {0.36f, 0.50f, 0.86f, 1}, {0.22f, 0.32f, 0.62f, 1},
                            {0.75f, 0.83f, 1, 1}, 2);
    });
    textures.AddMade("button-round", [] {
        Image round = Disc(64, {0.36f, 0.47f, 0.80f, 0.78f}, {0.20f, 0.28f, 0.55f, 0.78f}, 31);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const float d = std::hypot(float(x) - 31.5f, float(y) - 31.5f);
                Blend(round, x, y, {0.8f, 0.87f, 1, 0.9f},
                      std::clamp(1.5f - std::fabs(d - 30.0f), 0.0f, 1.0f));
            }
        }
        return round;
    });
    // The menus' keyboard focus (a ring drawn white, tinted where it is shown) and the mouse's
    // hover (a white face laid faintly over the button), for long and round buttons.
    textures.AddMade("focus-ring", [] {
        return RoundedPanel(220, 56, 20, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, 5);
    });
    textures.AddMade("focus-ring-round", [] {
        Image ring(64, 64, 0);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const float d = std::hypot(float(x) - 31.5f, float(y) - 31.5f);
                // The ring fades out 2.5 pixels from its radius of 29, at 31.5, so it just fits in
                // the 64-pixel picture without being cut.
                Blend(ring, x, y, {1, 1, 1, 1},
                      std::clamp(2.5f - std::fabs(d - 29.0f), 0.0f, 1.0f));
            }
        }
        return ring;
    });
    textures.AddMade("button-hover", [] {
        return RoundedPanel(190, 44, 14, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, 2);
    });
    textures.AddMade("button-round-hover", [] { return Disc(64, {1, 1, 1, 1}, {1, 1, 1, 1}, 31); });
    for (std::string_view name : iconNames) {
        // Capturing the view is enough, as it points at literals in iconNames that last for the
        // whole program.
        textures.AddMade("icon-" + std::string(name), [name] { return Icon(name); });
    }
}
