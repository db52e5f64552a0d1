#pragma once

#include <string>

#include "board/ScoreDisplay.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class Node;
}

// The score of a clearing docking, flying up beside the board and fading out.
class FlyingScore final : public engine::Component, public ScoreDisplay {
public:
    static constexpr int fadeSteps = 20;
    static constexpr float risePerStep = 0.15f;
    static constexpr float fadePerStep = 0.03f;  // off both blue and alpha
    static constexpr float labelX = 5.5f;
    static constexpr float labelZ = -0.6f;

    // The node whose text shows the score; the component's own node when not set.
    engine::Node* label = nullptr;

    void Show(const std::string& text, float positionY) override;

protected:
    void Start() override { ReadBaseColor(); }

private:
    engine::Node& Label() const;
    // The label's colour as the scene made it; kept once so each fade starts from it.
    void ReadBaseColor();
    engine::Routine Fade();

    engine::Color baseColor_{};
    bool hasBaseColor_ = false;
};
