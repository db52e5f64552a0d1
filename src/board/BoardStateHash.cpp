/*
 * Writes a board's state into three byte lists and hashes each one separately, so a mismatch tells
 * whether rows, blocks or counters differ. The order and width of the writes are the format:
 * changing either changes the hashes, and they no longer match those taken before.
 */
#include "board/BoardStateHash.h"

#include "board/BlockBaseClass.h"
#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "board/BoardSideScore.h"
#include "board/GameStateManager.h"

namespace {

class Bytes {
public:
    void Int(std::int32_t value) {
        // The lowest byte goes first whatever the machine's own byte order: 258 becomes 2, 1, 0,
        // 0, and -1 becomes four bytes of 255.
        const auto v = std::uint32_t(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(std::uint8_t(v >> shift));
    }
    void Flag(bool value) { bytes.push_back(value ? 1 : 0); }
    // A block: its type, place and turn, whether it is an item block; or -1 for none.
    void Block(const BlockBaseClass* block, bool withPlace) {
        // No block takes 4 bytes, a block without its place 5, and one with it 17.
        if (!block) {
            Int(-1);
            return;
        }
        Int(block->type());
        Flag(block->isSpecial());
        if (!withPlace) return;
        Int(block->currentX());
        Int(block->currentY());
        Int(block->currentR());
    }

    std::vector<std::uint8_t> bytes;
};

}  // namespace

std::uint32_t BoardStateHash::Hash(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t hash = 2166136261u;
    for (std::uint8_t b : bytes) {
        hash ^= b;
        // Unsigned multiplication wraps modulo 2^32, which the hash relies on; an empty list gives
        // the starting value.
        hash *= 16777619u;
    }
    return hash;
}

std::vector<std::uint8_t> BoardStateHash::RowsBytes(const BoardController& board) {
    Bytes out;
    for (int row = 0; row < BoardController::boardSizeY; ++row)
        out.Int(board.GetBoardData(row));
    return out.bytes;
}

std::vector<std::uint8_t> BoardStateHash::BlocksBytes(const BoardController& board) {
    Bytes out;
    out.Block(board.activeBlock(), true);
    const BoardSideArea* side = board.side;
    // The preview list varies in length, so its count is written first; the hold slots are fixed
    // in number and need none.
    out.Int(side ? int(side->nextBlockInfo.size()) : 0);
    if (side) {
        for (const auto& next : side->nextBlockInfo)
            out.Block(next.get(), false);
        for (const auto& held : side->holdBlockInfo)
            out.Block(held.get(), false);
        out.Int(side->currentBlockIndexID);
        out.Int(side->sequenceIndex);
    }
    return out.bytes;
}

std::vector<std::uint8_t> BoardStateHash::CountersBytes(const BoardController& board,
                                                        bool withLevel) {
    Bytes out;
    // The true score is taken, not delayScore, which depends on how many updates have run. Missing
    // objects are written as 0 to keep the layout.
    out.Int(board.sideScore ? board.sideScore->score : 0);
    out.Int(board.sideScore ? board.sideScore->lineNumber() : 0);
    // Leaving the level out shortens the list from 25 to 21 bytes, so counter hashes from Of and
    // OfBoardAlone can't be compared with each other.
    if (withLevel) out.Int(board.state ? board.state->level() : 0);
    out.Int(board.remainLine);
    out.Int(board.specialBlockIndex);
    out.Int(board.bonus);
    out.Flag(board.isGameOver);
    return out.bytes;
}

replay::BoardHashes BoardStateHash::Of(const BoardController& board) {
    return {Hash(RowsBytes(board)), Hash(BlocksBytes(board)), Hash(CountersBytes(board))};
}

replay::BoardHashes BoardStateHash::OfBoardAlone(const BoardController& board) {
    return {Hash(RowsBytes(board)), Hash(BlocksBytes(board)), Hash(CountersBytes(board, false))};
}
