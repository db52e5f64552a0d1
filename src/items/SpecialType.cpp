/*
 * Carries an item block from its start position to its end, moving it by row masks tested against
 * the board's rows. `current` is the position the rules use and changes at once, while the node
 * may still be sliding towards it. A gun's shot goes from Fire through FireProcess to the bullet,
 * whose arrival calls BulletReached, and EndOfFireProcess then makes the gun ready again. Both
 * docking routines end in EndOfDocking, which applies the item's effect, reports to the board and
 * destroys the node. The flags `isFire_` and `isDocking_` keep a second shot or a second docking
 * from starting while the first one runs.
 */
#include "items/SpecialType.h"

#include <string>

#include "board/BoardController.h"
#include "board/BoardSoundPlayer.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "items/BulletAction.h"
#include "items/ItemEffect.h"

namespace {

// Used for the default landing sprite; a picture from a template keeps its own alpha.
constexpr float kProjectedAlpha = 0.35f;

// A template wins over the defaults: `name` and `texture` are then ignored, and the template gets
// just the engine and the parent.
engine::Node& MakePicture(const SpecialType::NodeTemplate& make, engine::Engine& engine,
                          engine::Node* parent, const std::string& name,
                          const std::string& texture) {
    if (make) return make(engine, parent);
    engine::Node& node = engine.CreateNode(name, parent);
    engine::Sprite& sprite = node.sprite.emplace();
    sprite.texture = texture;
    sprite.size = {1, 1};
    return node;
}

// A wait to a point on the engine's clock. Waits of 0.05 s would each round up to two frames;
// measured from one start they keep their 0.1 s rhythm.
engine::Seconds Until(const engine::Engine& engine, double deadline) {
    // With a start at 10.00 and a deadline of 10.10, a routine that wakes late at 10.07 waits 0.03
    // s, so the lateness is not added to the next step.
    return engine::Seconds(deadline - engine.time());
}

}  // namespace

// The division is done on integers before the cast: a fall of 4 rows takes 0 s, 5 to 9 rows take
// 0.03 s, and from row 20 to row 3 it is 17 / 5 = 3, so 0.09 s.
float SpecialType::TravelTime(int fromRow, int toRow) {
    // Whole fives first: short distances are instant.
    return float((fromRow - toRow) / 5) * 0.03f;
}

// --- BlockBaseClass ---

void SpecialType::SetParent(engine::Node* parent) {
    node().SetParent(parent, false);
}

// The rotation is ignored, in step with currentR(), which is 0 for an item.
BlockShapes::RowMasks SpecialType::map(int) const {
    return ItemShapes::RowMasks(elementMap);
}

// The landing image hangs under the board's holder, not under this node, so it has to be destroyed
// separately.
void SpecialType::RemoveGameobject() {
    StopMoving();
    if (engine::Node* image = projectedImage_.get()) engine().Destroy(*image);
    projectedImage_.reset();
    engine().Destroy(node());
}

// SetBoard has to come first, or the item gets neither the board as parent nor a landing image.
// The map is set before the landing row is sought, because that search reads `elementMap`.
void SpecialType::InitialPosition() {
    current = {startX, startY};
    if (board_) node().SetParent(&board_->node(), false);
    node().localPosition = {float(startX), float(startY), 0};
    node().localScale = {1, 1, 1};
    elementMap = FixedMap(type_);
    CreateProjectedImage();
    RelocateProjectedItem();
}

// Offset and rotation are ignored, and the position is taken as given, without an overlap test.
void SpecialType::StandAt(int locationX, int locationY, int, int) {
    StopMoving();
    current = {locationX, locationY};
    RelocatePosition(0);
    RelocateProjectedItem();
}

// True means that FireProcess was started, not that the shot has landed. The board test matters
// because FireProcess uses `board_` without checking it again.
bool SpecialType::Fire(int) {
    if (type_ == drill || type_ == bomb || isFire_ || !board_) return false;
    FireProcess();
    return true;
}

bool SpecialType::MoveLeft() {
    return Move(-1);
}

bool SpecialType::MoveRight() {
    return Move(+1);
}

