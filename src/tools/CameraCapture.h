#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {
class Camera;
}

// Saves what the camera of its node sees with a transparent background: "s" saves the next
// picture as "Capture-<count>.png", "q" starts the counter again at 0. The counter is kept in
// the store under "Capture-". Made for the two names the pictures are made under.
class CameraCapture : public engine::Component {
public:
    static constexpr const char* capturePrefix = "Capture-";

    int count = 0;
    std::string filename = capturePrefix;

    std::string NextFileName() const { return filename + std::to_string(count) + ".png"; }
    // Waits for the end of the frame, then saves the capture.
    engine::Routine SaveCameraView();
    void SaveCount();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SaveNow();
};
