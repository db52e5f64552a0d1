#pragma once

#include "engine/Component.h"

class GameStateManager;

// The demonstration shows no result when its board tops out; instead, a few seconds later, it
// starts over, so that whoever watches always sees the computer play.
class DemoRestart final : public engine::Component {
public:
    static constexpr float restartDelay = 3.0f;  // seconds after the end

    // Set with the scene.
    GameStateManager* state = nullptr;

protected:
    void Update() override;

private:
    bool isRestarting_ = false;
};
