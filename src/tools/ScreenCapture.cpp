/*
 * Saves numbered pictures of the whole screen on a key press. Starting picks the screen type,
 * loads the counter stored under that type's name and registers the component as the engine's
 * shared instance. Destruction stores the counter and gives up that place.
 */
#include "tools/ScreenCapture.h"

#include <algorithm>
#include <ostream>

#include "engine/Engine.h"
#include "tools/CaptureService.h"

ScreenCapture* ScreenCapture::share(engine::Engine& engine) {
    return engine.GetShared<ScreenCapture>();
}

void ScreenCapture::Awake() {
    ScreenCapture* active = share(engine());
    // A component that wakes while another is registered removes itself, leaving the first in
    // charge.
    if (active && active != this) engine().Destroy(*this);
}

void ScreenCapture::Start() {
    const engine::Screen& screen = engine().screen();
    // The type is chosen once, so a later change of screen size updates resoluation but neither
    // the file names nor the counter's key.
    type = ScreenTypeFor(screen.width, screen.height);
    filename = "ScreenCapture-" + std::string(ScreenTypeName(type));
    count = std::max(0, engine().store().GetInt(filename));
    engine().SetShared<ScreenCapture>(this);
    active_ = true;
}

void ScreenCapture::Update() {
    const engine::Screen& screen = engine().screen();
    resoluation = {float(screen.width), float(screen.height)};
    const engine::InputState& input = engine().input();
    if (input.GetKeyDown(engine::Key::C)) Capture();
    if (input.GetKeyDown(engine::Key::Q)) {
        engine().diagnostics() << "Reset Count" << std::endl;
        count = 0;
    }
}

std::string ScreenCapture::NextFileName() const {
    return std::string(ScreenTypePrefix(type)) + std::to_string(count) + ".png";
}

void ScreenCapture::Capture() {
    if (auto* service = engine().GetShared<CaptureService>()) {
        service->SaveScreen(NextFileName());
    } else {
        engine().diagnostics() << "tessilo: screen capture needs the game window; "
                               << NextFileName() << " not written" << std::endl;
    }
    // Counts up even without a window, so the number of a picture that was not written is skipped.
    ++count;
}

void ScreenCapture::SaveCount() {
    if (filename.empty()) return;  // never started: no counter of its own
    engine().store().SetInt(filename, count);
    engine().store().Save();
}

void ScreenCapture::OnDestroy() {
    // A component destroyed before its Start has loaded no counter, so it must leave the store and
    // the shared entry alone.
    if (!active_) return;
    SaveCount();
    // Clears the entry only while it still points here, so another instance registered since then
    // keeps its place.
    if (share(engine()) == this) engine().SetShared<ScreenCapture>(nullptr);
}
