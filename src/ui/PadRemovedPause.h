#pragma once

#include "engine/Component.h"

class InGameGUIControl;

namespace engine {
class Node;
}

// A player whose game pad comes unplugged cannot play on: the game pauses, as the back key
// pauses it, and waits for the pad (or the keys) to resume. Not in a network battle, which
// cannot pause, and not once the game-over panel is up. The scenes add it beside PauseKey, so the
// demonstration, which has no pause panel, has none.
class PadRemovedPause final : public engine::Component {
public:
    InGameGUIControl* menu = nullptr;
    engine::Node* gameoverPanel = nullptr;

    // Pauses as for an unplugged pad, where the game can pause (the page does so when it is
    // hidden).
    void PauseNow();

protected:
    void Update() override;
};
