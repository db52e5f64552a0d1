#include "items/SpecialBlockFactory.h"

#include <string>

#include "board/BoardController.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

// Where the default picture sits on the item's node, whose origin is (locationX, locationY):
// a gun covers column locationX + 1, three or two rows high; drill and bomb a 2 x 2 square.
void LayOver(engine::Node& picture, int type) {
    switch (type) {
        case SpecialType::fillingGun:
            picture.localPosition = {1, 1, 0};
            picture.localScale = {1, 3, 1};
            break;
        case SpecialType::breakingGun:
            picture.localPosition = {1, 0.5f, 0};
            picture.localScale = {1, 2, 1};
            break;
        default:
            picture.localPosition = {1.5f, 0.5f, 0};
            picture.localScale = {2, 2, 1};
            break;
    }
}

}  // namespace

BlockBaseClass* SpecialBlockFactory::operator()(BoardController& board, int number) const {
    return Create(board, number);
}

SpecialType* SpecialBlockFactory::Create(BoardController& board, int number) const {
    if (number < SpecialType::fillingGun || number > SpecialType::bomb) return nullptr;
    engine::Engine& engine = board.engine();
    engine::Node& node = engine.CreateNode("SpecialBlock-" + std::to_string(number), &board.node());
    SpecialType& item = node.AddComponent<SpecialType>(number);
    item.templates = templates;
    if (image) {
        image(engine, &node, number);
    } else {
        engine::Node& picture = engine.CreateNode("Image", &node);
        engine::Sprite& sprite = picture.sprite.emplace();
        sprite.texture = "item-" + std::to_string(number);
        sprite.size = {1, 1};
        LayOver(picture, number);
    }
    return &item;
}
