// Cost of one frame of the headless runtime with a scene of typical size:
// 1,000 nodes, 200 running routines and 50 tweens.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

// Load for the benchmark: an instance adds a per-frame update and, once Loop is called, a routine
// that never finishes.
class Ticker final : public engine::Component {
public:
    int updates = 0;
    int wakes = 0;

    engine::Routine Loop(int period) {
        for (;;) {
            // The period is in frames, so 3 waits three frame durations; the second wait below
            // makes each round use both kinds of wake-up.
            co_await engine::Seconds(period * engine::Engine::kFrameDuration);
            ++wakes;
            co_await engine::EndOfFrame();
        }
    }

protected:
    void Update() override { ++updates; }
};

void BM_FrameLoop(benchmark::State& state) {
    engine::Engine::Options options;
    options.seed = 1;
    engine::Engine engine(std::move(options));
    std::vector<engine::Node*> nodes;
    engine::Node& root = engine.CreateNode("root");
    // The first ten nodes hang under the root and the other 990 under those ten, 99 each, so the
    // tree is three levels deep.
    for (int i = 0; i < 1000; ++i) {
        engine::Node& n =
            engine.CreateNode("n" + std::to_string(i), i < 10 ? &root : nodes[i % 10]);
        n.sprite = engine::Sprite{};
        nodes.push_back(&n);
    }
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 200; ++i) {
        // Every fifth node, 0 to 995, gets a ticker; periods of 1 to 7 frames spread the wake-ups.
        Ticker& t = nodes[i * 5]->AddComponent<Ticker>();
        t.Loop(1 + i % 7);
        tickers.push_back(&t);
    }
    // Tweens restart when they end, so 50 are always running.
    auto restart = [&engine, &nodes](int i, auto& self) -> void {
        engine::Node& n = *nodes[500 + i];
        // The callback holds the lambda by reference, so `restart` must outlive the stepping.
        engine.tweens().MoveTo(n, {float(engine.frame() % 10), 1, 0}, 0.2f,
                               [i, &self] { self(i, self); });
    };
    for (int i = 0; i < 50; ++i)
        restart(i, restart);
    for (auto _ : state)
        engine.Step();
    state.counters["tweens"] = double(engine.tweens().count());
    state.counters["routines"] = double(engine.routines().count());
}
BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
