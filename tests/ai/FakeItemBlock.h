/*
 * Collision and landing are worked out from x, y and the row masks of the item's kind, tested
 * against the words that the board returns for its rows. Make builds the item, but SetBoard has to
 * follow before it moves, falls, fires or lands, because those paths go through board_. Moves and
 * landings finish within the call, while a shot runs on as a routine over later frames, with
 * firing marking that span. Landing also ends the item's life by destroying its node.
 */
#pragma once

// A small item block for the computer player's tests: it moves, falls, fires and lands on the
// board's row words the way an item block does (a filling gun's shot becomes a cell on top of
// its column, a breaking gun's shot removes the top cell), and records what it was told to do.

#include <cstdint>
#include <vector>

#include "board/BlockBaseClass.h"
#include "board/BoardController.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Routine.h"

namespace ai_test {

class FakeItemBlock final : public BlockBaseClass {
public:
    static constexpr int fillingGun = 0;
    static constexpr int breakingGun = 1;
    static constexpr int drill = 2;
    static constexpr int bomb = 3;

    // Entries are the rows of the shape from the bottom up, and bit g lies on board column x + g.
    // So 2 fills column x + 1 alone, while 6 fills columns x + 1 and x + 2.
    static BlockShapes::RowMasks Masks(int kind) {
        switch (kind) {
            case breakingGun:
                return {2, 2, 0, 0};
            case drill:
            case bomb:
                return {6, 6, 0, 0};
            default:
                return {2, 2, 2, 0};
        }
    }

    // The item block template of a board: the fake of that kind under the board node.
    static BlockBaseClass* Make(BoardController& board, int kind) {
        engine::Node& node = board.engine().CreateNode("Item", &board.node());
        FakeItemBlock& item = node.AddComponent<FakeItemBlock>();
        item.kind = kind;
        return &item;
    }

    struct Event {
        std::int64_t frame;
        int x;
    };
    // Kept by the test, so that it outlives the item.
    struct Log {
        std::vector<Event> moves;
        std::vector<Event> shots;
        std::vector<Event> landings;
    };

    int kind = fillingGun;
    int x = 4;
    int y = 21;
    bool firing = false;
    // Optional: while this is null, nothing is recorded.
    Log* log = nullptr;

    void SetBoard(BoardController* board) override { board_ = board; }
    void SetIndexID(int) override {}
    int indexID() const override { return 0; }
    int currentX() const override { return x; }
    int currentY() const override { return y; }
    int currentR() const override { return 0; }
    void SetCanSwap(bool) override {}
    bool canSwap() const override { return false; }
    bool isFire() const override { return firing; }
    int type() const override { return kind; }
    bool isSpecial() const override { return true; }
    void SetParent(engine::Node*) override {}
    BlockShapes::RowMasks map(int) const override { return Masks(kind); }
    void RemoveGameobject() override { engine().Destroy(node()); }
    void Disable() override {}
    void InitialPosition() override {
        x = 4;
        y = 21;
    }
    void CreateBlock(int, int) override {}
    void SetBonus(int, int) override {}
    bool Fire(int) override {
        // Drill and bomb have no shot, and a gun refuses while its last shot is still being
        // settled.
        if (kind == drill || kind == bomb || firing) return false;
        FireProcess();
        return true;
    }
    bool MoveLeft() override { return Move(-1); }
    bool MoveRight() override { return Move(+1); }
    bool CanMoveDown() override { return y > 0 && !Overlaps(x, y - 1); }
    bool MoveDown() override {
        if (!CanMoveDown()) return false;
        --y;
        return true;
    }
    void Docking() override { Land(); }
    void DockImmediately() override { Land(); }
    void RelocateProjectedItem() override {}
    void Swap(engine::Vec3) override {}

private:
    // A row below the floor counts as a hit, and a row above the board is tested against emptyLine
    // instead of being read. A drill at x = 3 tests 6 << 3 = 48, which is columns 4 and 5.
    bool Overlaps(int atX, int atY) const {
        const BlockShapes::RowMasks masks = Masks(kind);
        for (int i = 0; i < 4; ++i) {
            if (masks[std::size_t(i)] == 0) continue;
            const int row = atY + i;
            if (row < 0) return true;
            const int word = row < BoardController::boardSizeY ? board_->GetBoardData(row)
                                                               : BoardController::emptyLine;
            if ((word & (masks[std::size_t(i)] << atX)) != 0) return true;
        }
        return false;
    }
    // Searches down from the current y without changing it, so an item under an overhang lands
    // beneath it.
    int Landing() const {
        int row = y;
        while (row > 0 && !Overlaps(x, row - 1))
            --row;
        return row;
    }
    bool Move(int step) {
        // The edge tests come first to keep the shift count in Overlaps within 0 to 9; shifting by
        // -1 would be undefined.
        if ((step < 0 && x == 0) || (step > 0 && x == 9) || Overlaps(x + step, y)) return false;
        x += step;
        if (log) log->moves.push_back({engine().frame(), x});
        return true;
    }
    void Land() {
        y = Landing();
        if (log) log->landings.push_back({engine().frame(), x});
        board_->BlockDockingCompleted();
        // Destroyed last, after the item's members have been used for the log and the board call.
        engine().Destroy(node());
    }
    engine::Routine FireProcess() {
        firing = true;
        if (log) log->shots.push_back({engine().frame(), x});
        co_await engine::NextFrame();
        // Column and row are taken after the one-frame wait, from the item's position at that
        // time; the log holds x as it was at firing.
        const int column = x + 1;
        const int row = Landing();
        // Over a column of height 3 Landing gives row 3: the filling shot adds its cell there, and
        // the breaking shot removes the one in row 2. At row 0 there is nothing beneath to remove.
        if (kind == fillingGun) {
            board_->AddElementToBoard(&board_->CreateElementImage(nullptr, 1), column, row);
        } else if (row > 0) {
            board_->DestoryElement(column, row - 1);
        }
        co_await board_->CheckBoardRuleProcess();
        firing = false;
    }

    BoardController* board_ = nullptr;
};

}  // namespace ai_test
