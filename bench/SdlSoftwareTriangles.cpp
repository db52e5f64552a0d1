// The software renderer's own triangles: textured cells turned in three dimensions, as the
// main menu's falling blocks are, drawn into window-sized pixels; and the opaque fill that
// starts each changed area. Counters: pixels drawn a second. No display needed.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Image.h"
#include "platform/sdl/SoftwareTriangles.h"

namespace {

using platform::SoftwareTriangles;

struct Target {
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{
        SDL_CreateRGBSurfaceWithFormat(0, 720, 960, 32, SDL_PIXELFORMAT_RGB888), &SDL_FreeSurface};
};

engine::Image CellPicture() {
    // Opaque with a see-through rim, as the block pictures are.
    engine::Image cell(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool rim = x == 0 || y == 0 || x == 31 || y == 31;
            const std::uint32_t shade = 120 + std::uint32_t(x + y) * 2;
            cell.at(x, y) = (rim ? 0x80u : 0xffu) << 24 | shade << 16 | shade << 8 | 200u;
        }
    }
    return cell;
}

// `cells` quads of about `size` pixels, turned about the view's axis and foreshortened as a
// turn in depth would, spread over the window.
void Cells(int cells, float size, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    for (int i = 0; i < cells; ++i) {
        const float cx = 60.0f + float(i * 97 % 600), cy = 60.0f + float(i * 61 % 840);
        const float turn = 0.3f + 0.17f * float(i), squash = 0.55f + 0.4f * std::fabs(std::sin(i));
        const float c = std::cos(turn) * size / 2, s = std::sin(turn) * size / 2;
        const int first = int(vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& k : corners) {
            const float x = k[0], y = k[1] * squash;
            vertices.push_back({{cx + x * c - y * s, cy + x * s + y * c},
                                {255, 255, 255, 255},
                                {(k[0] + 1) / 2, (k[1] + 1) / 2}});
        }
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
}

void BM_TurnedCells(benchmark::State& state) {
    Target target;
    const engine::Image picture = CellPicture();
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    Cells(20, float(state.range(0)), vertices, indices);
    const SDL_Rect clip{0, 0, 720, 960};
    for (auto _ : state) {
        SoftwareTriangles::Draw(target.surface.get(), clip, 0, 0, &picture, vertices.data(),
                                indices.data(), int(indices.size()));
        benchmark::ClobberMemory();
    }
    // About the area of the quads: a side of `size`, squashed by 0.55 to 0.95.
    const double pixels = 20.0 * double(state.range(0)) * double(state.range(0)) * 0.75;
    state.counters["pixels/s"] =
        benchmark::Counter(pixels * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TurnedCells)->Arg(24)->Arg(48)->Arg(96);

void BM_OpaqueFill(benchmark::State& state) {
    Target target;
    const int side = int(state.range(0));
    const SDL_Rect clip{0, 0, 720, 960};
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            SoftwareTriangles::Fill(
                target.surface.get(), clip, 0, 0,
                {float(40 + 150 * i), float(80 + 200 * i), float(side), float(side)},
                {18, 20, 33, 255});
        }
        benchmark::ClobberMemory();
    }
    state.counters["pixels/s"] = benchmark::Counter(4.0 * side * side * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OpaqueFill)->Arg(80)->Arg(160);

}  // namespace
