/*
 * Plays a scripted game of 120 blocks on the real board and on a small model of the rules, and
 * compares the two after each block. Choose picks a placement on the model, the test carries it
 * out with turns, moves and a docking, and ReferenceBoard::Drop applies the same drop to the
 * model. Rows, score, line count and bonus must then agree. Both random sources have fixed seeds,
 * so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "support/BoardFixture.h"

namespace {

using board_test::BoardScene;
using board_test::BoardSceneOptions;

// A reference of the rules on bare row words: drops, complete rows, scores. It knows nothing
// of frames, images or routines.
class ReferenceBoard {
public:
    // Bits 1 to 10 are the columns. Bit 0 and bits 11 to 31 are set in an empty row too and act as
    // side walls, so a collision test needs no separate check for them.
    static constexpr std::uint32_t kEmpty = 0xFFFFF801u;
    static constexpr std::uint32_t kFull = 0xFFFFFFFFu;

    ReferenceBoard() { rows.fill(kEmpty); }

    bool Collides(int type, int rotation, int x, int y) const {
        // Tested first, because a shift by a negative count is undefined.
        if (x < 0) return true;
        const auto& masks = BlockInfo::map(type, rotation);
        for (int r = 0; r < 4; ++r) {
            if (masks[std::size_t(r)] == 0) continue;
            if (y + r < 0) return true;
            // Rows from 25 up hold no cells but keep their walls, so a block that reaches over the
            // top is still stopped at the sides.
            const std::uint32_t word = y + r < 25 ? rows[std::size_t(y + r)] : kEmpty;
            if ((std::uint32_t(masks[std::size_t(r)]) << x) & word) return true;
        }
        return false;
    }

    int Landing(int type, int rotation, int x, int y) const {
        // Expects a start position that is free. The origin stops at row 0 at the latest, and a
        // block that cannot move down keeps its y.
        while (y > 0 && !Collides(type, rotation, x, y - 1))
            --y;
        return y;
    }

    // Settles the block and applies the row rule; answers the rows cleared.
    int Drop(int type, int rotation, int x, int y) {
        y = Landing(type, rotation, x, y);
        const auto& masks = BlockInfo::map(type, rotation);
        for (int r = 0; r < 4; ++r) {
            // Cells above row 24 are left out, since the model has no row for them.
            if (y + r < 25) rows[std::size_t(y + r)] |= std::uint32_t(masks[std::size_t(r)]) << x;
        }
        std::array<std::uint32_t, 25> kept;
        kept.fill(kEmpty);
        int cleared = 0;
        std::size_t next = 0;
        for (std::uint32_t word : rows) {
            if (word == kFull) {
                ++cleared;
            } else {
                // Rows that stay are copied in order from the bottom, so those above a cleared row
                // move down and the top is left empty.
                kept[next++] = word;
            }
        }
        rows = kept;
        // A drop without a clear earns 1 point and resets the bonus. Clearing two rows at bonus 3
        // earns 25 * 3 = 75, adds 2 lines and raises the bonus to 4.
        if (cleared == 0) {
            bonus = 1;
            score += 1;
        } else {
            static constexpr int base[] = {10, 25, 50, 100};
            score += base[std::min(cleared, 4) - 1] * bonus;
            lines += cleared;
            bonus += 1;
        }
        return cleared;
    }

    int Height() const {
        int height = 0;
        for (int y = 0; y < 25; ++y) {
            if (rows[std::size_t(y)] != kEmpty) height = y + 1;
        }
        return height;
    }

    // Holes, column heights and their unevenness, as a simple player weighs them.
    long Cost() const {
        long holes = 0, total = 0, bumps = 0;
        int previous = -1;
        for (int column = 1; column <= 10; ++column) {
            int height = 0;
            for (int y = 0; y < 25; ++y) {
                if ((rows[std::size_t(y)] >> column) & 1u) height = y + 1;
            }
            for (int y = 0; y < height; ++y) {
                // An empty cell below the top of its column counts as a hole, whether or not it
                // can be reached from the side.
                if (!((rows[std::size_t(y)] >> column) & 1u)) ++holes;
            }
            total += height;
            if (previous >= 0) bumps += std::abs(height - previous);
            previous = height;
        }
        // One cell in the bottom row of column 1 costs 0 + 1 + 2 + 3 = 6: no hole, total height 1,
        // one bump of 1 and a stack height of 1.
        return holes * 8 + total + bumps * 2 + long(Height()) * 3;
    }

    std::array<std::uint32_t, 25> rows;
    int score = 0;
    int lines = 0;
    int bonus = 1;
};

struct Placement {
    int rotation = 0;
    int x = 4;
};

// A plain greedy player so that rows do get cleared: lowest stack after the drop, then the
// lowest landing, ties broken by the script's random source.
Placement Choose(const ReferenceBoard& model, int type, int y, std::mt19937& random) {
    Placement best;
    long bestCost = -1;
    for (int rotation = 0; rotation < 4; ++rotation) {
        for (int x = 0; x <= 9; ++x) {
            if (model.Collides(type, rotation, x, y)) continue;
            // Reachable from column 4 along the spawn row.
            bool path = true;
            // The test turns the block first and then moves it sideways, so each column between 4
            // and x must be free in the final rotation.
            for (int step = std::min(x, 4); step <= std::max(x, 4); ++step) {
                if (model.Collides(type, rotation, step, y)) path = false;
            }
            if (!path) continue;
            // Tried on a copy, so the model itself changes only when the test drops the block.
            ReferenceBoard trial = model;
            const int landing = trial.Landing(type, rotation, x, y);
            const int cleared = trial.Drop(type, rotation, x, y);
            // Column 10 is kept as a well for drops that clear two rows or more.
            const auto& masks = BlockInfo::map(type, rotation);
            bool inWell = false;
            for (int mask : masks)
                inWell = inWell || ((std::uint32_t(mask) << x) & (1u << 10));
            // The charge for filling column 10 ends once the stack is 7 rows high, so that the
            // player can lower it by any means.
            const long well = inWell && cleared < 2 && model.Height() < 7 ? 5000 : 0;
            // Apart from the random part the terms are multiples of 10. A random value of 0 to 7
            // can therefore decide between equal placements but not outweigh a real difference.
            const long cost = trial.Cost() * 100 + long(landing) * 10 -
                              long(cleared * cleared) * 400 + well + long(random() % 8);
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                best = {rotation, x};
            }
        }
    }
    return best;
}

TEST(WholeGame, ScriptedPlayMatchesTheReference) {
    BoardSceneOptions options;
    options.seed = 424242;
    options.gameSpeed = 4;
    options.withSide = true;
    BoardScene scene(options);
    std::mt19937 random(77);
    ReferenceBoard model;

    int blocks = 0;
    int multiClears = 0;
    ASSERT_GT(scene.StepUntilBlock(), 0);
    while (blocks < 120 && model.Height() < 15) {
        BlockBaseClass* block = scene.board->activeBlock();
        ASSERT_NE(block, nullptr);
        const int type = block->type();
        const Placement target = Choose(model, type, block->currentY(), random);

        for (int turn = 0; turn < target.rotation; ++turn) {
            // Waiting 0 to 2 frames makes the inputs fall on different frames from block to block.
            scene.Step(int(random() % 3));
            ASSERT_TRUE(scene.board->RotateRight());
        }
        // A single cell answers every turn but keeps rotation 0.
        ASSERT_EQ(block->currentR(), type == 0 ? 0 : target.rotation);
        ASSERT_EQ(block->currentX(), 4);  // nothing near the top: no kick
        while (block->currentX() != target.x) {
            scene.Step(int(random() % 3));
            const int x = block->currentX();
            const int toward = target.x > x ? 1 : -1;
            // The row is read again for each move, and the model predicts whether the real board
            // must accept or refuse it.
            const bool free = !model.Collides(type, target.rotation, x + toward, block->currentY());
            ASSERT_EQ(toward > 0 ? scene.board->MoveRight() : scene.board->MoveLeft(), free);
            if (!free) break;
        }
        scene.Step(int(random() % 3));
        // Read before docking, and from the block instead of the target, because a refused move
        // may have ended the way early.
        const int x = block->currentX();
        const int y = block->currentY();
        ASSERT_TRUE(scene.board->Docking());
        if (model.Drop(type, target.rotation, x, y) >= 2) ++multiClears;
        ++blocks;

        // The comparison waits for the next falling block, when the board has finished with the
        // cleared rows.
        ASSERT_GT(scene.StepUntilNextBlock(), 0) << "block " << blocks;
        for (int row = 0; row < 25; ++row) {
            ASSERT_EQ(std::uint32_t(scene.board->GetBoardData(row)), model.rows[std::size_t(row)])
                << "row " << row << " after block " << blocks;
        }
        ASSERT_EQ(scene.score->score, model.score) << "after block " << blocks;
        ASSERT_EQ(scene.score->lineNumber(), model.lines) << "after block " << blocks;
        ASSERT_EQ(scene.board->bonus, model.bonus) << "after block " << blocks;
    }
    // The script must have played a real game, not a few blocks.
    EXPECT_EQ(blocks, 120);
    // Lower limits rather than exact counts: they only make sure that clears, and clears of
    // several rows, were really exercised.
    EXPECT_GE(model.lines, 30);
    EXPECT_GE(multiClears, 1);
    EXPECT_FALSE(scene.board->isGameOver);
    EXPECT_EQ(scene.state->lineNumber, model.lines);
    // Whole-number division: 47 lines would give level 1 + 2 = 3.
    EXPECT_EQ(scene.state->level(), 1 + model.lines / 20);
    // Every settled cell has its image on the line node of its row.
    for (int row = 0; row < 25; ++row) {
        for (int column = 1; column <= 10; ++column) {
            const bool filled = (model.rows[std::size_t(row)] >> column) & 1u;
            engine::Node* image = scene.board->element(column, row).image.get();
            EXPECT_EQ(image != nullptr, filled) << column << "," << row;
            if (image) {
                // After rows were cleared, this shows that the images moved along with their
                // cells.
                EXPECT_EQ(image->parent(), scene.board->lineNode(row));
            }
        }
    }
}

}  // namespace
