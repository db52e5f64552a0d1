#pragma once

#include "board/TouchSwitch.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Camera;
}

// Turns the start of a touch or a click into a ray through the board's camera and tells the
// object it hits. Only the start counts: holding or moving a finger does nothing.
class HumanTouchControl final : public engine::Component, public TouchSwitch {
public:
    static constexpr float touchRadius = 0.5f;

    engine::Camera* main = nullptr;  // set by the scene
    bool isTouchEnable = true;       // switched by the hold area
    void SetTouchEnabled(bool enabled) override { isTouchEnable = enabled; }
    bool isTouched = false;
    engine::Vec3 touchedScreenPoint{};

protected:
    void Update() override;
};
