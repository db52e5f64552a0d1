/*
 * Runs one playing board from its first block to game over. A settled cell is kept in two places
 * that must agree: a bit in its row word, which the rules read, and an entry in the element table,
 * whose picture hangs under that row's line node. Moves go to the falling block; once it has
 * docked, a routine clears full rows, scores them, closes the gaps, tests for game over and only
 * then brings the next block. Pushed garbage rows run in a second routine, and the two stay apart
 * through boardIsMoving and the absence of a current block.
 */
#include "board/BoardController.h"

#include <algorithm>

#include "board/BoardSideArea.h"
#include "board/BoardSideScore.h"
#include "board/BoardSoundPlayer.h"
#include "board/BoardSounds.h"
#include "board/GameMessages.h"
#include "board/GameStateManager.h"
#include "board/ScoreDisplay.h"
#include "board/SpecialElement.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "rules/ItemNumbers.h"

namespace {

// Columns count from 1 and rows from 0, so the element of cell (x, y) is found at [x - 1][y]; cell
// (1, 0) is the first entry of the table.
constexpr bool InBoard(int x, int y) {
    return x >= 1 && x <= BoardController::boardSizeX && y >= 0 && y < BoardController::boardSizeY;
}

// element() returns a reference, so a cell outside the board needs an empty element that outlives
// the call.
const BlockInfo::Element kNoElement{};

}  // namespace

BoardController::BoardController() {
    for (int i = 0; i < 20; ++i)
        BlockTexture[std::size_t(i)] = "block-" + std::to_string(i);
    // The dead picture has its own index, which is also the upper limit that the image makers
    // clamp picture numbers to.
    BlockTexture[deadTexture] = "block-dead";
    for (int i = 0; i < numberOfSpecialTexture; ++i) {
        SpecialTexture[std::size_t(i)] = "item-" + std::to_string(i);
    }
}

// The fallback for when the scene gives no template. Cells stand one unit apart, so a sprite of 1
// by 1 fills exactly one cell.
engine::Node& BoardController::MakeSpriteNode(engine::Engine& engine, engine::Node* parent,
                                              const std::string& name, const std::string& texture) {
    engine::Node& node = engine.CreateNode(name, parent);
    engine::Sprite sprite;
    sprite.texture = texture;
    sprite.size = {1, 1};
    node.sprite = sprite;
    return node;
}

void BoardController::Awake() {
    BuildDisplay();
}

void BoardController::BuildDisplay() {
    // A repeated call must not build a second set of nodes, as lines_ would then point away from
    // the nodes that hold the settled pictures.
    if (boardImage_) return;
    engine::Node& boardImage = engine().CreateNode("BoardImage", &node());
    boardImage_ = boardImage;
    projectedImage_ = engine().CreateNode("ProjectedImage", &boardImage);
    currentImage_ = engine().CreateNode("CurrentImage", &boardImage);
    addImage_ = engine().CreateNode("AddImage", &boardImage);
    // Each row has a node of its own at its height, and cells store only their column in it. A
    // whole row can therefore slide by moving one node.
    for (int row = 0; row < boardSizeY; ++row) {
        engine::Node& line = engine().CreateNode("Line", currentImage_.get());
        line.localPosition = {0, float(row), 0};
        lines_[std::size_t(row)] = line;
    }
}

void BoardController::Start() {
    bonus = 1;
    GameLoop();
}

// --- queries ---

int BoardController::GetBoardData(int row) const {
    return BoardGrid::Row(boardElement, row);
}

// Between blocks there is no current block, so this is also true while a docked block's rows are
// being checked. The garbage routine relies on that to hold its rows back.
bool BoardController::isStopControl() const {
    BlockBaseClass* block = currentBlock.get();
    return isPause || isGameOver || block == nullptr || block->isFire();
}

// A finished board counts as settled at once, even if a push was still running, so that nobody
// waits for a state that will not come.
bool BoardController::isSettled() const {
    if (isGameOver) return true;
    return !isStopControl() && !isRunningAddLineProcess && !boardIsMoving;
}

