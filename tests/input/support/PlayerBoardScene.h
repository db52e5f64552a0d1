#pragma once

// A player's board on a headless engine (memory store, recorded audio, fixed seed): board,
// speed state without gravity, block sequence, next and hold area with two hold buttons, and
// the player's input components. Stepped frame by frame on the virtual clock.

#include <memory>
#include <sstream>

#include "board/BlockSequence.h"
#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "board/BoardSideScore.h"
#include "board/GameStateManager.h"
#include "effects/SoundModule.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "input/HoldButton.h"
#include "input/PlayerAction.h"
#include "ui/GameDetailConfig.h"

namespace input_test {

class PlayerBoardScene {
public:
    PlayerBoardScene() : engine_(MakeOptions()) {
        auto audio = std::make_unique<engine::HeadlessAudio>();
        audio_ = audio.get();
        engine_.SetAudio(std::move(audio));
        // No automatic fall: only the test moves the block.
        GameDetailConfig::share(engine_).SetGameSpeed(3);

        engine::Node& root = engine_.CreateNode("Game");
        state = &engine_.CreateNode("State", &root).AddComponent<GameStateManager>();
        engine::Node& boardNode = engine_.CreateNode("Board", &root);
        board = &boardNode.AddComponent<BoardController>();
        sound = &engine_.CreateNode("Sound", &root).AddComponent<SoundModule>();
        sound->music.clear();
        engine::Node& sideNode = engine_.CreateNode("Side", &root);
        score = &sideNode.AddComponent<BoardSideScore>();
        sequence = &engine_.CreateNode("Sequence", &root).AddComponent<BlockSequence>();
        sequence->needSpecialItem = false;
        side = &sideNode.AddComponent<BoardSideArea>();
        side->board = board;
        side->sequence = sequence;
        side->nextArea = &engine_.CreateNode("NextArea", &sideNode);
        side->holdArea = &engine_.CreateNode("HoldArea", &sideNode);
        for (int i = 0; i < BoardSideArea::holdSlotCount; ++i) {
            engine::Node& buttonNode = engine_.CreateNode("HoldButton", side->holdArea);
            buttonNode.localPosition = {0, -3.0f * float(i), 0};
            buttonNode.sprite.emplace();
            buttonNode.sprite->color = {0.4f, 0.4f, 0.4f, 1};
            buttonNode.collider.emplace();
            holdButtons[i] = &buttonNode.AddComponent<HoldButton>();
            holdButtons[i]->board = side;
            holdButtons[i]->index = i;
            side->holdButtons[std::size_t(i)] = holdButtons[i];
        }
        board->state = state;
        board->side = side;
        board->sideScore = score;
        board->sound = sound;
        state->board1 = board;

        player = &engine_.CreateNode("Player", &root).AddComponent<PlayerAction>();
        player->control = board;
    }

    engine::Engine& engine() { return engine_; }
    engine::HeadlessAudio& audio() { return *audio_; }
    void Step(int frames = 1) { engine_.StepFrames(frames); }
    // Steps until the board has its falling block; false when none came.
    bool StepUntilBlock(int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            if (board->activeBlock()) return true;
            Step();
        }
        return board->activeBlock() != nullptr;
    }
    int SoundCount(int index) const {
        int count = 0;
        for (const auto& event : audio_->events) {
            if (event.what == "sound" && event.clip == SoundModule::ClipName(index)) ++count;
        }
        return count;
    }

    BoardController* board = nullptr;
    GameStateManager* state = nullptr;
    BoardSideArea* side = nullptr;
    BoardSideScore* score = nullptr;
    BlockSequence* sequence = nullptr;
    SoundModule* sound = nullptr;
    HoldButton* holdButtons[BoardSideArea::holdSlotCount] = {};
    PlayerAction* player = nullptr;

private:
    engine::Engine::Options MakeOptions() {
        engine::Engine::Options o;
        o.seed = 20261222;
        o.diagnostics = diagnostics_.get();
        o.store = std::make_unique<engine::MemoryStore>();
        return o;
    }

    std::unique_ptr<std::ostringstream> diagnostics_ = std::make_unique<std::ostringstream>();
    engine::Engine engine_;
    engine::HeadlessAudio* audio_ = nullptr;
};

}  // namespace input_test
