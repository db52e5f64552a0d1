#pragma once

// The "ShapeMaker" scene on a headless engine, with clicks through its camera as a developer
// would click, and the prints caught in a stream.

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "scenes/ShapeMakerScene.h"
#include "tools/MainMaker.h"
#include "tools/TypeMaker.h"

namespace tools_test {

class ShapeMakerScene {
public:
    explicit ShapeMakerScene(int width = 720, int height = 960) : engine_(MakeOptions()) {
        engine_.SetAudio(std::make_unique<engine::HeadlessAudio>());
        engine_.screen() = {width, height, {0, 0, float(width), float(height)}};
        engine_.localization().Load(engine::FindAssetsFolder() / "lang");
        shape_maker::Register(engine_);
        engine_.LoadSceneNow(shape_maker::sceneName);
        main().console = &console_;
        engine_.StepSeconds(0.2);  // past the delayed start
    }

    engine::Engine& engine() { return engine_; }
    MainMaker& main() { return *engine_.Find("/ShapeMaker")->GetComponent<MainMaker>(); }
    TypeMaker& grid(int rotation) { return *main().makers[std::size_t(rotation)]; }
    engine::Node& Node(std::string_view path) {
        engine::Node* node = engine_.Find(path);
        if (!node) throw std::runtime_error("no node " + std::string(path));
        return *node;
    }
    engine::Camera& camera() { return *Node("/UICamera").GetComponent<engine::Camera>(); }

    // A click on the node's centre through the scene's camera, then one frame.
    void Click(std::string_view path) {
        const engine::Vec3 p = camera().WorldToScreenPoint(Node(path).worldPosition());
        engine_.inputQueue().MouseMove({p.x, p.y});
        engine_.inputQueue().MouseDown({p.x, p.y});
        engine_.Step();
    }
    void ClickCell(int rotation, int cell) {
        Click("/ShapeMaker/Grid-" + std::to_string(rotation) + "/Bricks/Brick-" +
              std::to_string(cell));
    }

    // What the prints wrote since the last call.
    std::string TakeConsole() {
        std::string text = console_.str();
        console_.str("");
        return text;
    }
    std::string diagnostics() const { return diagnostics_->str(); }

private:
    engine::Engine::Options MakeOptions() {
        engine::Engine::Options options;
        options.seed = 1;
        options.diagnostics = diagnostics_.get();
        return options;
    }

    std::unique_ptr<std::ostringstream> diagnostics_ = std::make_unique<std::ostringstream>();
    engine::Engine engine_;
    std::ostringstream console_;
};

}  // namespace tools_test
