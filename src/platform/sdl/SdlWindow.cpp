#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include "engine/Engine.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/SdlContext.h"
#include "platform/sdl/SdlRenderer.h"

namespace platform {

namespace {

#if defined(__ANDROID__) || defined(__IPHONEOS__)
constexpr bool kMobile = true;
#else
constexpr bool kMobile = false;
#endif

// Frames that fall further behind than this are not made up for: the game slows down rather
// than rushing through a burst of frames after a stall.
constexpr double kMaxLagSeconds = 0.25;

}  // namespace

bool SdlWindow::SoftwareRendererRequested() {
    // The match is exact, so "Software" or an unset variable leaves the choice to the accelerated
    // renderer first.
    const char* value = std::getenv("TESSILO_RENDERER");
    return value && std::string_view(value) == "software";
}

bool SdlWindow::AcceleratedRendererRequested() {
    const char* value = std::getenv("TESSILO_RENDERER");
    return value && std::string_view(value) == "accelerated";
}

std::string SdlWindow::SoftwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        !std::string_view(info.name).starts_with("opengl")) {
        return {};
    }
    // The renderer's context is the current one once it is made.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return {};
    std::string text(reinterpret_cast<const char*>(name));
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(rasteriser) != std::string::npos) return text;
    }
    return {};
}

SdlWindow::SdlWindow(engine::Engine& engine, Options options)
    : engine_(engine), options_(std::move(options)), frame_(engine.frame()) {
    // Android's back key arrives as a key (Escape) instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    context_ = SdlContext::Acquire();
    // With the events, SIGINT and SIGTERM become SDL_QUIT through SDL's own handlers.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        throw std::runtime_error(std::string("no video: ") + SDL_GetError());
    }

    int width = std::max(1, options_.width), height = std::max(1, options_.height);
    SDL_Rect usable;
    if (!kMobile && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        double fit = std::min({1.0, double(usable.w) / width, double(usable.h) / height});
        width = std::max(1, int(width * fit));
        height = std::max(1, int(height * fit));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    // In a page SDL's software framebuffer has the window's size in CSS pixels, which a canvas
    // of device pixels shows in its top left corner only: the window is sized in device pixels
    // instead (FitCanvas).
#ifndef __EMSCRIPTEN__
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    flags |= options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (kMobile) flags |= SDL_WINDOW_FULLSCREEN;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        throw std::runtime_error("no window: " + reason);
    }

    if (!options_.softwareRenderer) {
        sdlRenderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!sdlRenderer_) {
            engine_.diagnostics() << "tessilo: no accelerated renderer (" << SDL_GetError()
                                  << "); drawing in software\n";
        } else if (!options_.keepSoftwareOpenGl) {
            const std::string rasteriser = SoftwareRasteriser(sdlRenderer_);
            if (!rasteriser.empty()) {
                SDL_DestroyRenderer(sdlRenderer_);
                sdlRenderer_ = nullptr;
                engine_.diagnostics()
                    << "tessilo: no accelerated renderer (OpenGL draws in software here, with "
                    << rasteriser << "); drawing with SDL's software renderer, which costs less "
                    << "(TESSILO_RENDERER=accelerated keeps OpenGL)\n";
            }
        }
    }
    if (!sdlRenderer_) {
        // Software all the way: the window's own buffer too, not a texture of an OpenGL
        // renderer that SDL would otherwise slip underneath.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRenderer_) {
        std::string reason = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
        throw std::runtime_error("no renderer: " + reason);
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, engine_.diagnostics());
    engine_.SetRenderer(renderer_.get());
    engine_.inputQueue().SetMousePresent(options_.mousePresent.value_or(!kMobile));
    pads_ = std::make_unique<GamePads>(options_.padMappings, engine_.diagnostics());
    FitCanvas();
    SyncScreen();
}

SdlWindow::~SdlWindow() {
    // Only the window's own renderer is taken away: another may have been set on the engine since.
    if (engine_.renderer() == renderer_.get()) engine_.SetRenderer(nullptr);
    // SdlRenderer holds textures of the SDL renderer, so it goes first, then the SDL renderer,
    // then the window. The context_ member is released after this body, once the subsystems are
    // quit.
    renderer_.reset();
    pads_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

std::string SdlWindow::rendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer_, &info) != 0 || !info.name) return {};
    return info.name;
}

std::optional<std::pair<int, int>> SdlWindow::displaySize() const {
    int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return std::nullopt;
    return std::make_pair(mode.w, mode.h);
}

void SdlWindow::FitCanvas() {
#ifdef __EMSCRIPTEN__
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return;
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, int(std::lround(cssWidth * ratio)));
    const int height = std::max(1, int(std::lround(cssHeight * ratio)));
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // The canvas keeps its CSS size (the page's), its bitmap becomes width x height.
    if (w != width || h != height) SDL_SetWindowSize(window_, width, height);
#endif
}

