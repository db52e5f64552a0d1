#pragma once

// One complete board on a headless engine (memory store, recorded audio, fixed seed), stepped
// frame by frame on the virtual clock. Tests pick what they need: without the next area the
// board makes no blocks of its own and the test hands it blocks; with it the board plays from
// its block sequence.

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/BlockSequence.h"
#include "board/BlockType.h"
#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "board/BoardSideScore.h"
#include "board/GameStateManager.h"
#include "effects/FlyingScore.h"
#include "effects/LineDestroyEffect.h"
#include "effects/SoundModule.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "settings/GameDetailConfig.h"
#include "ui/GameMessageLabel.h"

namespace board_test {

struct BoardSceneOptions {
    std::uint64_t seed = 20261222;
    int gameSpeed = 3;       // 3: no gravity, so only the test moves blocks
    bool withSide = false;   // the next area and the block sequence
    bool withItems = false;  // item marks in the sequence
    // A battle: a second board (board2) under the same speed state, with its own counters,
    // flying score and (withSide) its own next and hold area on the shared sequence.
    bool twoBoards = false;
    bool attack = false;  // the attack setting the speed state reads when it starts
};

class BoardScene {
public:
    explicit BoardScene(BoardSceneOptions options = {}) : engine_(MakeOptions(options)) {
        auto audio = std::make_unique<engine::HeadlessAudio>();
        audio_ = audio.get();
        engine_.SetAudio(std::move(audio));
        GameDetailConfig& config = GameDetailConfig::share(engine_);
        config.SetGameSpeed(options.gameSpeed);
        config.SetIsSoundOn(true);
        config.SetIsAttackOn(options.attack);

        engine::Node& root = engine_.CreateNode("Game");
        engine::Node& messageNode = engine_.CreateNode("Message", &root);
        message = &messageNode.AddComponent<GameMessageLabel>();
        message->levelLabel = &engine_.CreateNode("Level", &messageNode);
        message->messageLabel = &engine_.CreateNode("Text", &messageNode);

        state = &engine_.CreateNode("State", &root).AddComponent<GameStateManager>();
        state->messageLabel = message;

        // Creation order is update order: the board first, as in the game scenes.
        board = &MakeBoard(root, "Board");
        sound = &engine_.CreateNode("Sound", &root).AddComponent<SoundModule>();
        sound->music.clear();
        flyingScore = &MakeFlyingScore(*board);
        engine::Node& sideNode = engine_.CreateNode("Side", &root);
        score = &sideNode.AddComponent<BoardSideScore>();
        Wire(*board, *score, *flyingScore);
        state->board1 = board;
        engine::Node* sideNode2 = nullptr;
        if (options.twoBoards) {
            board2 = &MakeBoard(root, "Board2");
            flyingScore2 = &MakeFlyingScore(*board2);
            sideNode2 = &engine_.CreateNode("Side2", &root);
            score2 = &sideNode2->AddComponent<BoardSideScore>();
            Wire(*board2, *score2, *flyingScore2);
            state->board2 = board2;
        }

        if (options.withSide) {
            sequence = &engine_.CreateNode("Sequence", &root).AddComponent<BlockSequence>();
            if (!options.withItems) sequence->needSpecialItem = false;
            sequence->isBattleMode = options.twoBoards;
            side = &MakeSide(sideNode, *board);
            if (sideNode2) side2 = &MakeSide(*sideNode2, *board2);
        }
    }

    engine::Engine& engine() { return engine_; }
    engine::HeadlessAudio& audio() { return *audio_; }
    std::string diagnostics() const { return diagnostics_->str(); }

    void Step(int frames = 1) { engine_.StepFrames(frames); }
    // Steps until the board has a falling block; answers the frames it took (-1: none came).
    int StepUntilBlock(int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (board->activeBlock()) return i;
        }
        return -1;
    }
    // Steps until the board has no falling block and then until it has one again.
    int StepUntilNextBlock(int limit = 600) {
        int frames = 0;
        while (board->activeBlock() && frames < limit) {
            Step();
            ++frames;
        }
        const int more = StepUntilBlock(limit);
        return more < 0 ? -1 : frames + more;
    }

