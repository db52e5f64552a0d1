#pragma once

#include <span>
#include <vector>

#include "engine/Object.h"
#include "rules/BlockShapes.h"
#include "rules/BlockState.h"

namespace engine {
class Node;
}

// The state of one block: its shape, rotation and place on the board (the rules' BlockState),
// with references into the shape tables for the current rotation and the block's cell images.
class BlockInfo final : public BlockState {
public:
    // One cell of a block, and later of the stack: its image and the item mark it carries.
    struct Element {
        engine::Ref<engine::Node> image;
        int itemNumber = -1;                  // 0..6, -1 for no mark
        engine::Ref<engine::Node> itemLabel;  // the mark's label, a child of the image
    };

    BlockInfo();

    static int numberOfElement(int type) { return BlockShapes::numberOfElement(type); }
    static const BlockShapes::RowMasks& map(int type, int rotation) {
        return BlockShapes::FixedElementMap(type, rotation);
    }

    // Wraps (below 0 gives 3, above 3 gives 0) and points the references at the new rotation.
    // It hides BlockState's, so a BlockInfo is turned only through here.
    void SetRotation(int rotation);

    void UpdateElementLocationInfo();
    void UpdateElementMapInfo();
    void UpdateElementMaskInfo();

    // Type, place, offset, then rotation; the images stay where they are.
    void CopyState(const BlockState& info);

    std::span<const int> elementLocation;
    const BlockShapes::RowMasks* elementMap = nullptr;
    const BlockShapes::RowMasks* elementMask = nullptr;

    std::vector<Element> elements;
};
