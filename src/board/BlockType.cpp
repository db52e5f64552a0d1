/*
 * Runs one normal falling block from its creation to its docking. The state lives in current,
 * together with the cell images; projected is a copy of it moved down to the landing row. A move
 * or turn is first worked out by the rules' BlockState against the board's rows, then written into
 * current, shown by moving the node, and followed by a fresh projection. Docking runs as a routine
 * over several frames and ends by handing the cells to the board and destroying the node.
 */
#include "board/BlockType.h"

#include <optional>

#include "board/BoardController.h"
#include "board/SpecialElement.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

// Shape cells are numbered along rows of four, so cell 6 lies at x 2, y 1.
engine::Vec3 GridPosition(int cell) {
    return {float(cell % 4), float(cell / 4), 0.0f};
}

}  // namespace

// The new block has no cells until CreateBlock, and that call takes its images from the board only
// when the board is already set.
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
    // A fresh BlockInfo is needed because CopyState leaves the image list alone; the images are
    // then made anew for the current type.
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
    // An unknown type becomes 0. The type must be set before SetRotation, which points
    // elementLocation at the cells of that type and rotation.
    current.type = BlockShapes::ValidType(blockTypeNumber) ? blockTypeNumber : 0;
    current.SetRotation(rotationState);
    elementCount_ = BlockInfo::numberOfElement(current.type);
    for (int i = 0; i < elementCount_; ++i) {
        engine::Node& image =
            board_ ? board_->CreateElementImage(&node(), current.type)
                   : BoardController::MakeSpriteNode(engine(), &node(), "Element",
                                                     "block-" + std::to_string(current.type));
        image.localPosition = GridPosition(current.elementLocation[std::size_t(i)]);
        // Images are stored in the order of elementLocation; PlaceElements pairs them by index
        // later.
        current.elements.push_back({image, -1, {}});
    }
}

void BlockType::SetBonus(int bonusTypeNumber, int location) {
    if (bonusTypeNumber < 0 || bonusTypeNumber > 6 || elementCount_ <= 0) return;
    // Any location is wrapped onto a cell: with four cells, 5 gives 1, and -1 gives 3 after the
    // correction for a negative remainder.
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

// When the rules refuse the step, nothing has changed yet. Otherwise column and offset are taken
// together, since they only give the right place as a sum.
bool BlockType::Move(int direction) {
    if (!board_) return false;
    const std::optional<BlockState> moved =
        current.Moved(board_->boardElement, direction, board_->boardIsMoving);
    if (!moved) return false;
    current.locationX = moved->locationX;
    current.locationOffset = moved->locationOffset;
    // Zero seconds ends a fall slide still under way and puts the node straight on its new place.
    RelocatePosition(0);
    RelocateProjectedItem();
    return true;
}

bool BlockType::CanMoveDown() {
    return board_ && current.CanMoveDown(board_->boardElement, board_->boardIsMoving);
}

// Lowers the block without testing the rows, so CanMoveDown has to be asked first.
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
    // The state is copied anew each time, so the search for the landing row starts from the
    // block's present height and turn.
    projected.CopyState(current);
    PlaceElements(projected);
    projected.locationY = FindDockingPosition(projected);
    if (engine::Node* node = board_->ProjectedObject()) {
        node->localPosition = {float(projected.locationX + projected.locationOffset),
                               float(projected.locationY), 0};
    }
}

// Shows the block at half size outside play, upright and without a projection; InitialPosition
// brings back the full size and the projected images.
void BlockType::Swap(engine::Vec3 position) {
    StopMoving();
    RemoveProjectedImages();
    Reset();
    PlaceElements(current);
    node().localScale = {0.5f, 0.5f, 0.5f};
    node().localPosition = position;
}

// The given place is taken as it is, with no test against the rows.
void BlockType::StandAt(int locationX, int locationY, int locationOffset, int rotation) {
    StopMoving();
    current.locationX = locationX;
    current.locationY = locationY;
    current.locationOffset = locationOffset;
    current.SetRotation(rotation);
    PlaceElements(current);
    RelocatePosition(0);
    RelocateProjectedItem();
}

void BlockType::Reset() {
    current.locationX = 4;
    current.locationY = 21;
    current.locationOffset = 0;
    current.SetRotation(0);
}

const BoardGrid::Rows& BlockType::rows() const {
    return board_ ? board_->boardElement : BoardGrid::EmptyRows();
}

bool BlockType::CheckOverlap(const BlockInfo& data) const {
    return data.CheckOverlap(rows());
}

bool BlockType::CheckNotOverlapMask(const BlockInfo& data) const {
    return data.CheckNotOverlapMask(rows());
}

bool BlockType::RotateLeft() {
    return Rotate(-1);
}

bool BlockType::RotateRight() {
    return Rotate(+1);
}

bool BlockType::Rotate(int direction) {
    // Off a board only the single cell turns, as it does everywhere: without moving.
    if (!board_) return current.type == 0;
    const std::optional<BlockState> turned =
        current.Turned(board_->boardElement, direction, board_->boardIsMoving);
    if (!turned) return false;
    if (turned->rotation() == current.rotation()) return true;  // the single cell
    // A kick goes into the offset alone; locationX keeps its value.
    current.locationOffset = turned->locationOffset;
    current.SetRotation(turned->rotation());
    // Must follow SetRotation, which switches elementLocation to the new turn.
    PlaceElements(current);
    RelocatePosition(0);
    RelocateProjectedItem();
    return true;
}

int BlockType::FindDockingPosition(const BlockInfo& data) const {
    return data.FindDockingPosition(rows());
}

void BlockType::RelocatePosition(float needTime) {
    // The node stands at column plus offset: column 4 with offset -1 is drawn at x 3.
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
    // Guards both docking routines, so a second request cannot add the same block to the board
    // twice.
    if (isDocking_) co_return;
    isDocking_ = true;
    while (board_ && board_->boardIsMoving)
        co_await engine::EndOfFrame();
    // Searched only after the board has stopped moving, because the rows may differ from those at
    // the call.
    const int newRow = FindDockingPosition(current);
    const int oldRow = current.locationY;
    current.locationY = newRow;
    // Integer division first: short drops land at once, longer ones slide 0.03 s per five rows.
    RelocatePosition(float((oldRow - newRow) / 5) * 0.03f);
    // Waits at least one frame, even when the block landed at once.
    do {
        co_await engine::EndOfFrame();
    } while (slide_.moving());
    FinishDocking();
}

engine::Routine BlockType::DockImmediatelyRoutine() {
    if (isDocking_) co_return;
    isDocking_ = true;
    // Only the state drops here; no slide is started, and the loop below lets one already running
    // finish.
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
        // The board gets the cells before it is told that docking is complete, and the node is
        // destroyed last, while its images can still be taken over. Without a board the block just
        // disappears.
        board_->AddBlockToBoard(current, elementCount_);
        board_->BlockDockingCompleted();
    }
    engine().Destroy(node());
}
