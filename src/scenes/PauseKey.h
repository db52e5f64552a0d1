#pragma once

#include "engine/Component.h"

class InGameGUIControl;

namespace engine {
class Node;
}

// The keyboard's way to the pause panel: Escape or P toggles it, as the device's back key does
// on a phone. Nothing happens once the game-over panel is up.
class PauseKey final : public engine::Component {
public:
    InGameGUIControl* menu = nullptr;
    engine::Node* gameoverPanel = nullptr;

protected:
    void Update() override;
};
