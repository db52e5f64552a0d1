// What a window of SDL's costs at the game's 30 frames a second with none of the game in it: the
// floor under any figure of scripts/measure-cpu. Run it as the game would be run and measure it
// the same way (scripts/measure-cpu -p build/release/bench/bench_window_floor -- STEP):
//   sleep    only waking up to the frame's time
//   events   ... and reading the window's events (SDL_PollEvent until there are none)
//   square   ... and moving a 100 x 100 square 13 pixels a frame through the window's pixels,
//            drawn where it was and where it is, and shown there alone: about the pixels a frame
//            of the main menu changes.
// SDL's own window pixels, as the game's software renderer draws, never OpenGL.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    const char* step = argc > 1 ? argv[1] : "square";
    const bool events = std::strcmp(step, "sleep") != 0;
    const bool square = std::strcmp(step, "square") == 0;
    if (!square && events && std::strcmp(step, "events") != 0) {
        std::fprintf(stderr, "usage: bench_window_floor [sleep|events|square]\n");
        return 2;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Ended by a signal even when it reads no events (SDL would make SIGTERM an event).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "bench_window_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Tessilo floor", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 720, 960, SDL_WINDOW_SHOWN);
    SDL_Surface* pixels = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!pixels) {
        std::fprintf(stderr, "bench_window_floor: %s\n", SDL_GetError());
        return 1;
    }
    const Uint32 back = SDL_MapRGB(pixels->format, 16, 18, 32);
    const Uint32 face = SDL_MapRGB(pixels->format, 64, 160, 224);
    SDL_FillRect(pixels, nullptr, back);
    SDL_UpdateWindowSurface(window);
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::microseconds(33333);
    auto next = Clock::now();
    int y = 0;
    for (;;) {
        SDL_Event event;
        while (events && SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
        }
        if (square) {
            SDL_Rect shown[2] = {{310, y, 100, 100}, {310, (y + 13) % 860, 100, 100}};
            y = shown[1].y;
            SDL_FillRect(pixels, &shown[0], back);
            SDL_FillRect(pixels, &shown[1], face);
            SDL_UpdateWindowSurfaceRects(window, shown, 2);
        }
        next += frame;
        std::this_thread::sleep_until(next);
    }
}
