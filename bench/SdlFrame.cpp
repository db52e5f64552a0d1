// Cost of one frame in the SDL window (events, update, drawing, presenting; no pacing), with
// the renderer chosen as under Xvfb: SDL's software renderer. Needs an X display, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_SdlFrame
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/WindowTestScene.h"

namespace {

// A board's worth on top of the test scene: 10 x 25 textured cells and a few changing labels.
void AddBoard(engine::Engine& engine) {
    engine::Image cell(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            float shade = 0.6f + 0.4f * float(31 - y) / 31.0f;
            bool edge = x < 2 || y < 2 || x > 29 || y > 29;
            cell.at(x, y) = engine::PackRGBA({edge ? 1 : shade, edge ? 1 : shade, shade, 1});
        }
    }
    engine.textures().Add("Bench/Cell", std::move(cell));
    engine::Node* world = engine.Find("/World");
    engine::Node& board = engine.CreateNode("Board", world);
    board.localPosition = {-2.25f, -5.6f, -0.5f};
    board.localScale = {0.45f, 0.45f, 1};
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 10; ++column) {
            engine::Node& n = engine.CreateNode("Cell", &board);
            n.localPosition = {float(column), float(row), 0};
            n.sprite = engine::Sprite{};
            n.sprite->texture = "Bench/Cell";
            n.sprite->size = {0.95f, 0.95f};
            n.sprite->color = {0.3f + 0.07f * float(column), 0.5f, 1.0f - 0.03f * float(row), 1};
        }
    }
    engine::Node* ui = engine.Find("/Interface");
    for (int i = 0; i < 6; ++i) {
        std::string name = std::to_string(i);
        name.insert(0, "Label");
        engine::Node& label = engine.CreateNode(std::move(name), ui);
        label.localPosition = {-250.0f + 100.0f * float(i), 300, 0};
        label.text = engine::Text{"0", "DejaVu Sans", 28, {1, 1, 1, 1}, engine::TextAlign::Center};
    }
}

void RunWindow(benchmark::State& state, bool board) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Engine::Options options;
    options.seed = 1;
    engine::Engine engine(std::move(options));
    platform::RegisterWindowTestScene(engine);
    platform::SdlWindow::Options windowOptions;
    windowOptions.softwareRenderer = true;
    windowOptions.paced = false;
    platform::SdlWindow window(engine, windowOptions);
    engine.LoadSceneNow(platform::kWindowTestScene);
    if (board) AddBoard(engine);
    window.RunFrame();  // first uploads and text renders out of the measurement
    int frame = 0;
    for (auto _ : state) {
        if (board) {
            // A score that changes every frame, as a counting-up score does.
            engine.Find("/Interface/Label0")->text->text = std::to_string(frame++ * 10);
        }
        window.RunFrame();
    }
    state.counters["items"] = double(window.renderer().itemsDrawn());
    state.counters["drawCalls"] = double(window.renderer().drawCalls());
}

void BM_WindowTestScene(benchmark::State& state) {
    RunWindow(state, false);
}
void BM_WindowTestSceneWithBoard(benchmark::State& state) {
    RunWindow(state, true);
}
BENCHMARK(BM_WindowTestScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowTestSceneWithBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
