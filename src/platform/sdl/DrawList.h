#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/Math.h"

struct SDL_Texture;

namespace engine {
class Camera;
class Engine;
class Node;
}  // namespace engine

namespace platform {

// A corner of what is drawn: pixels from the top left of the screen (y down, as SDL draws), and
// texture coordinates from the top left of the picture.
struct DrawVertex {
    engine::Vec2 position;
    engine::Vec2 uv;
};

// One sprite or text seen by one camera, already projected and clipped to the camera's
// viewport: a convex polygon of 3 to 8 corners (none when nothing of it is visible).
struct DrawItem {
    std::vector<DrawVertex> polygon;
    engine::Color color;
    SDL_Texture* texture = nullptr;  // nullptr: a plain quad in the tint colour
    float depth = 0;  // distance of the quad's plane along its normal, larger is farther
    int order = 0;
    std::size_t sequence = 0;  // position in the node tree, the last tie-breaker
};

// A convex polygon kept in place, without memory of its own: a quad clipped by the four edges of
// a viewport has at most eight corners.
struct DrawPolygon {
    static constexpr std::size_t kMaxCorners = 8;
    std::array<DrawVertex, kMaxCorners> corners{};
    std::size_t count = 0;

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    void clear() { count = 0; }
    void push_back(const DrawVertex& v) {
        if (count < kMaxCorners) corners[count++] = v;
    }
    const DrawVertex& operator[](std::size_t i) const { return corners[i]; }
    const DrawVertex* begin() const { return corners.data(); }
    const DrawVertex* end() const { return corners.data() + count; }
};

// A DrawItem as the renderer keeps it from frame to frame.
struct DrawQuad {
    DrawPolygon polygon;
    engine::Color color;
    SDL_Texture* texture = nullptr;
    float depth = 0;
    int order = 0;
    std::size_t sequence = 0;
};

// What one camera sees: its quads in tree order and the order in which to draw them, back to
// front. The renderer keeps one, so that building a frame allocates nothing once it has grown.
struct DrawBatch {
    std::vector<DrawQuad> quads;
    std::vector<std::uint32_t> order;
};

// A rendered text as the renderer holds it: its picture and the pixel height of one line.
struct TextImage {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int lineHeight = 0;
};

// A drawable node with its world matrix, gathered once per frame for every camera.
struct NodeEntry {
    const engine::Node* node = nullptr;
    engine::Mat4 world;
    std::size_t sequence = 0;
};

// Turns the node tree into what one camera draws, back to front. Free of SDL calls, so that the
// projection, clipping and sorting are tested without a window.
class DrawList final {
public:
    // The picture of a sprite's texture name (nullptr draws a plain quad).
    using TextureSource = std::function<SDL_Texture*(const std::string& name)>;
    // The rendered text for a wanted on-screen line height in pixels; empty draws nothing.
    using TextSource = std::function<std::optional<TextImage>(const engine::Text&, int linePixels)>;

    // Active nodes (not being destroyed) with a sprite or a text, in tree order, with their
    // world matrices.
    static std::vector<NodeEntry> Collect(const engine::Engine& engine);
    static void Collect(const engine::Engine& engine, std::vector<NodeEntry>& out);

    // The items `camera` sees, sorted back to front: larger depth first, then lower order, then
    // tree order. Depths within kDepthTolerance of the farthest one of their run count as one
    // plane (and take its depth), so that quads laid in one plane sort by order.
    static std::vector<DrawItem> Build(const std::vector<NodeEntry>& nodes,
                                       const engine::Camera& camera, int screenHeight,
                                       const TextureSource& textures, const TextSource& texts);
    static void Build(const std::vector<NodeEntry>& nodes, const engine::Camera& camera,
                      int screenHeight, const TextureSource& textures, const TextSource& texts,
                      DrawBatch& out);

    // The part of a convex polygon inside [x0, x1] x [y0, y1], texture coordinates interpolated
    // along the cut edges.
    static std::vector<DrawVertex> Clip(std::vector<DrawVertex> polygon, float x0, float y0,
                                        float x1, float y1);

    // A polygon that is a rectangle along the screen's axes, with its texture running along the
    // same axes (an unturned camera's sprites and texts): SDL can copy it instead of filling two
    // triangles, which the software renderer does many times faster. u0 and v0 are the texture
    // coordinates at the left (x0) and top (y0) edges; u0 > u1 or v0 > v1 is a mirrored picture.
    struct AxisRect {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    static std::optional<AxisRect> AxisAligned(std::span<const DrawVertex> polygon);

    static constexpr float kDepthTolerance = 1e-4f;
    // Texts are rendered at a whole pixel size in this range, whatever their size on screen.
    static constexpr int kMinTextPixels = 4;
    static constexpr int kMaxTextPixels = 256;
};

}  // namespace platform
