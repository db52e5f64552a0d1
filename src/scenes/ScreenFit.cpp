#include "scenes/ScreenFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Camera.h"
#include "engine/Node.h"
#include "ui/PopupScaleEffect.h"

namespace screen_fit {

namespace {

// The node's own box in its units: its sprite (with its pivot), else its collider, else its
// text's lines (about half a line's height per character of the longest).
std::optional<Box> OwnBox(const engine::Node& node, bool hit = false) {
    if (hit && node.collider) {
        const engine::Collider& c = *node.collider;
        return Box::Around(c.center.x, c.center.y, c.size.x, c.size.y);
    }
    if (node.sprite) {
        const engine::Sprite& s = *node.sprite;
        const float x0 = -s.pivot.x * s.size.x, y0 = -s.pivot.y * s.size.y;
        return Box{x0, y0, x0 + s.size.x, y0 + s.size.y};
    }
    if (node.collider) {
        const engine::Collider& c = *node.collider;
        return Box::Around(c.center.x, c.center.y, c.size.x, c.size.y);
    }
    if (node.text) {
        // A text not filled in yet (a caption looked up when its panel shows) holds its line.
        std::size_t longest = 1, line = 0;
        for (unsigned char c : node.text->text) {
            if (c == '\n') {
                line = 0;
            } else if ((c & 0xc0) != 0x80) {
                longest = std::max(longest, ++line);
            }
        }
        const float size = node.text->size;
        std::size_t lines =
            1 + std::size_t(std::count(node.text->text.begin(), node.text->text.end(), '\n'));
        const float width = 0.55f * size * float(longest);
        const float height = size * float(lines);
        const float x0 = node.text->align == engine::TextAlign::Left    ? 0
                         : node.text->align == engine::TextAlign::Right ? -width
                                                                        : -width / 2;
        return Box{x0, -height / 2, x0 + width, height / 2};
    }
    return std::nullopt;
}

engine::Vec3 ScaleOf(const engine::Node& node) {
    // A panel counts at its full size, whatever its pop-up animation shows now.
    if (const auto* popup = node.GetComponent<PopupScaleEffect>()) {
        const float s = popup->fullScale;
        return {s, s, s};
    }
    return node.localScale;
}

Box Into(const Box& box, const engine::Node& node, const engine::Node& root) {
    Box b = box;
    for (const engine::Node* n = &node; n && n != &root; n = n->parent()) {
        const engine::Vec3 s = ScaleOf(*n), p = n->localPosition;
        const float x0 = p.x + s.x * b.x0, x1 = p.x + s.x * b.x1;
        const float y0 = p.y + s.y * b.y0, y1 = p.y + s.y * b.y1;
        b = {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }
    return b;
}

void Gather(const engine::Node& node, const engine::Node& root, std::optional<Box>& bounds,
            bool top) {
    // The node asked about counts even while hidden (a panel not showing now).
    if (!node.activeSelf() && !top) return;
    if (std::optional<Box> own = OwnBox(node)) {
        const Box b = Into(*own, node, root);
        bounds = bounds ? bounds->United(b) : b;
    }
    for (std::size_t i = 0; i < node.childCount(); ++i)
        Gather(*node.child(i), root, bounds, false);
}

// The largest box of width over height `aspect` inside `area`, at its centre.
Box FitInside(const Box& area, float aspect) {
    if (area.empty() || !(aspect > 0)) return {};
    float w = area.width(), h = w / aspect;
    if (h > area.height()) {
        h = area.height();
        w = h * aspect;
    }
    return Box::Around(area.centerX(), area.centerY(), w, h);
}

// The same against the top of `area`.
Box FitAtTop(const Box& area, float aspect) {
    const Box fit = FitInside(area, aspect);
    return {fit.x0, area.y1 - fit.height(), fit.x1, area.y1};
}

bool IsMove(std::string_view operation) {
    return operation == "left" || operation == "right" || operation == "down";
}

// `count` buttons of `size` in a row centred on `cx`, kept within [left, right].
std::vector<Box> Row(int count, float size, float gap, float cx, float cy, float left,
                     float right) {
    const float total = float(count) * size + float(count - 1) * gap;
    float x0 = std::clamp(cx - total / 2, left, std::max(left, right - total));
    std::vector<Box> row;
    for (int i = 0; i < count; ++i)
        row.push_back(Box::Around(x0 + size / 2 + float(i) * (size + gap), cy, size, size));
    return row;
}

// A cluster of one layout's operations of one kind (moves, or turns and drops) in a column
// centred on `cx`: two in the bottom row, a third above them.
void Cluster(const std::vector<std::string_view>& operations, bool moves, float size, float gap,
             float cx, float bottom, std::vector<Box>& boxes) {
    std::vector<std::size_t> mine;
    for (std::size_t i = 0; i < operations.size(); ++i) {
        if (IsMove(operations[i]) == moves) mine.push_back(i);
    }
    const std::vector<Box> row =
        Row(int(std::min<std::size_t>(mine.size(), 2)), size, gap, cx, bottom + size / 2,
            -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    for (std::size_t k = 0; k < mine.size(); ++k) {
        boxes[mine[k]] =
            k < 2 ? row[k] : Box::Around(cx, bottom + size * 1.5f + gap * float(k - 1), size, size);
    }
}

}  // namespace

bool Box::Overlaps(const Box& other, float slack) const {
    return std::min(x1, other.x1) - std::max(x0, other.x0) > slack &&
           std::min(y1, other.y1) - std::max(y0, other.y0) > slack;
}

bool Box::Holds(const Box& other, float slack) const {
    return other.x0 >= x0 - slack && other.y0 >= y0 - slack && other.x1 <= x1 + slack &&
           other.y1 <= y1 + slack;
}

Box Box::United(const Box& other) const {
    if (empty()) return other;
    if (other.empty()) return *this;
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1),
            std::max(y1, other.y1)};
}

Box ScreenBoxOf(const engine::Node& node, const engine::Camera& camera) {
    const std::optional<Box> own = OwnBox(node);
    if (!own) return {};
    const engine::Mat4 world = node.worldMatrix();
    Box box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
            std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (float x : {own->x0, own->x1}) {
        for (float y : {own->y0, own->y1}) {
            const engine::Vec3 p = camera.WorldToScreenPoint(world.TransformPoint({x, y, 0}));
            box = {std::min(box.x0, p.x), std::min(box.y0, p.y), std::max(box.x1, p.x),
                   std::max(box.y1, p.y)};
        }
    }
    return box;
}

Box LocalBoxOf(const engine::Node& node, const engine::Node& root, bool hit) {
    const std::optional<Box> own = OwnBox(node, hit);
    return own ? Into(*own, node, root) : Box{};
}

Box LocalBoundsOf(const engine::Node& node, const engine::Node& root) {
    std::optional<Box> bounds;
    Gather(node, root, bounds, true);
    return bounds.value_or(Box{});
}

std::vector<std::string> Faults(const std::vector<Part>& parts, const Box& screen, float slack) {
    std::vector<std::string> faults;
    for (const Part& part : parts) {
        if (!screen.Holds(part.box, slack)) faults.push_back(part.name + " leaves the screen");
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            const Part& a = parts[i];
            const Part& b = parts[j];
            // Touch targets against what must show, and the needed parts of different board
            // views (a board's own side columns stand against it).
            const bool againstTarget = (a.touch && b.needed) || (a.needed && b.touch);
            const bool twoViews =
                a.needed && b.needed &&
                a.name.substr(0, a.name.find('/')) != b.name.substr(0, b.name.find('/'));
            const bool twoTargets = a.touch && b.touch;
            if ((againstTarget || twoViews || twoTargets) && a.box.Overlaps(b.box, slack))
                faults.push_back(a.name + " and " + b.name + " overlap");
        }
    }
    return faults;
}