engine::Node* BoardController::lineNode(int row) const {
    if (row < 0 || row >= boardSizeY) return nullptr;
    return lines_[std::size_t(row)].get();
}

const BlockInfo::Element& BoardController::element(int x, int y) const {
    if (!InBoard(x, y)) return kNoElement;
    return elements_[std::size_t(x - 1)][std::size_t(y)];
}

// --- local control ---

bool BoardController::RotateLeft() {
    if (isStopControl()) return false;
    BlockBaseClass* block = currentBlock.get();
    // The turn is passed as a direction through Fire, which special blocks answer too; the turning
    // sound is kept for the ordinary ones.
    const bool turned = block->Fire(-1);
    if (turned && !block->isSpecial()) PlaySound(board_sounds::turn);
    return turned;
}

bool BoardController::RotateRight() {
    if (isStopControl()) return false;
    BlockBaseClass* block = currentBlock.get();
    const bool turned = block->Fire(+1);
    if (turned && !block->isSpecial()) PlaySound(board_sounds::turn);
    return turned;
}

bool BoardController::MoveLeft() {
    if (isStopControl()) return false;
    return currentBlock->MoveLeft();
}

bool BoardController::MoveRight() {
    if (isStopControl()) return false;
    return currentBlock->MoveRight();
}

// False has two meanings here: the board took no move, or the block could not fall and was docked
// instead.
bool BoardController::MoveDown() {
    if (isStopControl()) return false;
    // Tells the game loop to leave out its next automatic fall, so a step by hand is not followed
    // at once by a second one.
    isManualDown = true;
    BlockBaseClass* block = currentBlock.get();
    if (block->CanMoveDown()) {
        block->MoveDown();
        return true;
    }
    // The block is released before it docks. From here on isStopControl() is true, so no further
    // move can reach a block that is turning into settled cells; the local pointer is what still
    // addresses it.
    currentBlock.reset();
    block->DockImmediately();
    return false;
}

bool BoardController::Docking() {
    if (isStopControl()) return false;
    BlockBaseClass* block = currentBlock.get();
    currentBlock.reset();
    block->Docking();
    return true;
}

// --- the one place where an operation reaches the board ---

bool BoardController::Apply(const BoardOperation& operation) {
    using Kind = BoardOperation::Kind;
    // Tells the listener below whether the operation had an effect. It is passed on for refused
    // operations as well.
    bool acted = false;
    switch (operation.kind) {
        case Kind::MoveLeft:
            acted = MoveLeft();
            break;
        case Kind::MoveRight:
            acted = MoveRight();
            break;
        case Kind::MoveDown:
            acted = MoveDown();
            break;
        case Kind::Docking:
            acted = Docking();
            break;
        case Kind::RotateLeft:
            acted = RotateLeft();
            break;
        case Kind::RotateRight:
            acted = RotateRight();
            break;
        case Kind::AutoMoveDown:
            // Asked before the fall, because a resting block is released by it and isStopControl()
            // would then be true. Unlike MoveDown, a fall that ends in docking counts as acted.
            acted = !isStopControl();
            RemoteAutoMoveDown();
            break;
        case Kind::Hold:
            acted = side && side->ApplySwapHoldItem(operation.argument);
            break;
        case Kind::RemoteHold:
            acted = side && side->RemoteSwapHoldItem(operation.argument);
            break;
        case Kind::AddLine:
            acted = operation.argument > 0;
            AddLine(operation.argument);
            break;
        case Kind::Think:
            // Changes nothing on the board; it only passes through to the listener.
            acted = true;
            break;
        case Kind::Pause:
            // Compared before the assignment: pausing a board that is already paused reports
            // false. Any argument other than 0 means pause.
            acted = isPause != (operation.argument != 0);
            isPause = operation.argument != 0;
            break;
        case Kind::Attack:
            // Reports that the attack number is a known one, not that something was there to
            // destroy.
            acted = operation.argument == item_numbers::holdAttack ||
                    operation.argument == item_numbers::marksAttack;
            if (operation.argument == item_numbers::marksAttack) {
                DestroyBoardSpecialElementLabel();
            } else if (operation.argument == item_numbers::holdAttack) {
                DestroyHoldItem();
            }
            break;
    }
    // Called after the change, so the listener sees the board as the operation left it, along with
    // the frame it happened in.
    if (onOperation) onOperation(operation, engine().frame(), acted);
    return acted;
}

