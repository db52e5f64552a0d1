#pragma once

// Any game scene ("ClassicMode", "AIBattleMode", "Demo") on a headless engine (memory store,
// recorded audio, fixed seed, the device services for the back key), stepped frame by frame on
// the virtual clock, with the battle options written to the store first.

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "board/BoardController.h"
#include "device/DeviceCallManager.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "scenes/AIBattleModeScene.h"
#include "scenes/ClassicModeScene.h"
#include "scenes/DemoScene.h"
#include "ui/GameDetailConfig.h"

namespace scenes_test {

struct GameSceneOptions {
    std::string scene = "AIBattleMode";
    std::uint64_t seed = 20261222;
    int width = 720;
    int height = 960;
    int gameSpeed = 3;  // 3: no gravity, so only the players move blocks
    int aiLevel = 0;
    bool attack = true;
    bool differentSequence = true;
    bool complexBlocks = true;
    int itemRate = 0;
    // Runs on the store after the options, before the scene is built.
    std::function<void(engine::KeyValueStore&)> prepareStore;
};

class GameScene {
public:
    static constexpr const char* playerBoard = "/MainBoard/PlayerBoard";
    static constexpr const char* otherBoard = "/OtherBoard/OtherBoard";

    explicit GameScene(GameSceneOptions options = {}) : engine_(MakeOptions(options)) {
        auto audio = std::make_unique<engine::HeadlessAudio>();
        audio_ = audio.get();
        engine_.SetAudio(std::move(audio));
        engine_.screen() = {
            options.width, options.height, {0, 0, float(options.width), float(options.height)}};
        GameDetailConfig& config = GameDetailConfig::share(engine_);
        config.SetGameSpeed(options.gameSpeed);
        config.SetAILevel(options.aiLevel);
        config.SetIsAttackOn(options.attack);
        config.SetUseDifferentBlockSequence(options.differentSequence);
        config.SetUseComplexBlockType(options.complexBlocks);
        config.SetSpecialItemRate(options.itemRate);
        if (options.prepareStore) options.prepareStore(engine_.store());
        engine_.localization().Load(engine::FindAssetsFolder() / "lang");
        DeviceCallManager::share(engine_);  // the back key
        classic_mode::Register(engine_);
        ai_battle_mode::Register(engine_);
        demo::Register(engine_);
        // The menus are not part of these scenes; leaving a game only counts here.
        engine_.RegisterScene("MainMenu", [this](engine::Engine&) { ++mainMenuLoads; });
        engine_.LoadSceneNow(options.scene);
    }

    engine::Engine& engine() { return engine_; }
    engine::HeadlessAudio& audio() { return *audio_; }
    std::string diagnostics() const { return diagnostics_->str(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine_.Step();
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
    BoardController& player() const { return *Get<BoardController>(playerBoard); }
    BoardController& other() const { return *Get<BoardController>(otherBoard); }

    // Settles the cells of rows 0..19 but the two edge columns, so that no block can complete a
    // row (none spans ten columns) and the board tops out within a few landings. A row whose
    // edges are both taken already keeps its first empty cell open.
    static void FillToTheDeadLine(BoardController& board) {
        constexpr int last = BoardController::boardSizeX;
        for (int row = 0; row < BoardController::deadLine; ++row) {
            const int data = board.GetBoardData(row);
            auto empty = [data](int x) { return (data & (1 << x)) == 0; };
            int keep = -1;
            if (!empty(1) && !empty(last)) {
                for (int x = 2; x < last && keep < 0; ++x)
                    if (empty(x)) keep = x;
            }
            for (int x = 2; x < last; ++x) {
                if (x == keep || !empty(x)) continue;
                board.AddElementToBoard(&board.CreateElementImage(nullptr, 18), x, row);
            }
        }
    }

    int mainMenuLoads = 0;

private:
    engine::Engine::Options MakeOptions(const GameSceneOptions& options) {
        engine::Engine::Options o;
        o.seed = options.seed;
        o.diagnostics = diagnostics_.get();
        o.store = std::make_unique<engine::MemoryStore>();
        return o;
    }

    std::unique_ptr<std::ostringstream> diagnostics_ = std::make_unique<std::ostringstream>();
    engine::Engine engine_;
    engine::HeadlessAudio* audio_ = nullptr;
};

}  // namespace scenes_test
