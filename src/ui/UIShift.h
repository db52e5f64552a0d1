#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

// Moves an anchored interface element clear of a screen cut-out at the bottom edge.
class UIShift final : public engine::Component {
public:
    bool isTest = false;   // apply the shift on any screen, to check the layout
    engine::Vec2 shift{};  // pixels

protected:
    void Start() override;
};
