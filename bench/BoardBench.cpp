// Costs of the board's hot paths: the collision test of a trial state, a turn that has to try
// its kicks, a hard drop with the row check it starts, and the closing of gaps after a clear.
// The last two run on the headless engine, frame by frame, waits included.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "board/BlockType.h"
#include "board/BoardController.h"
#include "board/BoardSideScore.h"
#include "board/GameStateManager.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"

namespace {

constexpr int kFull = BoardController::fullLine;
constexpr int kEmpty = BoardController::emptyLine;

// One board with a speed state that keeps gravity off and its counters; no next area, so the
// benchmark hands the board its blocks.
class Bench {
public:
    Bench() : engine_(Options(diagnostics_)) {
        state = &engine_.CreateNode("State").AddComponent<GameStateManager>();
        engine::Node& boardNode = engine_.CreateNode("Board");
        board = &boardNode.AddComponent<BoardController>();
        board->state = state;
        board->sideScore = &engine_.CreateNode("Side").AddComponent<BoardSideScore>();
        state->board1 = board;
        engine_.Step();
        state->ConfigState(3, false);
    }

    engine::Engine& engine() { return engine_; }

    void SetRow(int y, int word) {
        for (int x = 1; x <= 10; ++x) {
            board->DestoryElement(x, y);
            if (word & (1 << x)) {
                board->AddElementToBoard(&board->CreateElementImage(nullptr, 1), x, y);
            }
        }
        board->boardElement[std::size_t(y)] = word;
    }

    BlockType& Spawn(int type, int rotation, int x, int y) {
        BlockType& block = BlockType::Create(engine_);
        block.SetBoard(board);
        block.CreateBlock(type, 0);
        board->Swap(&block);
        block.current.locationX = x;
        block.current.locationY = y;
        block.current.SetRotation(rotation);
        block.RelocateProjectedItem();
        return block;
    }

    void RunToEnd(const engine::Routine& routine) {
        while (!routine.done())
            engine_.Step();
    }

    GameStateManager* state = nullptr;
    BoardController* board = nullptr;

private:
    static engine::Engine::Options Options(std::ostringstream& diagnostics) {
        engine::Engine::Options o;
        o.seed = 1;
        o.diagnostics = &diagnostics;
        o.store = std::make_unique<engine::MemoryStore>();
        return o;
    }

    std::ostringstream diagnostics_;
    engine::Engine engine_;
};

void BM_CheckOverlap(benchmark::State& state) {
    Bench bench;
    for (int y = 0; y < 12; ++y)
        bench.board->boardElement[std::size_t(y)] = kFull & ~(1 << (y % 10 + 1));
    BlockType& block = bench.Spawn(13, 0, 3, 14);
    BlockInfo trial;
    trial.CopyState(block.current);
    int y = 0;
    for (auto _ : state) {
        trial.locationY = y;
        benchmark::DoNotOptimize(block.CheckOverlap(trial));
        y = (y + 1) % 22;
    }
}
BENCHMARK(BM_CheckOverlap);

void BM_TurnWithKicks(benchmark::State& state) {
    Bench bench;
    // Upright against the left wall: the clockwise turn needs the kick of +1, the turn back
    // finds its place at offset 0 again, so the pair repeats for ever.
    BlockType& block = bench.Spawn(4, 1, 0, 10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(block.RotateRight());
        benchmark::DoNotOptimize(block.RotateLeft());
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TurnWithKicks);

void BM_HardDropWithRowCheck(benchmark::State& state) {
    Bench bench;
    const int hole = kFull & ~(1 << 10);
    for (auto _ : state) {
        state.PauseTiming();
        for (int y = 0; y < 4; ++y)
            bench.SetRow(y, hole);
        bench.SetRow(4, kEmpty | (1 << 3));
        bench.Spawn(4, 3, 9, 18);
        bench.engine().Step();  // the frame that removes last round's cells
        state.ResumeTiming();
        bench.board->Docking();
        // Drop (3 frames), four removals 0.1 s apart, 0.15 s, the four-row slide and 0.05 s:
        // 29 frames until the row check has ended.
        bench.engine().StepFrames(30);
        if (bench.board->GetBoardData(0) != (kEmpty | (1 << 3))) state.SkipWithError("no clear");
    }
}
BENCHMARK(BM_HardDropWithRowCheck);

void BM_GapClosing(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        state.PauseTiming();
        // Item-emptied rows between settled ones, and one full row so that the check closes.
        for (int y = 0; y < 19; ++y) {
            bench.SetRow(y, y % 2 == 0 ? (kEmpty | (1 << (y % 10 + 1)) | (1 << 5)) : kEmpty);
        }
        bench.SetRow(19, kFull);
        bench.engine().Step();
        state.ResumeTiming();
        bench.RunToEnd(bench.board->CheckBoardRule());
    }
}
BENCHMARK(BM_GapClosing);

}  // namespace
