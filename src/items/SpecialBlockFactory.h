#pragma once

#include <functional>

#include "items/SpecialType.h"

class BlockBaseClass;
class BoardController;

namespace engine {
class Engine;
class Node;
}  // namespace engine

// The item block templates of a board: the scene sets one as the board's specialBlockTemplate,
// and the board asks it for the item block of an item number when it has one pending.
class SpecialBlockFactory final {
public:
    // The item's own picture for a kind, made under the item's node; the default is a 1 x 1
    // sprite "item-<kind>" laid over the cells the item covers.
    using ImageTemplate =
        std::function<engine::Node&(engine::Engine&, engine::Node* parent, int type)>;

    SpecialType::Templates templates;  // handed to every item block made
    ImageTemplate image;

    // The item block of `number` (0..3) as a child of the board node, or nullptr for any
    // other number.
    BlockBaseClass* operator()(BoardController& board, int number) const;
    SpecialType* Create(BoardController& board, int number) const;
};
