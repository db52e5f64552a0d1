#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Node;
}

// The item mark of one cell, first of a falling block and later of the stack: the item number
// that clearing the cell collects, and the label image shown on the cell. It sits on the cell
// image node, so it travels with the cell wherever the board moves it.
class SpecialElement final : public engine::Component {
public:
    int itemNumber = -1;              // 0..6
    engine::Ref<engine::Node> image;  // the label, a child of the cell

    // Takes the mark off: the label goes first, then the mark itself; the cell stays.
    void Remove();

    // Marks `cell` with `itemNumber` and its `label`. A mark the cell already had is replaced,
    // and its old label removed.
    static SpecialElement& Attach(engine::Node& cell, int itemNumber, engine::Node* label);
    // The live mark of a cell, or nullptr (no cell, no mark, or a mark already removed).
    static SpecialElement* Of(const engine::Node* cell);
};