// --- remote control ---

void BoardController::RemoteAutoMoveDown() {
    // The same step as MoveDown, but isManualDown stays untouched: an automatic fall must not
    // cancel the next one.
    if (isStopControl()) return;
    BlockBaseClass* block = currentBlock.get();
    if (block->CanMoveDown()) {
        block->MoveDown();
        return;
    }
    currentBlock.reset();
    block->DockImmediately();
}

void BoardController::RemoteRotateLeft() {
    RotateLeft();
}

void BoardController::RemoteRotateRight() {
    RotateRight();
}

void BoardController::RemoteMoveLeft() {
    MoveLeft();
}

void BoardController::RemoteMoveRight() {
    MoveRight();
}

void BoardController::RemoteMoveDown() {
    MoveDown();
}

void BoardController::RemoteDocking() {
    Docking();
}

// --- cells ---

void BoardController::AddElementData(int data, int x, int y) {
    BoardGrid::SetCell(boardElement, x, y, data != 0);
}

// Sets the table entry and the picture only; the row word is the caller's task. The old entry is
// replaced whole, its item included, and a null image leaves the cell empty.
void BoardController::AddElementImage(engine::Node* image, int x, int y) {
    if (!InBoard(x, y)) return;
    BlockInfo::Element& cell = elements_[std::size_t(x - 1)][std::size_t(y)];
    cell = BlockInfo::Element{};
    cell.image = image;
    if (image) {
        image->SetParent(lines_[std::size_t(y)].get(), false);
        image->localPosition = {float(x), 0, 0};
    }
}

// Keeps picture and row word together; use it where a cell is to become solid for the rules as
// well.
void BoardController::AddElementToBoard(engine::Node* image, int x, int y) {
    AddElementImage(image, x, y);
    AddElementData(1, x, y);
}

void BoardController::AddBlockToBoard(BlockInfo& block, int count) {
    // A count larger than the block's element array is cut down to its size.
    count = std::min<int>(count, int(block.elements.size()));
    for (int i = 0; i < count; ++i) {
        const int x = block.GetElementBoardLocationX(i);
        const int y = block.GetElementBoardLocationY(i);
        // Cells above the top row have no place in the table and are left out, while the rest of
        // the block still docks.
        if (y > boardSizeY - 1) continue;
        BlockInfo::Element& element = block.elements[std::size_t(i)];
        AddElementImage(element.image.get(), x, y);
        AddElementData(1, x, y);
        // A negative number means no item. This has to follow AddElementImage, which resets the
        // entry and would wipe the item again.
        if (element.itemNumber >= 0) {
            SetElementItem(x, y, element.itemNumber, element.itemLabel.get());
        }
    }
}

void BoardController::SetElementItem(int x, int y, int itemNumber, engine::Node* label) {
    if (!InBoard(x, y)) return;
    BlockInfo::Element& cell = elements_[std::size_t(x - 1)][std::size_t(y)];
    cell.itemNumber = itemNumber;
    cell.itemLabel = label;
}

// Removes a single cell and its row bit. A cell without a picture is left as it is, row bit
// included. An item in the cell is lost without taking effect, unlike in a cleared row.
void BoardController::DestoryElement(int x, int y) {
    if (!InBoard(x, y)) return;
    BlockInfo::Element& cell = elements_[std::size_t(x - 1)][std::size_t(y)];
    engine::Node* image = cell.image.get();
    if (!image) return;
    engine().Destroy(*image);
    cell = BlockInfo::Element{};
    AddElementData(0, x, y);
}

void BoardController::CreateElement(int x, int y) {
    if (!InBoard(x, y)) return;
    AddElementToBoard(&CreateElementImage(nullptr, deadTexture), x, y);
}

engine::Node& BoardController::CreateElementImage(engine::Node* parent, int texture) {
    const std::string& name = BlockTexture[std::size_t(std::clamp(texture, 0, deadTexture))];
    if (elementTemplate) return elementTemplate(engine(), parent, name);
    return MakeSpriteNode(engine(), parent, "Element", name);
}

