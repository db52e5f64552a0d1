#pragma once

#include <array>
#include <functional>

#include "engine/Component.h"
#include "engine/Object.h"
#include "tools/ElementLabel.h"
#include "tools/PositionSelector.h"

namespace engine {
class Node;
}

// One 4 x 4 grid of the shape maker: the cells placed on it, in the order they were placed.
class TypeMaker final : public engine::Component, public PositionSelector {
public:
    static constexpr int slots = 9;
    static constexpr int maxPlaced = 5;

    // Makes a placed cell under `parent`; the cell must carry an ElementLabel. Unset, a bare
    // node with an ElementLabel is made.
    std::function<engine::Node&(engine::Node& parent)> cellTemplate;
    engine::Node* elementsGroup = nullptr;  // set with the scene; unset, this grid's own node
    std::array<engine::Ref<ElementLabel>, slots> element{};
    int count = 0;
    float offset = 50.0f;

    void Clear();
    // Places a cell at `location` unless it is there already or five are placed.
    void LoadElement(int location);
    void SelectPosition(int location) override { LoadElement(location); }

    // The locations of the placed cells in entry order.
    std::array<int, slots> Locations(int& placed) const;

private:
    engine::Node& Group();
};
