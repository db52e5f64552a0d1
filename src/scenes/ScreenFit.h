#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

// The geometry of fitting a scene to any screen: boxes on the screen, what of a scene covers
// what, and where the game's touch controls and board views go on a screen the placement tables
// were not made for (a tablet held upright, any phone or tablet on its side).
namespace screen_fit {

// A box: on the screen in pixels with the origin at the bottom left, or in a node's units.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    float centerX() const { return (x0 + x1) / 2; }
    float centerY() const { return (y0 + y1) / 2; }
    bool empty() const { return !(x1 > x0 && y1 > y0); }
    // Overlap by more than `slack` in both directions.
    bool Overlaps(const Box& other, float slack = 0) const;
    // `other` lies inside, give or take `slack`.
    bool Holds(const Box& other, float slack = 0) const;
    Box United(const Box& other) const;
    static Box Around(float cx, float cy, float width, float height) {
        return {cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2};
    }
};

// Where a node's sprite (or, without one, its collider; a text: its line's height) shows on the
// screen through `camera`: the box around its corners. Empty when it has none of them.
Box ScreenBoxOf(const engine::Node& node, const engine::Camera& camera);
// The same in the local units of `root` (an ancestor), from the nodes' own positions and scales,
// a panel's (a PopupScaleEffect's node) at its full scale whatever its animation shows now. With
// `hit`, where it takes touches: its collider, if it has one.
Box LocalBoxOf(const engine::Node& node, const engine::Node& root, bool hit = false);
// The union of LocalBoxOf over `node` (shown or not) and its active descendants.
Box LocalBoundsOf(const engine::Node& node, const engine::Node& root);

// A named box of what the player sees, for the check and for the page's test.
struct Part {
    std::string name;
    Box box;
    bool needed = false;  // must not be covered (board, previews, holds, counters)
    bool touch = false;   // a touch target
};
// What covers what: a touch target over a needed part, one board view over another's needed
// parts, or a part that leaves the screen. Empty: nothing. `slack` in pixels.
std::vector<std::string> Faults(const std::vector<Part>& parts, const Box& screen, float slack);

// What a game screen shows, in the order of the plan's boxes.
struct GameShape {
    float width = 0, height = 0;  // pixels
    float pixelRatio = 1;
    bool twoBoards = false;
    // Width over height of each board view's content (the board with its side columns).
    float playerAspect = 0.75f;
    float opponentAspect = 0.75f;
    // The operations of the two control layouts ("left", "right", "down", "rotate-left",
    // "rotate-right", "drop"), in their buttons' order.
    std::vector<std::string_view> simple;
    std::vector<std::string_view> complex;
};

// Where everything goes, in pixels.
struct GamePlan {
    Box player;                                // the player's board view's content
    Box opponent;                              // the other board's (empty with one board)
    Box option;                                // the pause button
    std::array<std::vector<Box>, 2> controls;  // simple, complex, one per operation
    std::array<std::vector<Box>, 2> views;     // the view buttons of each board (left, home, right)
};

// The fitted layout: the controls along the bottom edge and the pause button in the top left
// corner on an upright screen, beside the board (moves on the left, turns and drops on the right)
// on a screen on its side, where the board has the whole height; touch targets of at least
// `minimumTarget` points; the page's full-screen button's corner (top right) left free.
GamePlan PlanGame(const GameShape& shape);
inline constexpr float minimumTarget = 44.0f;

}  // namespace screen_fit
