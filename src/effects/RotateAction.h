#pragma once

#include "engine/Component.h"

// Spins its node about the vertical axis, a quarter turn per second at speed 1.
class RotateAction final : public engine::Component {
public:
    int direction = 1;
    float speed = 1.0f;

protected:
    void Update() override;
};
