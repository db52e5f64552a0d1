#pragma once

#include "engine/Component.h"

namespace engine {
class Node;
}

// A placed cell of the shape maker: its entry number (shown as its text), column, row and cell
// index in the 4 x 4 grid.
class ElementLabel final : public engine::Component {
public:
    int index = 0;
    int x = 0;
    int y = 0;
    int location = 0;  // 4 * y + x
    // The node whose text shows `index`: unset, the label's own node. (A node shows a picture
    // or a text, so a cell with a picture carries its number on a child.)
    engine::Node* textNode = nullptr;

    // Sets the fields and shows the entry number on the cell's text, if it has one.
    void Set(int entry, int cellLocation);
};
