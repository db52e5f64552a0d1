#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class Node;
}

// What the two level-and-message labels share: the level text ("L20"), a message text in the
// language's font, and a fade of the message counted in frames from the colour it had when
// the label started.
class LevelMessageLabel : public engine::Component {
public:
    static constexpr float fadePerFrame = 0.02f;

    engine::Node* levelLabel = nullptr;
    engine::Node* messageLabel = nullptr;
    // The message's face colour as the scene made it; every fade starts again from it.
    engine::Color color{};

protected:
    explicit LevelMessageLabel(int fadeFrames) : fadeFrames_(fadeFrames) {}
    void Start() override;
    void ShowLevel(int level);
    void SetMessage(const std::string& text);
    // Lowers the message's opacity once a frame; after the last frame the text is blanked.
    engine::Routine FadeOut();

private:
    int fadeFrames_;
};
