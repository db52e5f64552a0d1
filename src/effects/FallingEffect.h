#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

// A decoration that falls ever faster, tumbling about a randomly chosen axis mix, and removes
// itself once it is far below the screen.
class FallingEffect final : public engine::Component {
public:
    static constexpr float removeBelowY = -130.0f;

    float fallingSpeed = 0.0f;
    float rotationSpeed = 0.0f;
    engine::Vec3 rotation{};

protected:
    void Start() override;
    void Update() override;
};
