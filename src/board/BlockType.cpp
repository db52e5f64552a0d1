#include "board/BlockType.h"

#include "board/BoardController.h"
#include "board/SpecialElement.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

engine::Vec3 GridPosition(int cell) {
    return {float(cell % 4), float(cell / 4), 0.0f};
}

}  // namespace

BlockType& BlockType::Create(engine::Engine& engine, engine::Node* parent) {
    engine::Node& node = engine.CreateNode("Block", parent);
    return node.AddComponent<BlockType>();
}

void BlockType::SetParent(engine::Node* parent) {
    node().SetParent(parent, false);
}

BlockShapes::RowMasks BlockType::map(int rotation) const {
    return BlockInfo::map(current.type, rotation);
}

void BlockType::RemoveGameobject() {
    StopMoving();
    RemoveProjectedImages();
    engine().Destroy(node());
}

void BlockType::Disable() {
    const std::string dead =
        board_ ? board_->BlockTexture[BoardController::deadTexture] : std::string("block-dead");
    for (auto& element : current.elements) {
        if (engine::Node* image = element.image.get(); image && image->sprite) {
            image->sprite->texture = dead;
        }
    }
    RemoveProjectedImages();
}

void BlockType::InitialPosition() {
    Reset();
    node().localScale = {1, 1, 1};
    if (board_) node().SetParent(&board_->node(), false);
    node().localPosition = {float(current.locationX), float(current.locationY), 0};

    RemoveProjectedImages();
    tmp = BlockInfo();
    projected = BlockInfo();
    projected.CopyState(current);
    if (board_ && board_->ProjectedObject()) {
        for (std::size_t i = 0; i < std::size_t(elementCount_); ++i) {
            engine::Node& image =
                board_->CreateProjectedImage(board_->ProjectedObject(), current.type);
            image.localPosition = GridPosition(projected.elementLocation[i]);
            projected.elements.push_back({image, -1, {}});
        }
    }
    RelocateProjectedItem();
}

void BlockType::CreateBlock(int blockTypeNumber, int rotationState) {
    for (auto& element : current.elements) {
        if (engine::Node* image = element.image.get()) engine().Destroy(*image);
    }
    current = BlockInfo();
    current.type = BlockShapes::ValidType(blockTypeNumber) ? blockTypeNumber : 0;
    current.SetRotation(rotationState);
    elementCount_ = BlockInfo::numberOfElement(current.type);
    for (int i = 0; i < elementCount_; ++i) {
        engine::Node& image =
            board_ ? board_->CreateElementImage(&node(), current.type)
                   : BoardController::MakeSpriteNode(engine(), &node(), "Element",
                                                     "block-" + std::to_string(current.type));
        image.localPosition = GridPosition(current.elementLocation[std::size_t(i)]);
        current.elements.push_back({image, -1, {}});
    }
}

void BlockType::SetBonus(int bonusTypeNumber, int location) {
    if (bonusTypeNumber < 0 || bonusTypeNumber > 6 || elementCount_ <= 0) return;
    int index = location % elementCount_;
    if (index < 0) index += elementCount_;
    BlockInfo::Element& element = current.elements[std::size_t(index)];
    engine::Node* image = element.image.get();
    if (!image) return;
    if (engine::Node* old = element.itemLabel.get()) engine().Destroy(*old);
    engine::Node& label = board_ ? board_->CreateSpecialItemLabel(bonusTypeNumber, image)
                                 : BoardController::MakeSpriteNode(
                                       engine(), image, "Item-" + std::to_string(bonusTypeNumber),
                                       "item-" + std::to_string(bonusTypeNumber));
    label.localPosition = {0, 0.02f, -0.51f};
    // The mark travels on the cell image; the element keeps the number for the board's rules.
    SpecialElement::Attach(*image, bonusTypeNumber, &label);
    element.itemNumber = bonusTypeNumber;
    element.itemLabel = label;
}

bool BlockType::Fire(int number) {
    if (number == 1) return RotateRight();
    if (number == -1) return RotateLeft();
    return false;
}

bool BlockType::MoveLeft() {
    return Move(-1);
}

bool BlockType::MoveRight() {
    return Move(+1);
}

bool BlockType::Move(int direction) {
    if (!board_) return false;
    if (direction < 0 && current.locationX == 0) return false;
    if (direction > 0 && current.locationX == 9) return false;
    tmp.CopyState(current);
    tmp.locationX = current.locationX + current.locationOffset + direction;
    tmp.locationOffset = 0;
    if (board_->boardIsMoving && tmp.locationY > 0) tmp.locationY -= 1;
    if (CheckOverlap(tmp)) return false;
    current.locationX = tmp.locationX;
    current.locationOffset = 0;
    RelocatePosition(0);
    RelocateProjectedItem();
    return true;
}

bool BlockType::CanMoveDown() {
    if (current.locationY <= 0 || !board_) return false;
    tmp.CopyState(current);
    tmp.locationY = current.locationY - 1;
    if (CheckOverlap(tmp)) return false;
    if (!board_->boardIsMoving) return true;
    // The rows are about to rise by one: the block must still be free after that.
    tmp.locationY = current.locationY - 2;
    return !CheckOverlap(tmp);
}

bool BlockType::MoveDown() {
    current.locationY -= 1;
    RelocatePosition(BoardController::speedStep);
    RelocateProjectedItem();
    return true;
}

void BlockType::Docking() {
    DockingRoutine();
}

void BlockType::DockImmediately() {
    DockImmediatelyRoutine();
}

