#pragma once

#include "engine/Component.h"

// The flash over one cleared row: it opens from a line to full height while its texture sweeps
// sideways, then removes itself with the node above it.
class LineDestroyEffect final : public engine::Component {
public:
    static constexpr float growSeconds = 0.2f;
    static constexpr float lifeSeconds = 0.25f;
    static constexpr float scrollPerFrame = 0.15f;

protected:
    void Start() override;
    void Update() override;

private:
    float textureScaleX_ = 1.0f;
};
