#pragma once

#include <functional>

#include "engine/Component.h"

// Where the device's back key goes in the scene now running: the scene builder adds one and says
// what the key does there (the main menu's quit panel, a game's pause panel, the demonstration's
// way back). It lives with its scene; a scene without one ignores the key.
class BackKeyRoute final : public engine::Component {
public:
    std::function<void()> onBackKey;

    // The route of the engine's running scene, if it has one.
    static BackKeyRoute* Of(engine::Engine& engine);

protected:
    void Awake() override;
    void OnDestroy() override;
};
