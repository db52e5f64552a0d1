#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class Node;
}

// A level label whose popped messages are shown as given (not looked up) and fade faster.
class GameLevelLabel final : public engine::Component {
public:
    static constexpr int fadeFrames = 30;
    static constexpr float fadePerFrame = 0.02f;

    engine::Node* levelLabel = nullptr;
    engine::Node* messageLabel = nullptr;
    engine::Color color{};

    void UpdateLabel(int level);
    void PopMessage(const std::string& text);

protected:
    void Start() override;

private:
    engine::Routine FadeOut();
};
