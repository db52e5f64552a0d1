#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {
class Node;
}

// Shows one of several title pictures.
class TitleControl final : public engine::Component {
public:
    std::vector<engine::Node*> titles;

    // Shows the picture at `number`; the others are left as they are.
    void SelectTitle(int number);
};
