// The computer player's search: one block searched, and the search work of one decision with
// two held blocks (the falling block and both held blocks evaluated on one copy of the board,
// then the choice among them), on a mid-game stack with holes.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "ai/ComputerControl.h"
#include "board/BoardController.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"

namespace {

// Nine rows of a game in progress: a ragged top, a few covered holes, a well in column 10.
constexpr std::array<int, 9> kStack{
    0b01111111110, 0b01111011110, 0b01110111110, 0b01111111010, 0b00111110110,
    0b00011110110, 0b00011100100, 0b00001100100, 0b00000100000,
};

struct BenchScene {
    engine::Engine engine{[] {
        engine::Engine::Options options;
        options.seed = 1;
        options.store = std::make_unique<engine::MemoryStore>();
        return options;
    }()};
    BoardController& board = engine.CreateNode("Board").AddComponent<BoardController>();
    ComputerControl& ai = engine.CreateNode("Computer").AddComponent<ComputerControl>();

    BenchScene() {
        for (std::size_t y = 0; y < kStack.size(); ++y) {
            for (int x = 1; x <= BoardController::boardSizeX; ++x) {
                if (kStack[y] & (1 << x)) board.AddElementData(1, x, int(y));
            }
        }
        ai.board = &board;
        ai.CopyBoardMap();
    }
};

// One block of each type in turn, at its start position; the time is per block searched.
void BM_PlacementSearchOneBlock(benchmark::State& state) {
    BenchScene scene;
    scene.ai.methodOfSearching = int(state.range(0));
    int type = 0;
    for (auto _ : state) {
        ComputerControl::DockingInfo result = scene.ai.FindTargetPosition(type, 4, 21, 0);
        benchmark::DoNotOptimize(result);
        type = type == 16 ? 0 : type + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlacementSearchOneBlock)->Arg(0)->Arg(1);

// The falling block and two held blocks on one copy of the board, then the choice.
void BM_DecisionWithTwoHeldBlocks(benchmark::State& state) {
    BenchScene scene;
    int type = 0;
    for (auto _ : state) {
        ComputerControl& ai = scene.ai;
        ai.CopyBoardMap();
        ai.methodOfSearching = type % 3;
        ComputerControl::SolutionSet solutions;
        const std::array<int, 3> types{type, (type + 5) % 17, (type + 11) % 17};
        for (std::size_t key = 0; key < 3; ++key) {
            // The falling block has moved a little; held blocks wait at the start position.
            const int x = key == 0 ? 3 : 4;
            const int y = key == 0 ? 18 : 21;
            ComputerControl::DockingInfo result = ai.FindTargetPosition(types[key], x, y, int(key));
            if (result.locationY != -1) solutions[key] = result;
        }
        ComputerControl::DockingInfo best;
        benchmark::DoNotOptimize(ai.ChooseSolution(solutions, best));
        benchmark::DoNotOptimize(best);
        type = type == 16 ? 0 : type + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecisionWithTwoHeldBlocks);

}  // namespace
