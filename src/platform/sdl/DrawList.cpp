#include "platform/sdl/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace platform {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;

namespace {

void CollectNode(const engine::Node& node, const Mat4& parentWorld, std::vector<NodeEntry>& out) {
    if (!node.activeSelf() || node.destroyRequested()) return;
    Mat4 world = parentWorld * node.localMatrix();
    if (node.sprite || node.text) out.push_back({&node, world, out.size()});
    for (std::size_t i = 0; i < node.childCount(); ++i)
        CollectNode(*node.child(i), world, out);
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Keeps the side of one clip edge where inside(v) holds; `cut` finds the crossing point.
template <class Polygon, class Inside, class Cut>
void ClipEdge(const Polygon& in, Polygon& out, Inside inside, Cut cut) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        const DrawVertex& a = in[i];
        const DrawVertex& b = in[(i + 1) % in.size()];
        bool ina = inside(a), inb = inside(b);
        if (ina) out.push_back(a);
        if (ina != inb) out.push_back(cut(a, b));
    }
}

DrawVertex Mix(const DrawVertex& a, const DrawVertex& b, float t) {
    return {{a.position.x + (b.position.x - a.position.x) * t,
             a.position.y + (b.position.y - a.position.y) * t},
            {a.uv.x + (b.uv.x - a.uv.x) * t, a.uv.y + (b.uv.y - a.uv.y) * t}};
}

// How far the plane of a quad lies from the camera, measured along the plane's normal. For a
// quad that faces the camera this is the view depth of its centre. Quads in parallel planes (a
// board and all that lies on it, seen by a turned camera) keep the order of their planes at every
// pixel, whatever their size or place: the depth of their centres would put a large plate in
// front of the small cells on its lower half.
float PlaneDepth(const Mat4& m, Vec3 centre) {
    Vec3 normal = engine::Cross(m.TransformDirection({1, 0, 0}), m.TransformDirection({0, 1, 0}))
                      .Normalized();
    if (normal.z < 0) normal = -normal;
    if (normal == Vec3{}) normal = {0, 0, 1};
    return normal.Dot(m.TransformPoint(centre));
}

// The part of `p` inside [x0, x1] x [y0, y1], in place; `scratch` holds the steps between.
template <class Polygon>
void ClipPolygon(Polygon& p, Polygon& scratch, float x0, float y0, float x1, float y1) {
    auto atX = [](float x) {
        return [x](const DrawVertex& a, const DrawVertex& b) {
            DrawVertex v = Mix(a, b, (x - a.position.x) / (b.position.x - a.position.x));
            v.position.x = x;
            return v;
        };
    };
    auto atY = [](float y) {
        return [y](const DrawVertex& a, const DrawVertex& b) {
            DrawVertex v = Mix(a, b, (y - a.position.y) / (b.position.y - a.position.y));
            v.position.y = y;
            return v;
        };
    };
    ClipEdge(
        p, scratch, [x0](const DrawVertex& v) { return v.position.x >= x0; }, atX(x0));
    ClipEdge(
        scratch, p, [x1](const DrawVertex& v) { return v.position.x <= x1; }, atX(x1));
    ClipEdge(
        p, scratch, [y0](const DrawVertex& v) { return v.position.y >= y0; }, atY(y0));
    ClipEdge(
        scratch, p, [y1](const DrawVertex& v) { return v.position.y <= y1; }, atY(y1));
    // What only touches the rectangle, or is seen edge on, covers no pixel.
    float twiceArea = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2& a = p[i].position;
        const Vec2& b = p[(i + 1) % p.size()].position;
        twiceArea += a.x * b.y - b.x * a.y;
    }
    if (p.size() < 3 || std::fabs(twiceArea) < 1e-6f) p.clear();
}