bool SpecialType::Move(int direction) {
    if (!board_) return false;
    // While the stack rises the item will be one row lower relative to it.
    if (!BoardGrid::CanSlide(board_->boardElement, ItemShapes::RowMasks(elementMap),
                             current.locationX, current.locationX, current.locationY, direction,
                             board_->boardIsMoving))
        return false;
    // The landing row is sought again after the step, since the stack may have another height
    // under the new columns.
    current.locationX += direction;
    RelocatePosition(0);
    RelocateProjectedItem();
    return true;
}

bool SpecialType::CanMoveDown() {
    return board_ &&
           BoardGrid::CanFall(board_->boardElement, ItemShapes::RowMasks(elementMap),
                              current.locationX, current.locationY, board_->boardIsMoving);
}

// The row drops by one at once and the node follows over `speedStep`, so the next collision test
// already counts from the new row.
bool SpecialType::MoveDown() {
    if (!CanMoveDown()) return false;
    current.locationY -= 1;
    RelocatePosition(BoardController::speedStep);
    RelocateProjectedItem();
    return true;
}

void SpecialType::Docking() {
    DockingProcess();
}

void SpecialType::DockImmediately() {
    DockingImmediatelyProcess();
}

// `projected` is updated even without a board. On a board the holder is moved, and the landing
// image under it goes along.
void SpecialType::RelocateProjectedItem() {
    projected = current;
    projected.locationY = FindDockingPosition(current);
    if (!board_) return;
    if (engine::Node* holder = board_->ProjectedObject()) {
        holder->localPosition = {float(projected.locationX), float(projected.locationY), 0};
    }
}

// --- the item's own operations ---

const BoardGrid::Rows& SpecialType::rows() const {
    return board_ ? board_->boardElement : BoardGrid::EmptyRows();
}

bool SpecialType::CheckOverlap(const Location& location) const {
    // Below the floor is solid, and a shift off either side is inside a wall.
    return BoardGrid::Collides(rows(), ItemShapes::RowMasks(elementMap), location.locationX,
                               location.locationY);
}

int SpecialType::FindDockingPosition(const Location& location) const {
    return BoardGrid::LandingRow(rows(), ItemShapes::RowMasks(elementMap), location.locationX,
                                 location.locationY);
}

// Reads `current`, so callers change that first; the node keeps its z.
void SpecialType::RelocatePosition(float needTime) {
    const engine::Vec3 target{float(current.locationX), float(current.locationY),
                              node().localPosition.z};
    slide_.MoveTo(*this, target, needTime);
}

void SpecialType::StopMoving() {
    slide_.Stop(*this);
}

void SpecialType::BulletReached() {
    if (!board_) return;
    BulletAction* shot = bullet.get();
    engine::Node* shotNode = shot ? &shot->node() : nullptr;
    // The reference is let go here, as the shot's node is about to be destroyed (breaking gun) or
    // handed to the board as a cell (filling gun). If the node is already gone, the effect falls
    // back to the target position.
    bullet.reset();
    const ItemShapes::Cell target = ItemShapes::ShotCell(type_, fireToPlaceX, fireToPlaceY);
    if (type_ == breakingGun) {
        const float x = shotNode ? shotNode->localPosition.x : float(fireToPlaceX);
        // The impact is drawn below the landing row: row 5 gives 3.3, and row 0 gives -0.7 instead
        // of -1.7.
        const float y = fireToPlaceY == 0 ? -0.7f : float(fireToPlaceY) - 1.7f;
        CreateEffect(1, {x, y, 0});
        // The column's top cell; an empty column has none and nothing happens.
        board_->DestoryElement(target.x, target.y);
        if (shotNode) engine().Destroy(*shotNode);
        PlaySound(soundBreak);
    } else if (type_ == fillingGun) {
        const engine::Vec3 at = shotNode
                                    ? shotNode->localPosition
                                    : engine::Vec3{float(fireToPlaceX), float(fireToPlaceY), 0};
        CreateEffect(1, at);
        // The shot itself becomes the new cell.
        if (shotNode) board_->AddElementToBoard(shotNode, target.x, target.y);
        PlaySound(soundFill);
    }
    // Reached for a lost shot too; without it `isFire_` would stay set and the gun could not fire
    // again.
    EndOfFireProcess();
}

