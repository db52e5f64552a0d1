// The page's program: the desktop's run in the window, its frames driven by the browser's
// animation frames at the game's fixed 1/30 s step, its store a file in the browser's storage
// (IndexedDB, mounted at /store by the page and copied out after each write).
#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameProgram.h"
#include "app/Percentile.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/SyncedStore.h"
#include "net/layer/WebSocketTransport.h"
#include "platform/sdl/FramePacer.h"
#include "scenes/InterfaceLayout.h"
#include "scenes/ScreenFit.h"
#include "ui/PadRemovedPause.h"

namespace {

// At most this many frames in one animation frame when the page fell behind (a slow device);
// the pacer starts again from now after a longer stall, such as a hidden page.
constexpr int kMaxCatchUp = 4;
// A scripted run goes as fast as it can but leaves the page this much of each animation frame.
constexpr double kScriptBudgetSeconds = 0.012;

struct WebRun {
    std::vector<std::string> arguments;
    CommandLine line;
    std::ostringstream out;
    std::unique_ptr<GameProgram> program;
    platform::FramePacer pacer{engine::Engine::kFrameDuration, 0.25};
    double nextDue = 0;
    bool firstFrameTold = false;
    bool ended = false;
    std::vector<double> frameMs;  // what each frame cost, for the page's figures
};

WebRun* theRun = nullptr;

double Seconds() {
    return emscripten_get_now() / 1000.0;
}

bool Frame(WebRun& run) {
    const double before = emscripten_get_now();
    const bool goOn = run.program->Frame();
    run.frameMs.push_back(emscripten_get_now() - before);
    return goOn;
}

void Finish(WebRun& run) {
    emscripten_cancel_main_loop();
    run.ended = true;
    // The last frame, while the window still shows it.
    EM_ASM({
        if (Module.onLastFrame) Module.onLastFrame();
    });
    const int status = run.program->Close();
    const std::string out = run.out.str();
    std::cout << out << std::flush;
    EM_ASM(
        {
            if (Module.onGameEnded)
                Module.onGameEnded($0, UTF8ToString($1), {frames : $2, medianMs : $3, p99Ms : $4});
        },
        status, out.c_str(), int(run.frameMs.size()), Percentile(run.frameMs, 0.5),
        Percentile(run.frameMs, 0.99));
}

void Tick(void* data) {
    WebRun& run = *static_cast<WebRun*>(data);
    const double now = Seconds();
    if (!run.program->paced()) {
        const double end = now + kScriptBudgetSeconds;
        do {
            if (!Frame(run)) return Finish(run);
        } while (Seconds() < end);
    } else {
        if (now < run.nextDue) return;
        for (int i = 0; i < kMaxCatchUp; ++i) {
            if (!Frame(run)) return Finish(run);
            const double wait = run.pacer.FrameDone(Seconds());
            if (wait > 0) {
                run.nextDue = Seconds() + wait;
                break;
            }
        }
    }
    if (!run.firstFrameTold) {
        run.firstFrameTold = true;
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    }
}

}  // namespace

extern "C" {

// The page was hidden (another tab, the home screen): the game pauses where it can, as for an
// unplugged game pad; the browser stops the animation frames meanwhile.
EMSCRIPTEN_KEEPALIVE void tessilo_page_hidden() {
    if (!theRun || theRun->ended) return;
    engine::Engine* engine = theRun->program->engine();
    engine::Node* node = engine ? engine->Find("/UI Root/InGameGUIControl") : nullptr;
    if (auto* pause = node ? node->GetComponent<PadRemovedPause>() : nullptr) pause->PauseNow();
}

// Where a node's centre is on the canvas through a camera, in pixels from the top left (axis 0:
// x, 1: y), -1 when either is missing: the page's test touches buttons where they are shown.
EMSCRIPTEN_KEEPALIVE double tessilo_screen_point(const char* cameraPath, const char* nodePath,
                                                 int axis) {
    engine::Engine* engine = theRun && !theRun->ended ? theRun->program->engine() : nullptr;
    engine::Node* cameraNode = engine ? engine->Find(cameraPath) : nullptr;
    engine::Node* node = engine ? engine->Find(nodePath) : nullptr;
    auto* camera = cameraNode ? cameraNode->GetComponent<engine::Camera>() : nullptr;
    if (!camera || !node) return -1;
    const engine::Vec3 p = camera->WorldToScreenPoint(node->worldPosition());
    return axis == 0 ? p.x : float(engine->screen().height) - p.y;
}

// What the screen shows, as the game lays it out: the scene, the canvas's pixels and pixel
// ratio, and the named boxes of the board views, the touch targets and the panels that show, in
// pixels from the top left (JSON, for the page's test).
EMSCRIPTEN_KEEPALIVE const char* tessilo_layout() {
    static std::string answer;
    engine::Engine* engine = theRun && !theRun->ended ? theRun->program->engine() : nullptr;
    nlohmann::json layout = nlohmann::json::object();
    if (engine) {
        const engine::Screen& screen = engine->screen();
        layout["scene"] = engine->sceneName();
        layout["width"] = screen.width;
        layout["height"] = screen.height;
        layout["pixelRatio"] = screen.pixelRatio;
        nlohmann::json parts = nlohmann::json::array();
        engine::Node* root = engine->Find("/UI Root");
        auto* fit = root ? root->GetComponent<InterfaceLayout>() : nullptr;
        if (fit) {
            layout["fitted"] = fit->isFitted();
            for (const screen_fit::Part& part : fit->Parts(true)) {
                const float h = float(screen.height);
                parts.push_back(
                    {{"name", part.name},
                     {"box", {part.box.x0, h - part.box.y1, part.box.x1, h - part.box.y0}},
                     {"needed", part.needed},
                     {"touch", part.touch}});
            }
        }
        layout["parts"] = parts;
    }
    answer = layout.dump();
    return answer.c_str();
}

// The frames' cost so far: count, median and 99th percentile in milliseconds.
EMSCRIPTEN_KEEPALIVE double tessilo_frame_cost(int which) {
    if (!theRun) return 0;
    if (which == 0) return double(theRun->frameMs.size());
    return Percentile(theRun->frameMs, which == 1 ? 0.5 : 0.99);
}
}

