/*
 * Turns a board state into a flat run of 32-bit words and rebuilds it from one. The words carry no
 * field names or tags, so Words and FromWords must handle the same fields in the same order, and a
 * change to one needs its match in the other. Parts that vary in length are steered by words that
 * come earlier: the rows fix how many cells follow, flags announce optional parts, and a count
 * precedes the next blocks. FromWords fills a local state and hands it over only after the last
 * check.
 */
#include "rules/BoardState.h"

#include <bit>

#include "rules/BlockShapes.h"
#include "rules/ItemShapes.h"

namespace {

// Unsigned, because std::popcount accepts only unsigned types.
constexpr std::uint32_t kCellBits = 0x7FEu;  // columns 1..10 of a row word

class Writer {
public:
    void Int(int value) { words.push_back(value); }
    void Flag(bool value) { words.push_back(value ? 1 : 0); }
    void Block(const BoardState::Block& block) {
        Int(block.type);
        Int(block.mark);
        Int(block.markCell);
    }
    std::vector<std::int32_t> words;
};

// Reads words in order; every read names the range its value must lie in, and the first word
// out of it (or past the end) fails the whole state.
class Reader {
public:
    explicit Reader(std::span<const std::int32_t> words) : words_(words) {}
    bool Int(int& value, int low, int high) {
        // The end test comes before the indexing. A refused word leaves `value` and the position
        // as they were, and the failure sticks, so later reads fail too.
        if (failed_ || at_ >= words_.size() || words_[at_] < low || words_[at_] > high) {
            failed_ = true;
            return false;
        }
        value = words_[at_++];
        return true;
    }
    bool Flag(bool& value) {
        int v = 0;
        if (!Int(v, 0, 1)) return false;
        value = v != 0;
        return true;
    }
    // Takes any 32-bit value, so the caller must check it.
    bool Word(std::int32_t& value) {
        if (failed_ || at_ >= words_.size()) {
            failed_ = true;
            return false;
        }
        value = words_[at_++];
        return true;
    }
    bool Block(BoardState::Block& block) {
        return Int(block.type, 0, BlockShapes::numberOfType - 1) && Mark(block);
    }
    // The mark of a block of the type read before it: none, or one of that block's cells.
    bool Mark(BoardState::Block& block) {
        // The type must already be in range, since it picks the upper limit: a shape of four cells
        // allows markCell 0 to 3. Block's && ensures this.
        return Int(block.mark, -1, 6) &&
               Int(block.markCell, 0, BlockShapes::numberOfElement(block.type) - 1);
    }
    bool done() const { return !failed_ && at_ == words_.size(); }

private:
    std::span<const std::int32_t> words_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

constexpr int kMaxPlace = 40;  // columns and rows a block's grid may stand at, either side

}  // namespace

std::vector<std::int32_t> BoardState::Words() const {
    Writer out;
    for (int row : rows)
        out.Int(row);
    // No count is written, so `cells` must hold exactly one entry per set cell bit in `rows`, or
    // the reader would take every later word for the wrong field.
    for (const Cell& cell : cells) {
        out.Int(cell.picture);
        out.Int(cell.mark);
    }
    out.Flag(falling.has_value());
    if (falling) {
        out.Int(falling->item);
        // An item block has no shape words; the reader decides the same way from the item word
        // just before.
        if (falling->item < 0) out.Block(falling->block);
        out.Int(falling->locationX);
        out.Int(falling->locationY);
        out.Int(falling->locationOffset);
        out.Int(falling->rotation);
        out.Int(falling->indexID);
        out.Flag(falling->canSwap);
    }
    out.Int(int(next.size()));
    for (const Block& block : next)
        out.Block(block);
    // An empty slot takes one word, a held block four.
    for (const std::optional<Block>& held : hold) {
        out.Flag(held.has_value());
        if (held) out.Block(*held);
    }
    out.Int(currentBlockIndexID);
    out.Int(sequenceIndex);
    out.Int(score);
    out.Int(lines);
    out.Int(remainLine);
    out.Int(specialBlockIndex);
    out.Int(bonus);
    out.Int(garbageRowsTaken);
    out.Flag(isGameOver);
    out.Int(garbageRead);
    // `words` is a member of a local, which a plain return would copy.
    return std::move(out.words);
}

std::optional<BoardState> BoardState::FromWords(std::span<const std::int32_t> words) {
    if (words.size() > maxWords) return std::nullopt;
    Reader in(words);
    BoardState state;
    int settled = 0;
    for (int& row : state.rows) {
        std::int32_t word = 0;
        if (!in.Word(word)) return std::nullopt;
        // The walls and what lies past them are always set; only the ten cells may vary.
        if ((std::uint32_t(word) | kCellBits) != 0xFFFFFFFFu) return std::nullopt;
        row = word;
        // Masking drops the wall bits: -2041 (FFFFF807) has bits 1 and 2 set and adds 2 cells.
        settled += std::popcount(std::uint32_t(word) & kCellBits);
    }
    state.cells.resize(std::size_t(settled));
    for (Cell& cell : state.cells) {
        if (!in.Int(cell.picture, 0, maxPictures - 1) || !in.Int(cell.mark, -1, 6))
            return std::nullopt;
    }
    bool hasFalling = false;
    if (!in.Flag(hasFalling)) return std::nullopt;
    if (hasFalling) {
        state.falling = Falling{};
        Falling& f = *state.falling;
        if (!in.Int(f.item, -1, ItemShapes::bomb)) return std::nullopt;
        if (f.item < 0 && !in.Block(f.block)) return std::nullopt;
        // The kick range -2 to 1 spans the values of BlockState::offsetSequence.
        if (!in.Int(f.locationX, -kMaxPlace, kMaxPlace) ||
            !in.Int(f.locationY, -kMaxPlace, kMaxPlace) || !in.Int(f.locationOffset, -2, 1) ||
            !in.Int(f.rotation, 0, 3) || !in.Int(f.indexID, 0, maxCounter) || !in.Flag(f.canSwap))
            return std::nullopt;
    }
    int count = 0;
    // Checked before the resize, so a bad count never sets the allocation.
    if (!in.Int(count, 0, maxNext)) return std::nullopt;
    state.next.resize(std::size_t(count));
    for (Block& block : state.next) {
        if (!in.Block(block)) return std::nullopt;
    }
    for (std::optional<Block>& held : state.hold) {
        bool present = false;
        if (!in.Flag(present)) return std::nullopt;
        if (!present) continue;
        held = Block{};
        if (!in.Block(*held)) return std::nullopt;
    }
    // The && chain reads strictly left to right, which keeps the fields in written order.
    if (!in.Int(state.currentBlockIndexID, 0, maxCounter) ||
        !in.Int(state.sequenceIndex, 0, maxCounter) || !in.Int(state.score, 0, maxCounter) ||
        !in.Int(state.lines, 0, maxCounter) || !in.Int(state.remainLine, 0, maxCounter) ||
        !in.Int(state.specialBlockIndex, -1, 6) || !in.Int(state.bonus, 1, maxCounter) ||
        !in.Int(state.garbageRowsTaken, 0, maxCounter) || !in.Flag(state.isGameOver) ||
        !in.Int(state.garbageRead, 0, maxCounter))
        return std::nullopt;
    // Surplus words refuse the state even when every field was valid.
    if (!in.done()) return std::nullopt;
    return state;
}
