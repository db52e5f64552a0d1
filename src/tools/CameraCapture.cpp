/*
 * Turns key presses into numbered PNG files of one camera's view. A key starts a routine that
 * waits for the end of the frame, takes a file name from the counter, draws the camera and saves
 * the picture. The counter is read from the store on waking and written back on destruction.
 */
#include "tools/CameraCapture.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "tools/CaptureService.h"
#include "tools/TransparentCapture.h"

void CameraCapture::Awake() {
    filename = capturePrefix;
    // A negative stored count would put a second minus sign into the file name, so it becomes 0.
    count = std::max(0, engine().store().GetInt(filename));
}

void CameraCapture::Update() {
    const engine::InputState& input = engine().input();
    if (input.GetKeyDown(engine::Key::S)) SaveCameraView();
    if (input.GetKeyDown(engine::Key::Q)) {
        engine().diagnostics() << "Reset Count" << std::endl;
        count = 0;
    }
}

engine::Routine CameraCapture::SaveCameraView() {
    co_await engine::EndOfFrame();
    SaveNow();
}

void CameraCapture::SaveNow() {
    const std::string file = NextFileName();
    // The count moves on even when nothing gets written: if Capture-3.png fails, the next picture
    // is still Capture-4.png.
    ++count;
    auto* camera = node().GetComponent<engine::Camera>();
    auto* service = engine().GetShared<CaptureService>();
    if (!camera || !service) {
        engine().diagnostics() << "tessilo: a camera capture needs "
                               << (camera ? "the game window" : "a camera on its node") << "; "
                               << file << " not written" << std::endl;
        return;
    }
    if (std::optional<engine::Image> picture = TransparentCapture::Capture(*camera, *service)) {
        service->SavePng(*picture, file);
    } else {
        engine().diagnostics() << "tessilo: the camera could not be drawn; " << file
                               << " not written" << std::endl;
    }
}

void CameraCapture::SaveCount() {
    engine().store().SetInt(filename, count);
    engine().store().Save();
}

void CameraCapture::OnDestroy() {
    SaveCount();
}
