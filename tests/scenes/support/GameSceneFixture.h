#pragma once

// Any game scene ("ClassicMode", "AIBattleMode", "Demo") on a headless engine with the device
// services for the back key, the battle options written to the store first.

#include <cstdint>
#include <functional>
#include <string>

#include "board/BoardController.h"
#include "device/DeviceCallManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "scenes/AIBattleModeScene.h"
#include "scenes/ClassicModeScene.h"
#include "scenes/DemoScene.h"
#include "scenes/support/HeadlessScene.h"
#include "settings/GameDetailConfig.h"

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
    // Runs on the engine last, before the scene is built.
    std::function<void(engine::Engine&)> prepareEngine;
};

class GameScene : public HeadlessScene {
public:
    static constexpr const char* playerBoard = "/MainBoard/PlayerBoard";
    static constexpr const char* otherBoard = "/OtherBoard/OtherBoard";

    explicit GameScene(GameSceneOptions options = {})
        : HeadlessScene(options.seed, options.width, options.height) {
        GameDetailConfig& config = GameDetailConfig::share(engine());
        config.SetGameSpeed(options.gameSpeed);
        config.SetAILevel(options.aiLevel);
        config.SetIsAttackOn(options.attack);
        config.SetUseDifferentBlockSequence(options.differentSequence);
        config.SetUseComplexBlockType(options.complexBlocks);
        config.SetSpecialItemRate(options.itemRate);
        if (options.prepareStore) options.prepareStore(engine().store());
        DeviceCallManager::share(engine());  // the back key
        if (options.prepareEngine) options.prepareEngine(engine());
        classic_mode::Register(engine());
        ai_battle_mode::Register(engine());
        demo::Register(engine());
        engine().LoadSceneNow(options.scene);
    }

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
};

}  // namespace scenes_test
