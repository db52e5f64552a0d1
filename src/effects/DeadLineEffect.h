#pragma once

#include "engine/Component.h"

// The band that marks the dead line, its texture scrolling slowly sideways.
class DeadLineEffect final : public engine::Component {
public:
    static constexpr float scrollPerFrame = 0.01f;

protected:
    void Start() override;
    void Update() override;

private:
    float textureScaleX_ = 1.0f;
};
