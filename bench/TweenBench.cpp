// Cost of the tweens of one frame against the number running: N nodes, each moved by a tween of
// 0.2 s (6 frames) that starts the next one when it ends, so that N are always running, a sixth
// of them end and start again each frame (the way a menu's effects and a board's cells use
// them). Reports the time of one frame's Advance and of one tween ("per_tween", which stays flat
// when the cost is linear in the number running).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

void BM_TweensAdvance(benchmark::State& state) {
    const int count = int(state.range(0));
    engine::Engine::Options options;
    options.seed = 1;
    engine::Engine engine(std::move(options));
    engine::TweenManager& tweens = engine.tweens();
    std::vector<engine::Node*> nodes;
    nodes.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        nodes.push_back(&engine.CreateNode("n" + std::to_string(i)));
    struct Restart {
        engine::TweenManager& tweens;
        engine::Node& node;
        int turn = 0;
        void operator()() {
            ++turn;
            tweens.MoveTo(node, {float(turn % 7), 0, 0}, 0.2f, [this] { (*this)(); });
        }
    };
    std::vector<Restart> restarts;
    restarts.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        restarts.push_back({tweens, *nodes[std::size_t(i)], i % 6});
        tweens.MoveTo(*nodes[std::size_t(i)], {1, 0, 0}, float(1 + i % 6) / 30.0f,
                      [&restart = restarts.back()] { restart(); });
    }
    for (auto _ : state)
        tweens.Advance();
    if (tweens.count() != std::size_t(count)) state.SkipWithError("tweens were lost");
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_tween"] =
        benchmark::Counter(double(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweensAdvance)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