// Back to front. A depth within kDepthTolerance of the farthest depth of its run takes that
// depth: the run is one plane, in which lower order comes first, then tree order. Runs rather
// than rounding, so that quads of one plane whose depths differ only by rounding errors never
// fall on two sides of a rounding step. The quads come in tree order, so their index breaks the
// last ties, and the sorts of the indices need no memory of their own.
void SortBackToFront(std::vector<DrawQuad>& quads, std::vector<std::uint32_t>& order) {
    order.resize(quads.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = std::uint32_t(i);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (quads[a].depth != quads[b].depth) return quads[a].depth > quads[b].depth;
        return a < b;
    });
    for (std::size_t i = 1, start = 0; i < order.size(); ++i) {
        if (quads[order[start]].depth - quads[order[i]].depth > DrawList::kDepthTolerance)
            start = i;
        quads[order[i]].depth = quads[order[start]].depth;
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const DrawQuad& qa = quads[a];
        const DrawQuad& qb = quads[b];
        if (qa.depth != qb.depth) return qa.depth > qb.depth;
        if (qa.order != qb.order) return qa.order < qb.order;
        return a < b;
    });
}

}  // namespace

std::vector<NodeEntry> DrawList::Collect(const engine::Engine& engine) {
    std::vector<NodeEntry> out;
    Collect(engine, out);
    return out;
}

void DrawList::Collect(const engine::Engine& engine, std::vector<NodeEntry>& out) {
    out.clear();
    for (std::size_t i = 0; i < engine.rootCount(); ++i)
        CollectNode(*engine.root(i), Mat4{}, out);
}

std::vector<DrawVertex> DrawList::Clip(std::vector<DrawVertex> p, float x0, float y0, float x1,
                                       float y1) {
    std::vector<DrawVertex> scratch;
    ClipPolygon(p, scratch, x0, y0, x1, y1);
    return p;
}

std::vector<DrawItem> DrawList::Build(const std::vector<NodeEntry>& nodes,
                                      const engine::Camera& camera, int screenHeight,
                                      const TextureSource& textures, const TextSource& texts) {
    DrawBatch batch;
    Build(nodes, camera, screenHeight, textures, texts, batch);
    std::vector<DrawItem> items;
    items.reserve(batch.order.size());
    for (std::uint32_t i : batch.order) {
        const DrawQuad& q = batch.quads[i];
        items.push_back({std::vector<DrawVertex>(q.polygon.begin(), q.polygon.end()), q.color,
                         q.texture, q.depth, q.order, q.sequence});
    }
    return items;
}

void DrawList::Build(const std::vector<NodeEntry>& nodes, const engine::Camera& camera,
                     int screenHeight, const TextureSource& textures, const TextSource& texts,
                     DrawBatch& out) {
    std::vector<DrawQuad>& quads = out.quads;
    quads.clear();
    out.order.clear();
    const engine::Rect r = camera.pixelRect();
    const float halfH = camera.orthographicSize;
    if (r.width <= 0 || r.height <= 0 || !(halfH > 0)) return;
    const float halfW = halfH * camera.aspect();
    const float pixelsPerUnit = r.height / (2 * halfH);
    const Mat4 view = camera.viewMatrix();

    // The viewport on whole pixels, as the background fill covers it.
    const float left = std::round(r.x), right = std::round(r.x + r.width);
    const float top = float(screenHeight) - std::round(r.y + r.height);
    const float bottom = float(screenHeight) - std::round(r.y);

    auto toPixel = [&](Vec3 v) -> Vec2 {
        float x = r.x + (v.x / halfW + 1) * 0.5f * r.width;
        float yUp = r.y + (v.y / halfH + 1) * 0.5f * r.height;
        return {x, float(screenHeight) - yUp};
    };

    for (const NodeEntry& entry : nodes) {
        const engine::Node& node = *entry.node;
        if (!camera.SeesLayer(node.layer)) continue;
        const Mat4 m = view * entry.world;

        // Local quad: bottom left, bottom right, top right, top left, with texture coordinates
        // from the picture's top left.
        float x0 = 0, y0 = 0, w = 0, h = 0;
        Vec2 uvBL, uvTR;
        DrawQuad item;
        item.sequence = entry.sequence;
        if (node.sprite) {
            const engine::Sprite& s = *node.sprite;
            w = s.size.x;
            h = s.size.y;
            x0 = -s.pivot.x * w;
            y0 = -s.pivot.y * h;
            // v runs up the picture (0 = its bottom row), as y does in the world.
            uvBL = {Clamp01(s.uvOffset.x), 1 - Clamp01(s.uvOffset.y)};
            uvTR = {Clamp01(s.uvOffset.x + s.uvScale.x), 1 - Clamp01(s.uvOffset.y + s.uvScale.y)};
            item.color = s.color;
            item.order = s.order;
            item.texture = s.texture.empty() || !textures ? nullptr : textures(s.texture);
        } else {
            const engine::Text& t = *node.text;
            if (t.text.empty() || !texts) continue;
            Vec3 up = m.TransformDirection({0, t.size, 0});
            float onScreen = std::hypot(up.x, up.y) * pixelsPerUnit;
            if (!(onScreen >= 0.5f)) continue;
            int pixels = std::clamp(int(std::lround(onScreen)), kMinTextPixels, kMaxTextPixels);
            std::optional<TextImage> image = texts(t, pixels);
            if (!image || !image->texture || image->lineHeight <= 0) continue;
            float scale = t.size / float(image->lineHeight);
            w = float(image->width) * scale;
            h = float(image->height) * scale;
            x0 = t.align == engine::TextAlign::Left    ? 0
                 : t.align == engine::TextAlign::Right ? -w
                                                       : -w / 2;
            y0 = -h / 2;
            uvBL = {0, 1};
            uvTR = {1, 0};
            item.color = t.color;
            item.order = t.order;
            item.texture = image->texture;
        }
        DrawPolygon& quad = item.polygon;
        quad.push_back({toPixel(m.TransformPoint({x0, y0, 0})), {uvBL.x, uvBL.y}});
        quad.push_back({toPixel(m.TransformPoint({x0 + w, y0, 0})), {uvTR.x, uvBL.y}});
        quad.push_back({toPixel(m.TransformPoint({x0 + w, y0 + h, 0})), {uvTR.x, uvTR.y}});
        quad.push_back({toPixel(m.TransformPoint({x0, y0 + h, 0})), {uvBL.x, uvTR.y}});
        DrawPolygon scratch;
        ClipPolygon(quad, scratch, left, top, right, bottom);
        if (quad.empty()) continue;
        item.depth = PlaneDepth(m, {x0 + w / 2, y0 + h / 2, 0});
        quads.push_back(item);
    }
    SortBackToFront(quads, out.order);
}