engine::Node& BoardController::CreateProjectedImage(engine::Node* parent, int texture) {
    const std::string& name = BlockTexture[std::size_t(std::clamp(texture, 0, deadTexture))];
    if (projectedTemplate) return projectedTemplate(engine(), parent, name);
    engine::Node& node = MakeSpriteNode(engine(), parent, "Projected", name);
    node.sprite->color.a = 0.35f;  // a faint copy, so the falling block stays the focus
    return node;
}

// The picture number is clamped but the node's name is not: a number past the end shows the last
// picture and still carries its own number in the name.
engine::Node& BoardController::CreateSpecialItemLabel(int number, engine::Node* parent) {
    const std::string& texture =
        SpecialTexture[std::size_t(std::clamp(number, 0, numberOfSpecialTexture - 1))];
    engine::Node& label = specialLabelTemplate ? specialLabelTemplate(engine(), parent, texture)
                                               : MakeSpriteNode(engine(), parent, "Item", texture);
    label.SetName("Item-" + std::to_string(number));
    return label;
}

// --- block flow ---

void BoardController::CreateBlock() {
    // Without item block templates in the scene the item is dropped and play goes on.
    const bool itemBlock = specialBlockIndex >= item_numbers::fillingGun &&
                           specialBlockIndex <= item_numbers::lastItemBlock;
    // An item block takes the turn of an ordinary one: the side area is not asked, so its next
    // block stays there for the following turn.
    if (itemBlock && specialBlockTemplate) {
        CreateSpecialBlock(specialBlockIndex);
        return;
    }
    if (itemBlock) specialBlockIndex = item_numbers::none;
    // The other items are attacks. They are handed to the game state and cleared, and an ordinary
    // block follows in the same call.
    if (specialBlockIndex != item_numbers::none) {
        if (state) state->SendAttack(specialBlockIndex, this);
        specialBlockIndex = item_numbers::none;
    }
    if (!side) return;
    BlockBaseClass* block = side->GetNextItem();
    if (!block) return;
    currentBlock = block;
    // The board comes before the placing, since a block without one tests its moves against empty
    // rows.
    block->SetBoard(this);
    block->InitialPosition();
}

void BoardController::CreateSpecialBlock(int type) {
    // Cleared first, so one item gives one block and the next turn is an ordinary one again.
    specialBlockIndex = -1;
    if (!specialBlockTemplate) return;
    BlockBaseClass* block = specialBlockTemplate(*this, type);
    if (!block) return;
    block->SetBoard(this);
    currentBlock = block;
    block->InitialPosition();
}

void BoardController::LoadNextBlock() {
    if (!isGameOver) CreateBlock();
}

void BoardController::Swap(BlockBaseClass* swaped) {
    // The incoming block starts at the top; skipping one automatic fall gives the player a full
    // step of time with it.
    isManualDown = true;
    BlockBaseClass* block = swaped;
    if (block) {
        PlaySound(board_sounds::hold);
    } else if (side) {
        // With nothing to swap in, the next block of the previews comes instead, without the hold
        // sound.
        block = side->GetNextItem();
    }
    currentBlock = block;
    if (!block) return;
    block->SetBoard(this);
    block->SetParent(&node());
    block->InitialPosition();
}

void BoardController::BlockDockingCompleted() {
    if (onDocked) onDocked();
    PlaySound(board_sounds::dock);
    DockingCompletedProcess();
}

engine::Routine BoardController::DockingCompletedProcess() {
    co_await engine::EndOfFrame();
    // A block can dock during the frames in which a garbage row rises. Checking rows then would
    // mix with the shift, so the check waits until the row is in.
    while (boardIsMoving)
        co_await engine::EndOfFrame();
    co_await CheckBoardRule();
    // In a network match the number of the next block may not have arrived yet. A finished board
    // stops waiting, and LoadNextBlock then does nothing.
    while (!isGameOver && WaitsForBlockSequence(0))
        co_await engine::EndOfFrame();
    LoadNextBlock();
}

