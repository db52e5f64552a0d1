#pragma once

#include "engine/Component.h"

class InGameGUIControl;

namespace engine {
class Node;
}

// A second key for the pause panel on a keyboard: P toggles it. (Escape is the device's back
// key, which the device services already turn into the same toggle.) Nothing happens once the
// game-over panel is up.
class PauseKey final : public engine::Component {
public:
    InGameGUIControl* menu = nullptr;
    engine::Node* gameoverPanel = nullptr;

protected:
    void Update() override;
};
