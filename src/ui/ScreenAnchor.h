#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

// Pins an interface element to a point of the screen (fractions from the bottom left), moved by
// a pixel offset.
class ScreenAnchor final : public engine::Component {
public:
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 pixelOffset{};
};
