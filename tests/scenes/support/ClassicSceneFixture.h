#pragma once

// The "ClassicMode" scene on a headless engine (memory store, recorded audio, fixed seed),
// stepped frame by frame, with helpers to press keys and to click nodes through the camera that
// shows them, as a player would.

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "board/BoardController.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "scenes/ClassicModeScene.h"
#include "ui/GameDetailConfig.h"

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

class ClassicScene {
public:
    explicit ClassicScene(ClassicSceneOptions options = {}) : engine_(MakeOptions(options)) {
        auto audio = std::make_unique<engine::HeadlessAudio>();
        audio_ = audio.get();
        engine_.SetAudio(std::move(audio));
        engine_.screen() = {
            options.width, options.height, {0, 0, float(options.width), float(options.height)}};
        GameDetailConfig& config = GameDetailConfig::share(engine_);
        config.SetGameSpeed(options.gameSpeed);
        config.SetUseSimpleControl(options.simpleControl);
        if (options.prepareStore) options.prepareStore(engine_.store());
        mousePresent_ = options.mousePresent;
        engine_.localization().Load(engine::FindAssetsFolder() / "lang");
        classic_mode::Register(engine_);
        // The menus are not part of this scene; leaving the game only counts here.
        engine_.RegisterScene("MainMenu", [this](engine::Engine&) { ++mainMenuLoads; });
        engine_.LoadSceneNow(classic_mode::sceneName);
    }

    engine::Engine& engine() { return engine_; }
    engine::HeadlessAudio& audio() { return *audio_; }
    std::string diagnostics() const { return diagnostics_->str(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine_.inputQueue().SetMousePresent(mousePresent_);
            engine_.Step();
        }
    }
    void StepSeconds(double seconds) { Step(engine::FramesFor(seconds)); }

    template <class T>
    T* Get(std::string_view path) const {
        engine::Node* node = engine_.Find(path);
        return node ? node->GetComponent<T>() : nullptr;
    }
    engine::Node* Node(std::string_view path) const { return engine_.Find(path); }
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

    void Press(engine::Key key) {
        engine_.inputQueue().PressKey(key);
        Step();
    }
    // A click at a pixel (origin at the bottom left), then the frame that sees it.
    void ClickPixel(engine::Vec2 pixel) {
        engine_.inputQueue().MouseMove(pixel);
        engine_.inputQueue().MouseDown(pixel);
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

    int SoundCount(const std::string& clip) const {
        int count = 0;
        for (const auto& event : audio_->events) {
            if (event.what == "sound" && event.clip == clip) ++count;
        }
        return count;
    }

    int mainMenuLoads = 0;

private:
    engine::Engine::Options MakeOptions(const ClassicSceneOptions& options) {
        engine::Engine::Options o;
        o.seed = options.seed;
        o.diagnostics = diagnostics_.get();
        o.store = std::make_unique<engine::MemoryStore>();
        return o;
    }

    std::unique_ptr<std::ostringstream> diagnostics_ = std::make_unique<std::ostringstream>();
    engine::Engine engine_;
    engine::HeadlessAudio* audio_ = nullptr;
    bool mousePresent_ = false;
};

}  // namespace scenes_test
