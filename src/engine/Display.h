#pragma once

#include <string>

#include "engine/Math.h"

namespace engine {

// A textured quad centred on the node (pivot), `size` in local units before the node's scale.
struct Sprite {
    std::string texture;  // name in the engine's texture library; empty draws a plain quad
    Color color{};        // tint, multiplied with the texture
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};  // 0,0 = bottom left corner at the node's origin
    int order = 0;           // drawn after lower orders at the same depth
    // The part of the texture shown: u from uvOffset.x to uvOffset.x + uvScale.x (kept within
    // 0..1, as the renderer has no texture wrap), v likewise.
    Vec2 uvOffset{0, 0};
    Vec2 uvScale{1, 1};
};

enum class TextAlign { Left, Center, Right };

// A line (or lines, split at '\n') of text; `size` is the line height in local units.
struct Text {
    std::string text;
    std::string font;  // a font family name; the platform finds it
    float size = 1.0f;
    Color color{};
    TextAlign align = TextAlign::Center;
    int order = 10;
    // Above 0: lines longer than this (in local units) break at spaces, or between characters
    // of scripts written without them.
    float wrapWidth = 0;
};

// An axis-aligned box in the node's local space, for picking by rays.
struct Collider {
    Vec3 center{};
    Vec3 size{1, 1, 1};
};

}  // namespace engine