    // Settles the cells of the given row words, from row 0 up, each with its cell image; a 0
    // (or an empty row word) adds nothing to its row.
    void SetRows(const std::vector<int>& rows) {
        for (std::size_t y = 0; y < rows.size(); ++y) {
            for (int x = 1; x <= BoardController::boardSizeX; ++x) {
                if (rows[y] & (1 << x)) {
                    board->AddElementToBoard(&board->CreateElementImage(nullptr, 1), x, int(y));
                }
            }
        }
    }
    // A row word from the filled columns (1..10).
    static int Row(std::initializer_list<int> columns) {
        int word = BoardController::emptyLine;
        for (int x : columns)
            word |= 1 << x;
        return word;
    }
    // A row full but for the given columns.
    static int RowWithHoles(std::initializer_list<int> holes) {
        int word = BoardController::fullLine;
        for (int x : holes)
            word &= ~(1 << x);
        return word;
    }

    // A block of a type made by the test and made the falling block at the start position, then
    // put at (x, y, rotation) without any test.
    BlockType& Spawn(int type, int rotation = 0, int x = 4, int y = 21) {
        BlockType& block = BlockType::Create(engine_);
        block.SetBoard(board);
        block.CreateBlock(type, 0);
        board->Swap(&block);
        board->isManualDown = false;
        block.current.locationX = x;
        block.current.locationY = y;
        block.current.SetRotation(rotation);
        for (std::size_t i = 0; i < block.current.elements.size(); ++i) {
            const int cell = block.current.elementLocation[i];
            block.current.elements[i].image->localPosition = {float(cell % 4), float(cell / 4), 0};
        }
        block.RelocatePosition(0);
        block.RelocateProjectedItem();
        return block;
    }

    int SoundCount(int index) const {
        return int(audio_->soundsPlayed(SoundModule::ClipName(index)));
    }

    BoardController* board = nullptr;
    BoardController* board2 = nullptr;  // twoBoards only
    BoardSideScore* score2 = nullptr;
    BoardSideArea* side2 = nullptr;
    FlyingScore* flyingScore2 = nullptr;
    GameStateManager* state = nullptr;
    BoardSideScore* score = nullptr;
    BoardSideArea* side = nullptr;
    BlockSequence* sequence = nullptr;
    SoundModule* sound = nullptr;
    FlyingScore* flyingScore = nullptr;
    GameMessageLabel* message = nullptr;

private:
    BoardController& MakeBoard(engine::Node& root, const std::string& name) {
        return engine_.CreateNode(name, &root).AddComponent<BoardController>();
    }
    FlyingScore& MakeFlyingScore(BoardController& owner) {
        return engine_.CreateNode("FlyingScore", &owner.node()).AddComponent<FlyingScore>();
    }
    void Wire(BoardController& made, BoardSideScore& counters, FlyingScore& flying) {
        made.state = state;
        made.sideScore = &counters;
        made.sound = sound;
        made.flyingScore = &flying;
        made.lineDestroyEffect = [](BoardController& b, int, int row) {
            LineDestroyEffect::Create(b.engine(), b.boardImage(), float(row));
        };
    }

    BoardSideArea& MakeSide(engine::Node& sideNode, BoardController& owner) {
        BoardSideArea& area = sideNode.AddComponent<BoardSideArea>();
        area.board = &owner;
        area.sequence = sequence;
        area.nextArea = &engine_.CreateNode("NextArea", &sideNode);
        area.holdArea = &engine_.CreateNode("HoldArea", &sideNode);
        owner.side = &area;
        return area;
    }

    engine::Engine::Options MakeOptions(const BoardSceneOptions& options) {
        engine::Engine::Options o;
        o.seed = options.seed;
        o.diagnostics = diagnostics_.get();
        return o;  // the store: in memory
    }

    std::unique_ptr<std::ostringstream> diagnostics_ = std::make_unique<std::ostringstream>();
    engine::Engine engine_;
    engine::HeadlessAudio* audio_ = nullptr;
};

}  // namespace board_test