// The same waiting and checking as after a docking, but no next block is brought.
engine::Routine BoardController::CheckBoardRuleProcess() {
    co_await engine::EndOfFrame();
    while (boardIsMoving)
        co_await engine::EndOfFrame();
    co_await CheckBoardRule();
}

engine::Routine BoardController::CheckBoardRule() {
    int lines = 0;
    int scoreHeight = 0;
    // Goes from top to bottom, so scoreHeight ends as the lowest cleared row: with rows 4 and 2
    // full, lines is 2 and the score appears at row 2.
    for (int row = boardSizeY - 1; row >= 0; --row) {
        if (!BoardGrid::IsFull(boardElement, row)) continue;
        ++lines;
        scoreHeight = row;
        // Not awaited: the row word is emptied at once while the pictures go 0.2 seconds later, so
        // several rows vanish in an overlapping wave, 0.1 seconds apart.
        DestoryLine(row);
        PlaySound(board_sounds::rowClear);
        co_await engine::Seconds(0.1);
    }
    // Together with the 0.1 seconds after the last row this makes 0.25, longer than the 0.2 that
    // DestoryLine needs. Its cells and items are therefore dealt with before rows move and before
    // the next block is chosen. Shortening either wait breaks that.
    co_await engine::Seconds(0.15);

    if (lines == 0) {
        bonus = 1;
        if (sideScore) sideScore->score += 1;
    } else {
        // One row reads entry 0, four rows entry 3; more than four pay the same as four.
        int score = markStep[std::size_t(std::min(lines, 4) - 1)];
        std::string text = std::to_string(score);
        // The bonus counts clearing docks in a row: the first pays the plain score, the second
        // shows " x 2" and pays double. A dock that clears nothing sets it back to 1.
        if (bonus >= 2) {
            text += " x " + std::to_string(bonus);
            score *= bonus;
        }
        if (flyingScore) flyingScore->Show(text, float(scoreHeight));
        if (sideScore) {
            sideScore->score += score;
            sideScore->SetLineNumber(sideScore->lineNumber() + lines);
            if (state) state->updateLineNumber(sideScore->lineNumber());
        }
        if (state) state->AddLine(lines, this);
        bonus += 1;
    }

    // Close the gaps: every empty row under a non-empty one takes the nearest row above it.
    // A check that cleared nothing leaves rows emptied by items for the next clearing one. The
    // cells and line nodes follow their row words.
    int longestSlide = 0;
    // The moves must be applied in the order given, since one may fill a row that an earlier one
    // has just left: with row 1 empty, row 2 goes to 1 and then row 3 to 2.
    for (const BoardGrid::RowMove& move : BoardGrid::CloseGaps(boardElement, lines)) {
        const auto upper = std::size_t(move.from);
        const auto lower = std::size_t(move.to);
        const int distance = move.from - move.to;
        for (auto& column : elements_) {
            column[lower] = column[upper];
            column[upper] = BlockInfo::Element{};
        }
        // Swapped, not copied, so each row keeps one line node; the emptied one goes up to the row
        // that was left.
        std::swap(lines_[lower], lines_[upper]);
        if (engine::Node* moved = lines_[lower].get()) {
            // Each row of distance takes 0.05 seconds, so a fall of two rows lasts 0.1.
            engine().tweens().MoveTo(*moved, {0, float(move.to), 0}, float(distance) * 0.05f, {},
                                     this);
        }
        if (engine::Node* emptied = lines_[upper].get()) {
            // A slide still running on this node would pull it away from the place set next.
            engine().tweens().StopAll(*emptied);
            emptied->localPosition = {0, float(move.from), 0};
        }
        longestSlide = std::max(longestSlide, distance);
    }
    // Waits for the longest slide and a little more: four rows give 0.2 + 0.05 seconds. The next
    // block comes only when the picture agrees with the row words.
    if (longestSlide > 0) co_await engine::Seconds(double(longestSlide) * 0.05 + 0.05);

    // Tested after the gaps are closed, so rows cleared by this block can still save the board.
    if (CheckGameOver()) {
        co_await engine::EndOfFrame();
        if (state) state->Gameover(this);
        co_await engine::Seconds(0.1);
    }
}

