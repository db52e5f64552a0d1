#pragma once

#include "engine/Component.h"

class AINetworkControl;

// Gives the computer player of a network board a level of its own instead of the stored one:
// runs after the computer's start in the same frame, before its first wait.
class NetworkComputerLevel final : public engine::Component {
public:
    // Set where the component is placed.
    AINetworkControl* control = nullptr;
    int level = 0;

protected:
    void Start() override;
};
