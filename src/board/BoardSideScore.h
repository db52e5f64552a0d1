#pragma once

#include "engine/Component.h"

namespace engine {
class Node;
}

// The line count and the score beside a board; the score shown counts up towards the true one.
class BoardSideScore final : public engine::Component {
public:
    // Set by the scene.
    engine::Node* lineLabel = nullptr;
    engine::Node* lineTitle = nullptr;
    engine::Node* scoreLabel = nullptr;
    engine::Node* scoreTitle = nullptr;

    int score = 0;
    int delayScore = 0;

    int lineNumber() const { return lineNumber_; }
    // Also shows the count.
    void SetLineNumber(int lineNumber);

    // The step by which the shown score approaches a true score `difference` ahead.
    static int CountUpStep(int difference);

protected:
    void Start() override;
    void Update() override;

private:
    int lineNumber_ = 0;
};
