#pragma once

#include "engine/Component.h"
#include "input/KeyBindings.h"

class InGameGUIControl;

namespace engine {
class Node;
}

// The pause keys besides the device's back key: P (and the pause keys of the modern or custom
// set, and the pad's Start) toggle the pause panel. Escape is the device's back key, which the
// device services already turn into the same toggle. Nothing happens once the game-over panel
// is up.
class PauseKey final : public engine::Component {
public:
    InGameGUIControl* menu = nullptr;
    engine::Node* gameoverPanel = nullptr;

protected:
    void Start() override;
    void Update() override;

private:
    KeyBindings bindings_ = KeyBindings::Classic();
};