void BlockType::RelocateProjectedItem() {
    if (!board_) return;
    projected.CopyState(current);
    PlaceElements(projected);
    projected.locationY = FindDockingPosition(projected);
    if (engine::Node* node = board_->ProjectedObject()) {
        node->localPosition = {float(projected.locationX + projected.locationOffset),
                               float(projected.locationY), 0};
    }
}

void BlockType::Swap(engine::Vec3 position) {
    StopMoving();
    RemoveProjectedImages();
    Reset();
    PlaceElements(current);
    node().localScale = {0.5f, 0.5f, 0.5f};
    node().localPosition = position;
}

void BlockType::Reset() {
    current.locationX = 4;
    current.locationY = 21;
    current.locationOffset = 0;
    current.SetRotation(0);
}

bool BlockType::Collides(const BlockInfo& data, const BlockShapes::RowMasks& masks) const {
    const int shift = data.locationX + data.locationOffset;
    // A kick off the left wall can ask for a negative shift: that is inside the wall.
    if (shift < 0) return true;
    for (int r = 0; r < 4; ++r) {
        const int mask = masks[std::size_t(r)];
        if (mask == 0) continue;
        const int row = data.locationY + r;
        if (row < 0) return true;
        // Beyond column 10 is wall; the guard keeps the shift defined.
        if (shift > 27) return true;
        const auto word =
            static_cast<unsigned>(board_ ? board_->GetBoardData(row) : BoardController::emptyLine);
        if ((static_cast<unsigned>(mask) << shift) & word) return true;
    }
    return false;
}

bool BlockType::CheckOverlap(const BlockInfo& data) const {
    return Collides(data, *data.elementMap);
}

bool BlockType::CheckNotOverlapMask(const BlockInfo& data) const {
    return !Collides(data, *data.elementMask);
}

bool BlockType::RotateLeft() {
    return Rotate(-1);
}

bool BlockType::RotateRight() {
    return Rotate(+1);
}

bool BlockType::Rotate(int direction) {
    if (current.type == 0) return true;  // a single cell looks the same every way
    if (!board_) return false;
    tmp.CopyState(current);
    tmp.SetRotation(current.rotation() + direction);
    if (board_->boardIsMoving && tmp.locationY > 0) tmp.locationY -= 1;

    if (CheckNotOverlapMask(current)) {
        const std::size_t offsets = current.type == 4 ? 4 : 3;
        int firstFit = -1;
        int firstClear = -1;
        for (std::size_t k = 0; k < offsets; ++k) {
            tmp.locationOffset = offsetSequence[k];
            if (CheckOverlap(tmp)) continue;
            if (firstFit < 0) firstFit = int(k);
            if (firstClear < 0 && CheckNotOverlapMask(tmp)) firstClear = int(k);
        }
        if (firstFit < 0) return false;
        tmp.locationOffset = offsetSequence[std::size_t(firstClear >= 0 ? firstClear : firstFit)];
    } else {
        // Wedged in: no room to swing sideways, so only a turn in place.
        if (CheckOverlap(tmp)) return false;
    }

    current.locationOffset = tmp.locationOffset;
    current.SetRotation(tmp.rotation());
    PlaceElements(current);
    RelocatePosition(0);
    RelocateProjectedItem();
    return true;
}

int BlockType::FindDockingPosition(const BlockInfo& data) const {
    if (data.locationY <= 0) return 0;
    BlockInfo probe;
    probe.CopyState(data);
    for (int row = data.locationY - 1; row >= 0; --row) {
        probe.locationY = row;
        if (CheckOverlap(probe)) return row + 1;
    }
    return 0;
}

void BlockType::RelocatePosition(float needTime) {
    const engine::Vec3 target{float(current.locationX + current.locationOffset),
                              float(current.locationY), 0};
    slide_.MoveTo(*this, target, needTime);
}

void BlockType::StopMoving() {
    slide_.Stop(*this);
}

void BlockType::PlaceElements(BlockInfo& info) const {
    for (std::size_t i = 0; i < info.elements.size(); ++i) {
        if (engine::Node* image = info.elements[i].image.get()) {
            image->localPosition = GridPosition(info.elementLocation[i]);
        }
    }
}

void BlockType::RemoveProjectedImages() {
    for (auto& element : projected.elements) {
        if (engine::Node* image = element.image.get()) engine().Destroy(*image);
    }
    projected.elements.clear();
}

engine::Routine BlockType::DockingRoutine() {
    if (isDocking_) co_return;
    isDocking_ = true;
    while (board_ && board_->boardIsMoving)
        co_await engine::EndOfFrame();
    const int newRow = FindDockingPosition(current);
    const int oldRow = current.locationY;
    current.locationY = newRow;
    // Integer division first: short drops land at once, longer ones slide 0.03 s per five rows.
    RelocatePosition(float((oldRow - newRow) / 5) * 0.03f);
    do {
        co_await engine::EndOfFrame();
    } while (slide_.moving());
    FinishDocking();
}

engine::Routine BlockType::DockImmediatelyRoutine() {
    if (isDocking_) co_return;
    isDocking_ = true;
    current.locationY = FindDockingPosition(current);
    do {
        co_await engine::EndOfFrame();
    } while (slide_.moving());
    // This docking does not wait for a garbage row: when the stack rose under the block
    // meanwhile, the block sits on the raised stack instead of in it.
    while (board_ && current.locationY < BoardController::boardSizeY && CheckOverlap(current))
        ++current.locationY;
    FinishDocking();
}

void BlockType::FinishDocking() {
    RemoveProjectedImages();
    if (board_) {
        board_->AddBlockToBoard(current, elementCount_);
        board_->BlockDockingCompleted();
    }
    engine().Destroy(node());
}