// --- routines ---

engine::Routine SpecialType::FireProcess() {
    // Set before the wait below, so that another Fire during the rise is refused.
    isFire_ = true;
    // Aim only at the stack as it stands once it has risen.
    while (board_->boardIsMoving)
        co_await engine::EndOfFrame();
    // Column and row are read after the wait, because the item can still be moved during it.
    fireToPlaceX = ItemShapes::ShotColumn(current.locationX);
    fireToPlaceY = FindDockingPosition(current);
    const int fromRow = current.locationY;
    BulletAction& shot = CreateBullet({float(fireToPlaceX), float(fromRow), 0});
    // A shot over fewer than five rows has a travel time of 0 and arrives at once. BulletReached
    // reads `bullet` and the target, so these and `messageTo` must be set before the shot is
    // fired.
    shot.messageTo = this;
    bullet = shot;
    shot.Fire(float(fireToPlaceX), float(fireToPlaceY), TravelTime(fromRow, fireToPlaceY));
    HideProjectedObject();
    if (type_ == breakingGun) PlaySound(soundShoot);
}

engine::Routine SpecialType::EndOfFireProcess() {
    engine::Routine check = board_->CheckBoardRuleProcess();
    // The rule check may change the stack, so the landing row is measured after it. The flag is
    // cleared last, which keeps a new shot out until then.
    co_await check;
    RelocateProjectedItem();
    ShowProjectedObject();
    isFire_ = false;
}

engine::Routine SpecialType::DockingProcess() {
    if (isDocking_) co_return;
    // Nothing here clears this flag again: an item docks once, by whichever of the two routines
    // comes first.
    isDocking_ = true;
    // The landing row is measured on the stack as it stands once it has risen.
    while (board_ && board_->boardIsMoving)
        co_await engine::EndOfFrame();
    const int oldRow = current.locationY;
    current.locationY = FindDockingPosition(current);
    RelocatePosition(TravelTime(oldRow, current.locationY));
    // The effect waits for the slide, so that it starts where the player sees the item land. From
    // row 21 to row 2 that is 19 / 5 = 3 steps, 0.09 s.
    while (slide_.moving())
        co_await engine::EndOfFrame();
    EndOfDocking();
}

engine::Routine SpecialType::DockingImmediatelyProcess() {
    if (isDocking_) co_return;
    isDocking_ = true;
    // Unlike DockingProcess, this neither waits for a rising stack nor starts a slide. A slide
    // already under way, such as one from MoveDown, may finish before the node is put on the
    // landing row.
    current.locationY = FindDockingPosition(current);
    co_await engine::NextFrame();
    while (slide_.moving())
        co_await engine::EndOfFrame();
    node().localPosition = {float(current.locationX), float(current.locationY),
                            node().localPosition.z};
    EndOfDocking();
}

engine::Routine SpecialType::EndOfDocking() {
    if (board_) {
        if (engine::Node* holder = board_->ProjectedObject()) {
            for (std::size_t i = 0; i < holder->childCount(); ++i)
                engine().Destroy(*holder->child(i));
        }
    }
    projectedImage_.reset();
    co_await engine::NextFrame();
    // Without a board there are no cells to change and nobody to report to, so the item just goes.
    if (!board_) {
        engine().Destroy(node());
        co_return;
    }

    const int x = current.locationX;
    if (type_ == drill) {
        const double start = engine().time();
        int halfSteps = 0;
        // A drill that lands on row 3 makes three passes, for y = 3, 2 and 1, with deadlines from
        // 0.05 s to 0.30 s after the start. One that lands on row 0 bores nothing.
        while (current.locationY > 0) {
            const int y = current.locationY;
            CreateEffect(0, {float(x) + 1.5f, float(y) - 1.5f, 0});
            PlaySound(soundBreak);
            ++halfSteps;
            co_await Until(engine(), start + 0.05 * halfSteps);
            for (const ItemShapes::Cell& cell : ItemShapes::DrillCells(x, y))
                board_->DestoryElement(cell.x, cell.y);
            current.locationY = y - 1;
            RelocatePosition(0);
            ++halfSteps;
            co_await Until(engine(), start + 0.05 * halfSteps);
        }
    } else if (type_ == bomb) {
        const int y = current.locationY;
        CreateEffect(0, {float(x) + 1.5f, float(y) + 0.5f, 0});
        for (const ItemShapes::Cell& cell : ItemShapes::BombCells(x, y))
            board_->DestoryElement(cell.x, cell.y);
        PlaySound(soundBomb);
    } else {
        CreateEffect(0, {float(x) + 1.0f, float(current.locationY) - 0.5f, 0});
    }
    // Reported after the last cell has been destroyed, so the board goes on with the finished
    // stack, and before this item's node is given up.
    board_->BlockDockingCompleted();
    engine().Destroy(node());
}