// A page served by a host of the battle joins it over its WebSocket link: the page asks its own
// origin for the link's path once, at the start (a host answers it, a plain web server has no
// such file), and keeps the link's address when it is there.
// clang-format off
EM_JS(void, tessilo_probe_host_link, (const char* path), {
    Module.tessiloHostLink = "";
    if (location.protocol !== 'http:' && location.protocol !== 'https:') return;
    const url = (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host +
                UTF8ToString(path);
    fetch(UTF8ToString(path), { cache: 'no-store' })
        .then((answer) => { if (answer.ok) Module.tessiloHostLink = url; })
        .catch(() => {});
});
EM_JS(int, tessilo_host_link, (char* out, int size), {
    const link = Module.tessiloHostLink || "";
    stringToUTF8(link, out, size);
    return lengthBytesUTF8(link);
});
// clang-format on

int main(int argc, char** argv) {
    theRun = new WebRun;  // lives as long as the page
    WebRun* run = theRun;
    run->arguments.assign(argv, argv + argc);
    bool hasPrefs = false;
    for (const std::string& argument : run->arguments)
        hasPrefs = hasPrefs || argument == "--prefs";
    // The page mounts the browser's storage at /store before the program starts.
    if (!hasPrefs) {
        run->arguments.push_back("--prefs");
        run->arguments.push_back("/store/prefs.sqlite");
    }
    std::vector<const char*> pointers;
    for (const std::string& argument : run->arguments)
        pointers.push_back(argument.c_str());
    run->line = CommandLine::Parse(int(pointers.size()), pointers.data());
    if (run->line.action != CommandLine::Action::Play || run->line.headless) {
        std::cerr << "tessilo: the page plays in its window only"
                  << (run->line.action == CommandLine::Action::Error ? ": " + run->line.error
                                                                     : std::string())
                  << "\n";
        EM_ASM({
            if (Module.onGameEnded) Module.onGameEnded(2, "", {});
        });
        return 2;
    }
    GameProgram::Hooks hooks;
    hooks.wrapStore = [](std::unique_ptr<engine::KeyValueStore> store) {
        return std::make_unique<engine::SyncedStore>(std::move(store), [] {
            EM_ASM({
                if (Module.syncStore) Module.syncStore();
            });
        });
    };
    // The canvas is drawn by SDL's software renderer: the same pictures as the desktop's
    // software renderer, readable from the page at any time.
    hooks.softwareRenderer = true;
    hooks.localNetwork = false;
    tessilo_probe_host_link(netlayer::WebSocketTransport::kPath);
    hooks.hostLink = [] {
        char link[256];
        return tessilo_host_link(link, sizeof link) < int(sizeof link) ? std::string(link)
                                                                       : std::string();
    };
    // The browser's own answer, which its online and offline events keep current.
    hooks.networkReachable = [] { return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0; };
    hooks.mousePresent =
        EM_ASM_INT({ return matchMedia('(any-pointer: fine)').matches ? 1 : 0; }) != 0;
    run->program = std::make_unique<GameProgram>(run->line, run->out, std::cerr, hooks);
    if (const int status = run->program->Open(); status >= 0) {
        run->ended = true;
        EM_ASM(
            {
                if (Module.onGameEnded) Module.onGameEnded($0, "", {});
            },
            status);
        return status;
    }
    run->pacer.Start(Seconds());
    emscripten_set_main_loop_arg(Tick, run, 0, false);
    return 0;
}
