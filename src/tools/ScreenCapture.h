#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "tools/ScreenType.h"

// Saves pictures of the whole screen for the store pages: "c" saves the next one, named by the
// screen type and a counter kept in the store ("q" starts the counter again at 0).
class ScreenCapture final : public engine::Component {
public:
    ScreenType type = ScreenType::iPhone6Plus;
    engine::Vec2 resoluation{};
    int count = 0;
    std::string filename;

    // The active instance of `engine`, if any.
    static ScreenCapture* share(engine::Engine& engine);

    // The file the next picture goes to, such as "i6+0.png".
    std::string NextFileName() const;
    void Capture();
    void SaveCount();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool active_ = false;
};
