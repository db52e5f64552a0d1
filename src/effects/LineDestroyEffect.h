#pragma once

#include "engine/Component.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

// The flash over one cleared row: it opens from a line to full height while its texture sweeps
// sideways, then removes itself with the node above it.
class LineDestroyEffect final : public engine::Component {
public:
    static constexpr float growSeconds = 0.2f;
    static constexpr float lifeSeconds = 0.25f;
    static constexpr float scrollPerFrame = 0.15f;
    static constexpr float boardCentreX = 5.5f;  // columns 1 to 10
    static constexpr float rowWidth = 10.0f;

    // The whole effect over the row at height `y` of a board: a holder node under `parent` and
    // the flash picture below it, which carries the component. Answers the holder.
    static engine::Node& Create(engine::Engine& engine, engine::Node* parent, float y);

protected:
    void Start() override;
    void Update() override;

private:
    float textureScaleX_ = 1.0f;
};