engine::Routine BoardController::DestoryLine(int row) {
    const auto r = std::size_t(row);
    // Emptied before the wait, so the row check does not count this row again and the rules see it
    // as free while its pictures are still shown.
    BoardGrid::ClearRow(boardElement, row);
    if (lineDestroyEffect) lineDestroyEffect(*this, 0, row);
    co_await engine::Seconds(0.2);
    // The row may have moved meanwhile only if the gaps were closed early, which the row
    // check's waits rule out; the line node still is the one of this row.
    for (auto& column : elements_) {
        BlockInfo::Element& cell = column[r];
        // One item is kept for the next CreateBlock. If a row holds several, the one in the
        // highest column wins, as it is read last.
        if (cell.itemNumber >= 0) specialBlockIndex = cell.itemNumber;
        cell = BlockInfo::Element{};
    }
    // Only the pictures under the line node are destroyed; the node itself is used again for
    // another row.
    if (engine::Node* line = lines_[r].get()) {
        for (std::size_t i = 0; i < line->childCount(); ++i)
            engine().Destroy(*line->child(i));
    }
}

bool BoardController::CheckGameOver() {
    if (!BoardGrid::IsToppedOut(boardElement)) return false;
    // The flag makes the closing animation start once, though later checks of a topped-out board
    // still return true.
    if (!isGameOver) {
        isGameOver = true;
        GameOverProcess();
    }
    return true;
}

engine::Routine BoardController::GameOverProcess() {
    if (engine::Node* projected = projectedImage_.get()) {
        for (std::size_t i = 0; i < projected->childCount(); ++i) {
            engine().Destroy(*projected->child(i));
        }
    }
    const std::string& dead = BlockTexture[deadTexture];
    for (int row = 0; row < boardSizeY; ++row) {
        // Empty rows cost no time, so the greying lasts 0.1 seconds for each filled row: twelve of
        // them take 1.2. The row words stay as they were.
        if (boardElement[std::size_t(row)] == emptyLine) continue;
        for (auto& column : elements_) {
            engine::Node* image = column[std::size_t(row)].image.get();
            if (image && image->sprite) image->sprite->texture = dead;
        }
        co_await engine::Seconds(0.1);
    }
    if (BlockBaseClass* block = currentBlock.get()) block->Disable();
}

// --- attacks received ---

void BoardController::DestroyHoldItem() {
    if (side && side->DestroyHoldItem()) PlaySound(board_sounds::holdLost);
}

// Takes the items off the settled cells and leaves the cells solid, with pictures and row words
// unchanged. A later clearing of those rows then yields no item.
void BoardController::DestroyBoardSpecialElementLabel() {
    bool removed = false;
    for (int row = 0; row < boardSizeY; ++row) {
        for (int x = 1; x <= boardSizeX; ++x) {
            BlockInfo::Element& cell = elements_[std::size_t(x - 1)][std::size_t(row)];
            if (cell.itemNumber < 0) continue;
            if (removeSpecialEffect) removeSpecialEffect(*this, x, row);
            // A picture with a mark component removes the mark itself; otherwise the separate
            // label node is destroyed.
            if (SpecialElement* mark = SpecialElement::Of(cell.image.get())) {
                mark->Remove();
            } else if (engine::Node* label = cell.itemLabel.get()) {
                engine().Destroy(*label);
            }
            cell.itemNumber = -1;
            cell.itemLabel.reset();
            removed = true;
        }
    }
    // One sound for the whole sweep, and none if no cell carried an item.
    if (removed) PlaySound(board_sounds::marksLost);
}

void BoardController::AddLine(int numberOfLine) {
    if (numberOfLine <= 0) return;
    // A running push takes the new rows too.
    if (remainLine == 0) {
        // A count above zero also marks that a push is running, so at most one routine works on
        // it. With 3 rows pending, 2 more make 5 for the same routine.
        remainLine = numberOfLine;
        AddingLineProcess();
    } else {
        remainLine += numberOfLine;
    }
}

