#pragma once

#include <span>
#include <vector>

#include "board/BlockShapes.h"
#include "engine/Object.h"

namespace engine {
class Node;
}

// The state of one block: its shape, rotation and place on the board, with references into the
// shape tables for the current rotation and the block's cell images.
class BlockInfo final {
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

    int rotation() const { return rotation_; }
    // Wraps (below 0 gives 3, above 3 gives 0) and points the references at the new rotation.
    void SetRotation(int rotation);

    void UpdateElementLocationInfo();
    void UpdateElementMapInfo();
    void UpdateElementMaskInfo();

    // Type, place, offset, then rotation; the images stay where they are.
    void CopyState(const BlockInfo& info);

    // Board column and row of cell i of the current rotation.
    int GetElementBoardLocationX(int i) const;
    int GetElementBoardLocationY(int i) const;

    int type = 0;
    int locationX = 0;       // board column of grid column 0
    int locationY = 0;       // board row of grid row 0
    int locationOffset = 0;  // a kick's sideways shift, folded in by the next sideways move

    std::span<const int> elementLocation;
    const BlockShapes::RowMasks* elementMap = nullptr;
    const BlockShapes::RowMasks* elementMask = nullptr;

    std::vector<Element> elements;

private:
    int rotation_ = 0;
};