GamePlan PlanGame(const GameShape& shape) {
    const float r = shape.pixelRatio > 0 ? shape.pixelRatio : 1.0f;
    const float W = shape.width, H = shape.height;
    const float m = 8 * r;
    const float shortSide = std::min(W, H) / r;
    const float button = std::clamp(shortSide * 0.15f, 52.0f, 84.0f) * r;
    const float gap = std::max(m, button * 0.2f);
    const float pause = std::max(48 * r, button * 0.8f);
    const std::size_t simpleCount = shape.simple.size(), complexCount = shape.complex.size();
    GamePlan plan;
    plan.controls[0].resize(simpleCount);
    plan.controls[1].resize(complexCount);
    plan.option = Box::Around(m + pause / 2, H - m - pause / 2, pause, pause);
    const int viewCount = 3;

    if (W <= H) {
        // Upright: a row of controls along the bottom, the pause button's band along the top
        // (the page's full-screen button shares it, top right).
        const float bottomBand = 2 * m + button;
        const Box area{m, bottomBand, W - m, H - 2 * m - pause};
        const float cy = m + button / 2;
        // The simple layout: moves on the left, the rest on the right, room in the middle.
        for (std::size_t i = 0; i < simpleCount; ++i) {
            const bool left = i < simpleCount / 2;
            const std::size_t k = left ? i : simpleCount - 1 - i;  // from the nearer edge
            const float x = m + button / 2 + float(k) * (button + gap);
            plan.controls[0][i] = Box::Around(left ? x : W - x, cy, button, button);
        }
        // The complex layout: evenly across.
        if (complexCount > 0) {
            const float spacing = (W - 2 * m) / float(complexCount);
            const float size = std::min(button, spacing - gap / 2);
            for (std::size_t i = 0; i < complexCount; ++i)
                plan.controls[1][i] = Box::Around(m + spacing * (float(i) + 0.5f), cy, size, size);
        }
        if (shape.twoBoards) {
            const float split = area.x0 + area.width() * 0.3f;
            plan.opponent =
                FitAtTop({area.x0, area.y0, split - m / 2, area.y1}, shape.opponentAspect);
            plan.player = FitInside({split + m / 2, area.y0, area.x1, area.y1}, shape.playerAspect);
        } else {
            plan.player = FitInside(area, shape.playerAspect);
        }
        const float view = std::min(button * 0.8f, (W - 2 * m - gap) / float(2 * viewCount) - gap);
        if (shape.twoBoards) {
            plan.views[0] =
                Row(viewCount, view, gap, plan.player.centerX(), cy, W / 2 + gap / 2, W - m);
            plan.views[1] =
                Row(viewCount, view, gap, plan.opponent.centerX(), cy, m, W / 2 - gap / 2);
        } else {
            plan.views[0] = Row(viewCount, view, gap, W / 2, cy, m, W - m);
        }
        return plan;
    }

    // On its side: the board has the height, the controls stand in the columns beside it.
    const float column = 2 * button + gap + 2 * m;
    plan.player = FitInside({column, m, W - column, H - m}, shape.playerAspect);
    const float leftX = plan.player.x0 / 2, rightX = (plan.player.x1 + W) / 2;
    Cluster(shape.simple, true, button, gap, leftX, m, plan.controls[0]);
    Cluster(shape.simple, false, button, gap, rightX, m, plan.controls[0]);
    Cluster(shape.complex, true, button, gap, leftX, m, plan.controls[1]);
    Cluster(shape.complex, false, button, gap, rightX, m, plan.controls[1]);
    float controlsTop = m;
    for (const auto& layout : plan.controls) {
        for (const Box& b : layout)
            controlsTop = std::max(controlsTop, b.y1);
    }
    const float view = std::min(button * 0.8f, (plan.player.x0 - 2 * m - 2 * gap) / viewCount);
    if (shape.twoBoards) {
        // The other board in the left column, between the pause button and the moves.
        plan.opponent = FitInside({m, controlsTop + m, plan.player.x0 - m, H - 2 * m - pause},
                                  shape.opponentAspect);
        plan.views[1] = Row(viewCount, view, gap, leftX, m + view / 2, m, plan.player.x0 - m);
    }
    plan.views[0] = Row(viewCount, view, gap, rightX, m + view / 2, plan.player.x1 + m, W - m);
    return plan;
}

}  // namespace screen_fit
