#pragma once

// A game scene's engine without window or sound device: memory store, recorded audio, a fixed
// seed, the language tables and a screen of a given size, stepped frame by frame on the virtual
// clock. The menus are not part of it: leaving a game for "MainMenu" only counts.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"

namespace scenes_test {

class HeadlessScene {
public:
    HeadlessScene(std::uint64_t seed, int width, int height) : engine_(MakeOptions(seed)) {
        auto audio = std::make_unique<engine::HeadlessAudio>();
        audio_ = audio.get();
        engine_.SetAudio(std::move(audio));
        engine_.screen() = {width, height, {0, 0, float(width), float(height)}};
        engine_.localization().Load(engine::FindAssetsFolder() / "lang");
        engine_.RegisterScene("MainMenu", [this](engine::Engine&) { ++mainMenuLoads; });
    }
    HeadlessScene(const HeadlessScene&) = delete;
    HeadlessScene& operator=(const HeadlessScene&) = delete;

    engine::Engine& engine() { return engine_; }
    engine::HeadlessAudio& audio() { return *audio_; }
    const engine::HeadlessAudio& audio() const { return *audio_; }
    std::string diagnostics() const { return diagnostics_->str(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine_.inputQueue().SetMousePresent(mousePresent);
            engine_.Step();
        }
    }
    void StepSeconds(double seconds) { Step(engine::FramesFor(seconds)); }
    void Press(engine::Key key) {
        engine_.inputQueue().PressKey(key);
        Step();
    }

    template <class T>
    T* Get(std::string_view path) const {
        engine::Node* node = engine_.Find(path);
        return node ? node->GetComponent<T>() : nullptr;
    }
    engine::Node* Node(std::string_view path) const { return engine_.Find(path); }

    int mainMenuLoads = 0;
    bool mousePresent = false;  // whether the frames report a mouse

private:
    engine::Engine::Options MakeOptions(std::uint64_t seed) {
        engine::Engine::Options o;
        o.seed = seed;
        o.diagnostics = diagnostics_.get();
        return o;  // the store: in memory
    }

    std::unique_ptr<std::ostringstream> diagnostics_ = std::make_unique<std::ostringstream>();
    engine::Engine engine_;
    engine::HeadlessAudio* audio_ = nullptr;
};

// Every sprite in the scene names a picture that the artwork made.
inline void ExpectEveryPictureExists(HeadlessScene& scene) {
    std::function<void(const engine::Node&)> visit = [&](const engine::Node& node) {
        if (node.sprite && !node.sprite->texture.empty()) {
            EXPECT_TRUE(scene.engine().textures().Has(node.sprite->texture))
                << node.path() << " shows \"" << node.sprite->texture << "\"";
        }
        for (std::size_t i = 0; i < node.childCount(); ++i)
            visit(*node.child(i));
    };
    for (engine::Node* root : scene.engine().roots())
        visit(*root);
}

}  // namespace scenes_test