std::optional<DrawList::AxisRect> DrawList::AxisAligned(std::span<const DrawVertex> polygon) {
    // Corners closer than this (pixels, texture units) count as on the same edge.
    constexpr float kEdge = 0.01f, kTexel = 1e-4f;
    if (polygon.size() != 4) return std::nullopt;
    AxisRect r{polygon[0].position.x, polygon[0].position.y, polygon[0].position.x,
               polygon[0].position.y};
    for (const DrawVertex& v : polygon) {
        r.x0 = std::min(r.x0, v.position.x);
        r.x1 = std::max(r.x1, v.position.x);
        r.y0 = std::min(r.y0, v.position.y);
        r.y1 = std::max(r.y1, v.position.y);
    }
    if (r.x1 - r.x0 < kEdge || r.y1 - r.y0 < kEdge) return std::nullopt;
    bool corners[2][2] = {{false, false}, {false, false}};
    std::optional<float> u[2], v[2];
    for (const DrawVertex& p : polygon) {
        const bool left = std::fabs(p.position.x - r.x0) < kEdge;
        const bool right = std::fabs(p.position.x - r.x1) < kEdge;
        const bool top = std::fabs(p.position.y - r.y0) < kEdge;
        const bool bottom = std::fabs(p.position.y - r.y1) < kEdge;
        if (left == right || top == bottom) return std::nullopt;
        const int column = right ? 1 : 0, row = bottom ? 1 : 0;
        corners[column][row] = true;
        // The texture must run along the axes: u depends on the column only, v on the row.
        if (u[column] && std::fabs(*u[column] - p.uv.x) > kTexel) return std::nullopt;
        if (v[row] && std::fabs(*v[row] - p.uv.y) > kTexel) return std::nullopt;
        u[column] = p.uv.x;
        v[row] = p.uv.y;
    }
    if (!(corners[0][0] && corners[0][1] && corners[1][0] && corners[1][1])) return std::nullopt;
    r.u0 = *u[0];
    r.u1 = *u[1];
    r.v0 = *v[0];
    r.v1 = *v[1];
    return r;
}

}  // namespace platform
