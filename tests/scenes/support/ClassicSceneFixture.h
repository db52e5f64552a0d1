#pragma once

// The "ClassicMode" scene on a headless engine, with helpers to press keys and to click nodes
// through the camera that shows them, as a player would.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "board/BoardController.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "scenes/ClassicModeScene.h"
#include "scenes/support/HeadlessScene.h"
#include "settings/GameDetailConfig.h"

namespace scenes_test {

struct ClassicSceneOptions {
    std::uint64_t seed = 20261222;
    int width = 720;
    int height = 960;
    int gameSpeed = 3;  // 3: no gravity, so only the test moves blocks
    bool simpleControl = true;
    bool mousePresent = false;
    // Runs on the store before the scene is built.
    std::function<void(engine::KeyValueStore&)> prepareStore;
};

class ClassicScene : public HeadlessScene {
public:
    explicit ClassicScene(ClassicSceneOptions options = {})
        : HeadlessScene(options.seed, options.width, options.height) {
        GameDetailConfig& config = GameDetailConfig::share(engine());
        config.SetGameSpeed(options.gameSpeed);
        config.SetUseSimpleControl(options.simpleControl);
        if (options.prepareStore) options.prepareStore(engine().store());
        mousePresent = options.mousePresent;
        classic_mode::Register(engine());
        engine().LoadSceneNow(classic_mode::sceneName);
    }

    BoardController& board() const { return *Get<BoardController>("/MainBoard/PlayerBoard"); }
    engine::Camera& boardCamera() const { return *Get<engine::Camera>("/Main Camera"); }
    engine::Camera& interfaceCamera() const { return *Get<engine::Camera>("/UICamera"); }

    // Steps until the board has a falling block; answers the frames it took (-1: none came).
    int StepUntilBlock(int limit = 300) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (board().activeBlock()) return i;
        }
        return -1;
    }

    // A click at a pixel (origin at the bottom left), then the frame that sees it.
    void ClickPixel(engine::Vec2 pixel) {
        engine().inputQueue().MouseMove(pixel);
        engine().inputQueue().MouseDown(pixel);
        Step();
    }
    // Where a node's centre is on the screen through a camera, in pixels from the bottom left.
    static engine::Vec2 ScreenPoint(const engine::Camera& camera, const engine::Node& node) {
        const engine::Vec3 p = camera.WorldToScreenPoint(node.worldPosition());
        return {p.x, p.y};
    }
    // Clicks the middle of an interface node.
    void Click(std::string_view path) {
        engine::Node* node = Node(path);
        if (!node) throw std::runtime_error("no node " + std::string(path));
        ClickPixel(ScreenPoint(interfaceCamera(), *node));
    }

    int SoundCount(const std::string& clip) const { return int(audio().soundsPlayed(clip)); }
};

}  // namespace scenes_test
