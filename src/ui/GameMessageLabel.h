#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class Node;
}

// The speed level and the start and speed-up messages of a game; a popped message fades out.
class GameMessageLabel final : public engine::Component {
public:
    static constexpr int fadeFrames = 45;
    static constexpr float fadePerFrame = 0.02f;

    engine::Node* levelLabel = nullptr;
    engine::Node* messageLabel = nullptr;
    // The message's face colour as the scene made it; every fade starts again from it.
    engine::Color color{};

    void UpdateLevelLabel(int level);
    void ShowMessage(const std::string& key);
    void PopMessage(const std::string& key);
    std::string Lang(const std::string& key);

protected:
    void Start() override;

private:
    engine::Routine FadeOut();
};