// --- pictures and sound ---

void SpecialType::OnDestroy() {
    // An item that goes while its shot is out must not leave the board's landing image hidden.
    ShowProjectedObject();
}

// Any index but 0 uses slot 1, which keeps the access inside the two templates. An ItemEffect is
// added if the picture has none, since that component removes the effect afterwards.
engine::Node& SpecialType::CreateEffect(int index, engine::Vec3 position) {
    engine::Node* parent = board_ ? &board_->node() : nullptr;
    const std::size_t slot = index == 0 ? 0 : 1;
    engine::Node& effect =
        MakePicture(templates.effect[slot], engine(), parent, "Effect-" + std::to_string(slot),
                    "item-effect-" + std::to_string(slot));
    effect.localPosition = position;
    if (!effect.GetComponent<ItemEffect>()) effect.AddComponent<ItemEffect>();
    return effect;
}

// The shot is a child of the board, not of the gun, so its flight is in board coordinates and does
// not follow the gun's moves.
BulletAction& SpecialType::CreateBullet(engine::Vec3 position) {
    engine::Node* parent = board_ ? &board_->node() : nullptr;
    engine::Node& node = MakePicture(templates.bullet, engine(), parent, "Bullet", "bullet");
    node.localPosition = position;
    BulletAction* shot = node.GetComponent<BulletAction>();
    return shot ? *shot : node.AddComponent<BulletAction>();
}

void SpecialType::CreateProjectedImage() {
    // The old image goes first, so a repeated InitialPosition does not leave two under the holder.
    if (engine::Node* old = projectedImage_.get()) engine().Destroy(*old);
    projectedImage_.reset();
    if (!board_ || !board_->ProjectedObject()) return;
    engine::Node& image = MakePicture(templates.projected, engine(), board_->ProjectedObject(),
                                      "Projected", "item-projected-" + std::to_string(type_));
    if (!templates.projected && image.sprite) image.sprite->color.a = kProjectedAlpha;
    if (type_ == drill) {
        // Two cells wide around x = 1.5, the picture spans 0.5 to 2.5 and so covers the columns
        // locationX + 1 and locationX + 2.
        image.localScale = {2, 2, 2};
        image.localPosition = {1.5f, 0.5f, 0};
    } else if (type_ == bomb) {
        image.localPosition = {1.5f, 0.05f, 0};
    } else {
        image.localScale = {1, 1, 1};
        image.localPosition = {1, 0, 0};
    }
    projectedImage_ = image;
}

void SpecialType::HideProjectedObject() {
    if (!board_) return;
    engine::Node* holder = board_->ProjectedObject();
    if (!holder) return;
    holder->SetActive(false);
    // Remembers which holder was hidden, so ShowProjectedObject turns on that one and does nothing
    // when none was hidden or it is already shown again.
    hiddenProjectedObject_ = holder;
}

void SpecialType::ShowProjectedObject() {
    if (engine::Node* holder = hiddenProjectedObject_.get()) holder->SetActive(true);
    hiddenProjectedObject_.reset();
}

void SpecialType::PlaySound(int index) {
    if (board_ && board_->sound) board_->sound->PlaySound(index);
}