// Takes the next pattern from the match, so callers first make sure with HasGarbagePattern() that
// there is one.
int BoardController::GenerateRandomLine() {
    return BoardGrid::WithWalls(match->NextGarbagePattern());
}

std::array<engine::Ref<engine::Node>, BoardController::boardSizeX>
BoardController::CreateLineElements(int data) {
    std::array<engine::Ref<engine::Node>, boardSizeX> cells;
    for (int x = 1; x <= boardSizeX; ++x) {
        // Bit x stands for column x: with bits 1 and 3 set, cells are made in columns 1 and 3. The
        // wall bits lie outside this range and give no picture.
        if ((static_cast<unsigned>(data) & (1u << unsigned(x))) == 0) continue;
        const int picture = engine().random().Range(0, deadTexture);
        engine::Node& cell = CreateElementImage(addImage_.get(), picture);
        // One row below the floor, under the board image, so the new cells rise with the stack
        // until ShiftUp takes them over.
        cell.localPosition = {float(x), -1, 0};
        cells[std::size_t(x - 1)] = cell;
    }
    return cells;
}

// 0 asks for the very next block; with sequenceIndex at 7, an ahead of 2 asks for block 9. A board
// without a side area does not wait.
bool BoardController::WaitsForBlockSequence(int ahead) const {
    return side && !match->HasBlock(side->sequenceIndex + ahead);
}

void BoardController::ShiftUp(int data,
                              const std::array<engine::Ref<engine::Node>, boardSizeX>& cells) {
    constexpr auto top = std::size_t(boardSizeY - 1);
    // What stands in the top row is pushed out of the board, so its pictures are destroyed before
    // the entries are overwritten.
    for (auto& column : elements_) {
        if (engine::Node* image = column[top].image.get()) engine().Destroy(*image);
        column[top] = BlockInfo::Element{};
    }
    BoardGrid::ShiftUp(boardElement, data);
    engine::Ref<engine::Node> freed = lines_[top];
    // Runs downwards from the top so that each row is copied before it is overwritten. The old top
    // line node has no row left and becomes the new row 0.
    for (std::size_t row = top; row >= 1; --row) {
        for (auto& column : elements_)
            column[row] = column[row - 1];
        lines_[row] = lines_[row - 1];
        if (engine::Node* line = lines_[row].get()) line->localPosition = {0, float(row), 0};
    }
    lines_[0] = freed;
    engine::Node* line0 = freed.get();
    if (line0) line0->localPosition = {0, 0, 0};
    for (int x = 1; x <= boardSizeX; ++x) {
        BlockInfo::Element& cell = elements_[std::size_t(x - 1)][0];
        cell = BlockInfo::Element{};
        engine::Node* image = cells[std::size_t(x - 1)].get();
        if (!image) continue;
        cell.image = image;
        // Moves the cell from the add layer, where it stood at height -1, to the line node of row
        // 0; later slides and clears then treat it like other settled cells.
        image->SetParent(line0, false);
        image->localPosition = {float(x), 0, 0};
    }
}

