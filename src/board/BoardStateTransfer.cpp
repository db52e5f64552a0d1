/*
 * Copies a board into plain values and rebuilds a board from them. Settled cells travel as a flat
 * list without coordinates, so the row bits say where each one belongs, and both directions must
 * walk rows and columns in the same order. Rebuilding first removes the falling block and the old
 * stack, then lays the new cells, hands the side area its blocks, and only then makes and places
 * the falling block. Counters follow, and the game-over check comes last, when the rest of the
 * state is in place.
 */
#include "board/BoardStateTransfer.h"

#include <bit>

#include "board/BlockBaseClass.h"
#include "board/BlockType.h"
#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "board/BoardSideScore.h"
#include "board/GameStateManager.h"
#include "board/SpecialElement.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

// A normal block's type and marked cell (its cells are kept in its rotation-0 order).
BoardState::Block BlockOf(const BlockBaseClass& block) {
    // A mark of -1 means no mark, and markCell then has no meaning. Only the first marked cell is
    // taken.
    BoardState::Block shown{block.type(), -1, 0};
    if (const auto* normal = dynamic_cast<const BlockType*>(&block)) {
        const auto& elements = normal->current.elements;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (elements[i].itemNumber < 0) continue;
            shown.mark = elements[i].itemNumber;
            shown.markCell = int(i);
            break;
        }
    }
    return shown;
}

BoardSideArea::Shown ShownOf(const BoardState::Block& block) {
    return {block.type, block.mark, block.markCell};
}

// The picture a settled cell shows, by its texture's name.
int PictureOf(const BoardController& board, int x, int y) {
    // A cell without an image or sprite, or with a texture not in the table, counts as
    // deadTexture, so the index returned can always be looked up again.
    const engine::Node* image = board.element(x, y).image.get();
    if (image && image->sprite) {
        for (int i = 0; i < BoardController::numberOfBlockTexture; ++i)
            if (board.BlockTexture[std::size_t(i)] == image->sprite->texture) return i;
    }
    return BoardController::deadTexture;
}

}  // namespace

BoardState BoardStateTransfer::Take(const BoardController& board) {
    BoardState state;
    state.rows = board.boardElement;
    for (int y = 0; y < BoardController::boardSizeY; ++y) {
        for (int x = 1; x <= BoardController::boardSizeX; ++x) {
            // Bit x of a row stands for column x: column 3 is tested with mask 8. With bits 2 and
            // 5 set in row 0 and bit 1 in row 1, the list holds (2,0), (5,0), (1,1) in that order.
            if (!(std::uint32_t(board.GetBoardData(y)) & (1u << unsigned(x)))) continue;
            state.cells.push_back({PictureOf(board, x, y), board.element(x, y).itemNumber});
        }
    }
    if (const BlockBaseClass* block = board.activeBlock()) {
        state.falling = BoardState::Falling{};
        BoardState::Falling& falling = *state.falling;
        if (block->isSpecial()) {
            falling.item = block->type();
        } else {
            falling.block = BlockOf(*block);
        }
        falling.locationOffset = block->locationOffset();
        // currentX includes the offset, so it is taken off here and StandAt gets the two apart:
        // currentX 5 with offset 1 is stored as 4 and 1.
        falling.locationX = block->currentX() - falling.locationOffset;
        falling.locationY = block->currentY();
        falling.rotation = block->currentR();
        falling.indexID = block->indexID();
        falling.canSwap = block->canSwap();
    }
    if (const BoardSideArea* side = board.side) {
        for (const auto& next : side->nextBlockInfo)
            if (const BlockBaseClass* block = next.get()) state.next.push_back(BlockOf(*block));
        // Hold slots keep their index, so an empty slot stays empty in its place, while empty
        // preview entries above are skipped and the list closes up.
        for (std::size_t i = 0; i < side->holdBlockInfo.size(); ++i)
            if (const BlockBaseClass* held = side->holdBlockInfo[i].get())
                state.hold[i] = BlockOf(*held);
        state.currentBlockIndexID = side->currentBlockIndexID;
        state.sequenceIndex = side->sequenceIndex;
    }
    if (const BoardSideScore* counters = board.sideScore) {
        state.score = counters->score;
        state.lines = counters->lineNumber();
    }
    state.remainLine = board.remainLine;
    state.specialBlockIndex = board.specialBlockIndex;
    state.bonus = board.bonus;
    state.garbageRowsTaken = board.garbageRowsTaken;
    // Give never assigns this flag to the board; it only uses it to decide whether to run the
    // board's own game-over check.
    state.isGameOver = board.isGameOver;
    return state;
}

