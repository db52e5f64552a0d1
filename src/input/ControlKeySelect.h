#pragma once

#include "engine/Component.h"

namespace engine {
class Node;
}

// Shows one of the two on-screen button layouts: the simple one with a mouse or when the player
// chose it, the complex one otherwise.
class ControlKeySelect final : public engine::Component {
public:
    engine::Node* complex = nullptr;
    engine::Node* simple = nullptr;

    // The layout that shows: the simple one with a mouse or when the options say so.
    engine::Node* Chosen() const;

protected:
    void Start() override;
};