void SdlWindow::SyncScreen() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    if (pw <= 0 || ph <= 0) {
        pw = w;
        ph = h;
    }
    // A minimised window has no size; the game keeps the shape it last had.
    if (pw <= 0 || ph <= 0) return;
    input_.SetSizes(w, h, pw, ph);
    placement_ = ScreenPlacement::Whole(pw, ph);
    // Full screen on a desktop the game keeps its portrait shape; a phone's screen is its own.
    if (!kMobile && isFullScreen()) {
        const ScreenPlacement portrait = ScreenPlacement::Portrait(pw, ph);
        if (portrait.width > 0 && portrait.height > 0) placement_ = portrait;
    }
    input_.SetPlacement(placement_);
    renderer_->SetPlacement(placement_, pw, ph);
    engine::Screen& screen = engine_.screen();
    screen.width = placement_.width;
    screen.height = placement_.height;
    // SDL2 tells nothing of notches and rounded corners: the whole screen is safe.
    screen.safeArea = {0, 0, float(placement_.width), float(placement_.height)};
#ifdef __EMSCRIPTEN__
    screen.pixelRatio = float(emscripten_get_device_pixel_ratio());
#else
    screen.pixelRatio = w > 0 ? float(pw) / float(w) : 1.0f;
#endif
    if (!(screen.pixelRatio > 0)) screen.pixelRatio = 1;
}

void SdlWindow::Resize(int width, int height) {
    if (isFullScreen() && !kMobile) SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
    // Takes in the size events already queued, along with any other input waiting; SyncScreen then
    // reads the size even if no event has come.
    PollEvents();
    SyncScreen();
}

bool SdlWindow::isFullScreen() const {
    // SDL's desktop full screen flag contains this bit, so both kinds of full screen count.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::SetFullScreen(bool fullScreen) {
    if (kMobile || fullScreen == isFullScreen()) return;
    // Remembered in points before the switch, since SDL_SetWindowSize takes points when the size
    // is put back.
    if (fullScreen) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine_.diagnostics() << "tessilo: full screen could not be "
                              << (fullScreen ? "entered" : "left") << ": " << SDL_GetError()
                              << "\n";
    }
    // Back to the window it was: not every window manager (or none at all) gives it back.
    if (!fullScreen && windowedWidth_ > 0 && windowedHeight_ > 0) {
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    }
    PollEvents();
    SyncScreen();
}

void SdlWindow::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              event.window.event == SDL_WINDOWEVENT_RESIZED)) {
            // The page's resize (a rotation, a zoom, another ratio) sets the window to the
            // canvas's CSS size: back to its device pixels.
            FitCanvas();
            SyncScreen();
        }
        // What the window showed may be lost: the next frame is drawn even if nothing changed.
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                              event.window.event == SDL_WINDOWEVENT_SHOWN ||
                                              event.window.event == SDL_WINDOWEVENT_RESTORED ||
                                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            renderer_->Invalidate();
        }
        if (event.type == SDL_RENDER_DEVICE_RESET) renderer_->DeviceReset();
        if (pads_->Apply(event, engine_.inputQueue())) continue;
        if (input_.Apply(event, engine_.inputQueue())) stopped_ = true;
    }
}

void SdlWindow::PollPadEvents() {
    // SDL_PeepEvents does not gather new events itself, so they are pumped first.
    SDL_PumpEvents();
    SDL_Event events[16];
    int count = 0;
    // Only types within this range leave the queue, up to 16 at a time; an empty queue (0) or an
    // error (-1) ends the loop.
    while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION,
                                   SDL_CONTROLLERSENSORUPDATE)) > 0) {
        for (int i = 0; i < count; ++i)
            pads_->Apply(events[i], engine_.inputQueue());
    }
}

bool SdlWindow::stopped() const {
    return stopped_ || engine_.quitRequested();
}

void SdlWindow::RequestScreenshot(std::filesystem::path path) {
    screenshots_.push_back(std::move(path));
}

bool SdlWindow::SaveScreenshot(const std::filesystem::path& path) {
    return renderer_->SaveScreenshot(path);
}

std::optional<engine::Image> SdlWindow::ReadPixels() {
    return renderer_->ReadPixels();
}

bool SdlWindow::RunFrame() {
    if (stopped()) return false;
    SyncScreen();
    PollEvents();
    // Polling may have changed the size, and the callback and the step must see the current one.
    SyncScreen();
    ++frame_;
    if (callback_) callback_(*this, frame_);
    // The callback may have stopped the loop: its frame number is used up, but nothing is stepped.
    if (stopped()) return false;
    if (stepper_) {
        stepper_();
    } else {
        engine_.Step();
    }
    for (const std::filesystem::path& path : screenshots_) {
        // A failed picture is counted and the loop goes on.
        if (!renderer_->SaveScreenshot(path)) ++failedScreenshots_;
    }
    screenshots_.clear();
    renderer_->Present();
    return true;
}

int SdlWindow::Run(int maxFrames) {
    const double frequency = double(SDL_GetPerformanceFrequency());
    auto now = [frequency] { return double(SDL_GetPerformanceCounter()) / frequency; };
    FramePacer pacer(engine::Engine::kFrameDuration, kMaxLagSeconds);
    pacer.Start(now());
    int frames = 0;
    while (maxFrames <= 0 || frames < maxFrames) {
        if (!RunFrame()) break;
        ++frames;
        if (!options_.paced) continue;
        double wait = pacer.FrameDone(now());
        // SDL_Delay takes whole milliseconds and the cast drops the rest: 0.0127 s sleeps for 12
        // ms, not 13.
        if (wait > 0) SDL_Delay(Uint32(wait * 1000.0));
    }
    return frames;
}

}  // namespace platform
