/*
 * Passes a click on a cell up the node tree to the grid around it.
 */
#include "tools/BackgroundBrick.h"

#include "engine/Node.h"
#include "tools/PositionSelector.h"

void BackgroundBrick::OnClickBrick() {
    // The search starts at the brick's own node and ends at the first selector, so grids further
    // out are not told.
    for (engine::Node* n = &node(); n; n = n->parent()) {
        for (const auto& component : n->components()) {
            if (auto* selector = dynamic_cast<PositionSelector*>(component.get())) {
                selector->SelectPosition(index);
                return;
            }
        }
    }
}