void BoardStateTransfer::Give(BoardController& board, const BoardState& state) {
    engine::Engine& engine = board.engine();
    // The stack: every cell anew, with its picture and mark.
    if (BlockBaseClass* block = board.activeBlock()) {
        // The pointer was fetched before this reset, so the block can still be removed once the
        // board has let go of it.
        board.currentBlock.reset();
        block->RemoveGameobject();
    }
    for (int y = 0; y < BoardController::boardSizeY; ++y)
        for (int x = 1; x <= BoardController::boardSizeX; ++x)
            board.DestoryElement(x, y);
    board.boardElement = BoardGrid::EmptyRows();
    std::size_t next = 0;
    for (int y = 0; y < BoardController::boardSizeY; ++y) {
        for (int x = 1; x <= BoardController::boardSizeX; ++x) {
            if (!(std::uint32_t(state.rows[std::size_t(y)]) & (1u << unsigned(x)))) continue;
            // The break leaves only this row; once the list is used up, each later row stops at
            // its first set bit.
            if (next >= state.cells.size()) break;
            const BoardState::Cell& cell = state.cells[next++];
            engine::Node& image = board.CreateElementImage(nullptr, cell.picture);
            board.AddElementToBoard(&image, x, y);
            if (cell.mark < 0) continue;
            engine::Node& label = board.CreateSpecialItemLabel(cell.mark, &image);
            label.localPosition = {0, 0.02f, -0.51f};
            // The mark is recorded twice, on the image node and in the board's grid. Take reads
            // the grid's number, so the two must agree.
            SpecialElement::Attach(image, cell.mark, &label);
            board.SetElementItem(x, y, cell.mark, &label);
        }
    }
    // Assigned whole after the cells are laid, so the rows end exactly as given, bits outside the
    // playable columns included.
    board.boardElement = state.rows;

    if (BoardSideArea* side = board.side) {
        std::vector<BoardSideArea::Shown> preview;
        for (const BoardState::Block& block : state.next)
            preview.push_back(ShownOf(block));
        std::array<std::optional<BoardSideArea::Shown>, BoardSideArea::holdSlotCount> hold{};
        for (std::size_t i = 0; i < hold.size(); ++i)
            if (state.hold[i]) hold[i] = ShownOf(*state.hold[i]);
        side->TakeBlocks(preview, hold, state.currentBlockIndexID, state.sequenceIndex);
    }

    if (const std::optional<BoardState::Falling>& falling = state.falling) {
        if (falling->item >= 0) {
            board.CreateSpecialBlock(falling->item);
        } else {
            BlockType& block = BlockType::Create(engine, &board.node());
            block.SetBoard(&board);
            block.CreateBlock(falling->block.type, 0);
            // The mark goes on by cell index before StandAt applies the rotation.
            if (falling->block.mark >= 0)
                block.SetBonus(falling->block.mark, falling->block.markCell);
            block.SetCanSwap(falling->canSwap);
            board.currentBlock = &block;
            block.InitialPosition();
        }
        if (BlockBaseClass* block = board.activeBlock()) {
            // Both kinds of block meet here: the given index and place replace whatever their
            // creation set.
            block->SetIndexID(falling->indexID);
            block->StandAt(falling->locationX, falling->locationY, falling->locationOffset,
                           falling->rotation);
        }
    }

    if (BoardSideScore* counters = board.sideScore) {
        // delayScore is left alone, so the shown score still has to catch up with the new one,
        // while the line count is shown at once.
        counters->score = state.score;
        counters->SetLineNumber(state.lines);
    }
    board.remainLine = state.remainLine;
    board.specialBlockIndex = state.specialBlockIndex;
    board.bonus = state.bonus;
    board.garbageRowsTaken = state.garbageRowsTaken;
    // A copy that had not topped out where the server's had ends as the server's did.
    if (state.isGameOver && !board.isGameOver && board.CheckGameOver() && board.state)
        board.state->Gameover(&board);
}