engine::Routine BoardController::AddingLineProcess() {
    isRunningAddLineProcess = true;
    while (true) {
        // Rows go in only under a falling block, so never while a docked block's rows are
        // being checked and closed. An over board keeps its pending rows.
        while (isStopControl() || !match->HasGarbagePattern())
            co_await engine::EndOfFrame();
        BlockBaseClass* block = currentBlock.get();
        if (!block->CanMoveDown()) {
            // A resting block would be pushed into: it docks first, the rows come under the
            // next one.
            currentBlock.reset();
            block->DockImmediately();
            // The docked block's rows are checked meanwhile. Only a new block in play, or game
            // over, ends this wait.
            while (isStopControl() || !match->HasGarbagePattern()) {
                if (isGameOver) {
                    isRunningAddLineProcess = false;
                    co_return;
                }
                co_await engine::EndOfFrame();
            }
        }

        // Holds back the row check of a block that docks during the two frames of the rise.
        boardIsMoving = true;
        const int data = GenerateRandomLine();
        const auto cells = CreateLineElements(data);
        // Both steps are measured from this position, so the board image returns exactly to it and
        // does not drift over many rows.
        const engine::Vec3 rest = boardImage_ ? boardImage_->localPosition : engine::Vec3{};
        // The stack rises in thirds of a row, then the data shifts and the picture snaps back.
        if (engine::Node* image = boardImage_.get())
            image->localPosition = rest + engine::Vec3{0, 1.0f / 3.0f, 0};
        co_await engine::EndOfFrame();
        if (engine::Node* image = boardImage_.get())
            image->localPosition = rest + engine::Vec3{0, 2.0f / 3.0f, 0};
        co_await engine::EndOfFrame();
        // The data gains a whole row while the image drops back by two thirds, both in the same
        // frame; what is seen is the last third of the rise.
        ShiftUp(data, cells);
        garbageRowsTaken += 1;
        if (engine::Node* image = boardImage_.get()) image->localPosition = rest;
        // The falling block keeps its row: the stack has come one row closer to it.
        if (BlockBaseClass* falling = currentBlock.get()) falling->RelocateProjectedItem();

        if (CheckGameOver()) {
            // The rows still pending are dropped; the stopped board stays as it is.
            co_await engine::EndOfFrame();
            if (state) state->Gameover(this);
            co_await engine::Seconds(0.2);
            isRunningAddLineProcess = false;
            co_return;
        }
        boardIsMoving = false;
        // A free frame between two rows lets a waiting row check or the player's moves come in.
        co_await engine::EndOfFrame();
        // Counted down only after that frame: rows added during it find the count above zero and
        // join this routine.
        remainLine -= 1;
        if (remainLine <= 0) {
            remainLine = 0;
            isRunningAddLineProcess = false;
            co_return;
        }
    }
}

// --- messages ---

void BoardController::ShowLossConnectionMessage() {
    engine::Node* label = lossMessage.get();
    if (!label) return;
    if (!label->text) label->text = engine::Text{};
    label->text->text = engine().localization().Get("k_connectionLost");
    label->SetActive(true);
}

// --- the game loop ---

engine::Routine BoardController::GameLoop() {
    co_await engine::Seconds(0.2);
    GameMessages* message = state ? state->messageLabel : nullptr;
    // A game of this device counts down; a network match waits for every player and for the
    // shared blocks of the previews instead.
    const bool countdown = match->countsDown();
    if (!countdown) {
        while (!match->allPlayersReady())
            co_await engine::EndOfFrame();
        co_await engine::Seconds(0.2);
        // Waits for the furthest preview, so the side area can show its full set when it is filled
        // below.
        while (WaitsForBlockSequence(BoardSideArea::previewCount - 1))
            co_await engine::EndOfFrame();
    } else {
        if (message) message->ShowMessage("k_ready");
        co_await engine::Seconds(0.2);
    }
    if (side) side->Initial();
    co_await engine::Seconds(0.5);
    if (countdown && message) message->PopMessage("k_go");
    co_await engine::Seconds(0.1);
    // Asked again after the side area was filled, this time only for the block that is about to
    // fall.
    while (WaitsForBlockSequence(0))
        co_await engine::EndOfFrame();
    CreateBlock();
    co_await engine::EndOfFrame();

    // The other device's board falls by its calls.
    if (!match->fallsByItsClock()) co_return;
    // Without a state, or at level 0, nothing falls by time and the board moves by operations
    // alone.
    if (!state || state->level() == 0) co_return;

    while (true) {
        if (isGameOver) co_return;
        // Looked at once a frame while stopped. isManualDown is kept meanwhile, so a swap or step
        // made before still skips the first fall afterwards.
        if (isStopControl()) {
            co_await engine::EndOfFrame();
            continue;
        }
        if (isManualDown) {
            isManualDown = false;
        } else {
            // The fall is asked of the match and not done on the block here, so the match decides
            // how it reaches the board.
            match->Fall();
        }
        // Read anew on each pass, so a changed drop time applies from the next wait on.
        const double wait = double(state->gameDropTime()) * double(speedStep);
        co_await engine::Seconds(wait);
    }
}

void BoardController::PlaySound(int index) {
    if (sound) sound->PlaySound(index);
}
