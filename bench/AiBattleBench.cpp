// A whole headless battle of two level-5 computers ("AIBattleMode" with a computer on the
// player's board too), from the first frame to the first top-out, on the virtual clock. Reports
// how many seconds of game time run per second of wall time ("sim_s_per_s"); the same run as
// the program does it:
//   tessilo --headless --scene AIBattleMode --autoplay 5 --ai-level 5 --until-over --seconds 3000

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>

#include "ai/ComputerLevel.h"
#include "board/BoardController.h"
#include "board/GameStateManager.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "scenes/AIBattleModeScene.h"
#include "settings/GameDetailConfig.h"

namespace {

constexpr int kLevel = 5;
constexpr double kCapSeconds = 3000;

void BM_LevelFiveBattle(benchmark::State& state) {
    double simulated = 0;
    std::int64_t frames = 0, battles = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        std::ostringstream diagnostics;
        engine::Engine::Options options;
        options.seed = seed++;
        options.store = std::make_unique<engine::MemoryStore>();
        options.diagnostics = &diagnostics;
        engine::Engine engine(std::move(options));
        engine.SetAudio(std::make_unique<engine::HeadlessAudio>());
        engine.localization().Load(engine::FindAssetsFolder() / "lang");
        GameDetailConfig::share(engine).SetAILevel(kLevel);
        ai_battle_mode::Register(engine);
        engine.LoadSceneNow(ai_battle_mode::sceneName);
        engine::Node* player = engine.Find("/MainBoard/PlayerBoard");
        ComputerLevel::Attach(*player->GetComponent<BoardController>(), kLevel);
        const GameStateManager* match = engine.Find("/GameState")->GetComponent<GameStateManager>();
        const int cap = engine::FramesFor(kCapSeconds);
        while (!match->isGameover && engine.frame() < cap)
            engine.Step();
        simulated += engine.time();
        frames += engine.frame();
        ++battles;
    }
    state.counters["sim_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["frames_per_battle"] =
        benchmark::Counter(double(frames) / double(std::max<std::int64_t>(battles, 1)));
}
BENCHMARK(BM_LevelFiveBattle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
