#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "platform/sdl/GamePads.h"
#include "platform/sdl/InputTranslator.h"
#include "platform/sdl/ScreenPlacement.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {
class Engine;
}

namespace platform {

class SdlContext;
class SdlRenderer;

// The game window: makes the window and its renderer, keeps the engine's screen in step with
// the window's drawable size, turns SDL's events (the game pads' too) into the engine's input
// and runs the frame loop, paced to the engine's fixed frame duration in real time.
//
// The loop ends when the window is closed, on SIGINT or SIGTERM, when the engine asks to quit,
// when the frame callback calls Stop(), or after a given number of frames.
class SdlWindow final {
public:
    struct Options {
        // Desktop windows start portrait, 3:4, made smaller to fit the display if need be.
        int width = 720;
        int height = 960;
        std::string title = "Tessilo";
        // SDL's software renderer (also chosen by TESSILO_RENDERER=software); otherwise an
        // accelerated one, or the software one when none can be had or when the accelerated
        // one is OpenGL drawing in software (llvmpipe and the like, as under Xvfb), which costs
        // several times more than SDL's own.
        bool softwareRenderer = SoftwareRendererRequested();
        // Keeps OpenGL even when it draws in software (TESSILO_RENDERER=accelerated).
        bool keepSoftwareOpenGl = AcceleratedRendererRequested();
        bool hidden = false;
        // Waits in real time so that frames run at the engine's frame rate; tests and
        // benchmarks run unpaced.
        bool paced = true;
        // Whether the player has a mouse (the quit button, the keyboard's layouts); unset:
        // on desktops, not on phones. The page says what the browser's pointer is.
        std::optional<bool> mousePresent;
        // The game pads' extra mappings, read when they exist.
        std::vector<std::filesystem::path> padMappings = GamePads::MappingFiles();
    };

    // Called before each frame is stepped, with the number the frame will have: the window's
    // frames counted from the engine's frame when the window was made, so a stepper that steps
    // the engine more or less than once a frame does not shift what a script does when. It may
    // push input into the engine's queue, ask for a screenshot of that frame or stop the loop.
    using FrameCallback = std::function<void(SdlWindow& window, std::int64_t frame)>;

    // Throws std::runtime_error when SDL, the window or its renderer cannot be made.
    SdlWindow(engine::Engine& engine, Options options);
    explicit SdlWindow(engine::Engine& engine) : SdlWindow(engine, Options{}) {}
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    // Runs frames until the loop ends, at most `maxFrames` of them when above 0. Answers the
    // number of frames stepped.
    int Run(int maxFrames = 0);
    // One frame, unpaced: events, callback, Step, screenshots, present. Answers false (and
    // steps nothing) once the loop has ended.
    bool RunFrame();
    void Stop() { stopped_ = true; }
    bool stopped() const;

    void SetFrameCallback(FrameCallback callback) { callback_ = std::move(callback); }
    // What a frame of the window does to the engine instead of one Step (a replay at another
    // speed steps it several times, or, paused, only draws it again).
    void SetStepper(std::function<void()> stepper) { stepper_ = std::move(stepper); }
    // Writes a PNG of the coming frame once it is drawn (asked from the frame callback), or of
    // the next frame drawn: the whole window as shown, bars and all.
    void RequestScreenshot(std::filesystem::path path);
    // Writes a PNG of what was last shown.
    bool SaveScreenshot(const std::filesystem::path& path);
    // The last frame drawn, the game's screen only, row 0 at the top (empty before the first
    // frame).
    std::optional<engine::Image> ReadPixels();
    // Screenshots asked for with RequestScreenshot that could not be written.
    int failedScreenshots() const { return failedScreenshots_; }

    // Asks the window for a new size in points (leaving full screen first); the engine's
    // screen follows.
    void Resize(int width, int height);
    // Desktop full screen (SDL_WINDOW_FULLSCREEN_DESKTOP) on or off. Full screen, the engine's
    // screen is the portrait rectangle in the middle of the display, with bars beside it.
    // Phones are always full screen, filled by the game.
    void SetFullScreen(bool fullScreen);
    bool isFullScreen() const;
    // Where the game's screen stands in the window's pixels.
    const ScreenPlacement& placement() const { return placement_; }
    // Refreshes the engine's screen from the window now (the loop does so every frame).
    void SyncScreen();
    // Takes the game pads' events that are there now, such as those a virtual pad just made
    // from the frame callback, into the coming frame; other events wait for the next one.
    void PollPadEvents();

    engine::Engine& engine() { return engine_; }
    SdlRenderer& renderer() { return *renderer_; }
    SDL_Window* window() { return window_; }
    // SDL's name of the renderer in use ("software", "opengl", ...).
    std::string rendererName() const;
    // The usable area of the display the window is on, in points.
    std::optional<std::pair<int, int>> displaySize() const;

    static bool SoftwareRendererRequested();
    static bool AcceleratedRendererRequested();
    // The name of the software rasteriser that the OpenGL of `renderer` draws with ("llvmpipe",
    // ...), or empty for hardware or a renderer of another kind.
    static std::string SoftwareRasteriser(SDL_Renderer* renderer);

private:
    void PollEvents();
    // In a page: the window (and so SDL's framebuffer and the canvas's own pixels) as large as
    // the canvas shows, in the device's pixels (its CSS size times devicePixelRatio), so that
    // the game is drawn sharp and whole at any ratio. Nothing elsewhere.
    void FitCanvas();

    engine::Engine& engine_;
    Options options_;
    std::shared_ptr<SdlContext> context_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    InputTranslator input_;
    std::unique_ptr<GamePads> pads_;
    FrameCallback callback_;
    std::int64_t frame_ = 0;  // the number of the last frame run
    std::function<void()> stepper_;
    ScreenPlacement placement_;
    int windowedWidth_ = 0;  // the window's size before it went full screen
    int windowedHeight_ = 0;
    std::vector<std::filesystem::path> screenshots_;
    int failedScreenshots_ = 0;
    bool stopped_ = false;
};

}  // namespace platform
