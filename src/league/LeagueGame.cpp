/*
 * Plays one planned game on an engine that lives only for the call. The league's battle options go
 * into the engine's config before the battle scene loads, and then each board's computer gets its
 * level. While the engine is stepped, two callbacks on the match add up the attacks, and the
 * remaining figures are read off the boards at the end. Counting is done by board and turned back
 * into the plan's a and b just before the result is returned.
 */
#include "league/LeagueGame.h"

#include <memory>
#include <sstream>

#include "ai/ComputerControl.h"
#include "ai/ComputerLevel.h"
#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "board/BoardSideScore.h"
#include "board/GameStateManager.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "scenes/AIBattleModeScene.h"
#include "settings/GameDetailConfig.h"

namespace league {

namespace {

int PiecesPlayed(const BoardController& board) {
    // Blocks made by the next area less the ones still waiting in the preview column.
    if (!board.side) return 0;
    // With a currentBlockIndexID of 30 and 5 blocks in the preview, 25 were played.
    return board.side->currentBlockIndexID - int(board.side->nextBlockInfo.size());
}

}  // namespace

std::optional<GameResult> PlayGame(const GamePlan& plan, const Settings& settings,
                                   const std::atomic<bool>* stop) {
    // Declared before the engine, which is given its address, so that it is destroyed after it.
    std::ostringstream diagnostics;  // a league's games have nothing to tell
    engine::Engine::Options options;
    options.seed = plan.seed;
    options.store = std::make_unique<engine::MemoryStore>();
    options.diagnostics = &diagnostics;
    engine::Engine engine(std::move(options));
    engine.SetAudio(std::make_unique<engine::HeadlessAudio>());
    GameDetailConfig& config = GameDetailConfig::share(engine);
    config.SetSpecialItemRate(settings.itemRate);
    config.SetIsAttackOn(settings.attacks);
    config.SetUseComplexBlockType(settings.complexBlocks);
    config.SetUseDifferentBlockSequence(settings.differentSequences);
    config.SetGameSpeed(settings.gameSpeed);
    ai_battle_mode::Register(engine);
    engine.LoadSceneNow(ai_battle_mode::sceneName);
    GameStateManager* match = GameStateManager::Of(engine);
    if (!match || !match->board1 || !match->board2) return std::nullopt;
    BoardController& board1 = *match->board1;
    BoardController& board2 = *match->board2;
    // With levelA 2, levelB 5 and aOnBoard1 false, board 1 plays level 5 and board 2 level 2.
    const int level1 = plan.aOnBoard1 ? plan.levelA : plan.levelB;
    const int level2 = plan.aOnBoard1 ? plan.levelB : plan.levelA;
    // As the program places them: the computer's board takes its level first, then a computer
    // of its own level comes onto the player's board.
    if (auto* control = board2.node().GetComponent<ComputerControl>()) {
        auto& fixed = board2.node().AddComponent<ComputerLevel>();
        fixed.control = control;
        fixed.level = level2;
    }
    ComputerLevel::Attach(board1, level1);

    SideResult side1, side2;
    // A board that is neither of the two yields null, and the callbacks then count nothing.
    auto sideOf = [&](const BoardController* board) -> SideResult* {
        if (board == &board1) return &side1;
        if (board == &board2) return &side2;
        return nullptr;
    };
    match->onGarbageSent = [&](BoardController* from, int rows) {
        if (SideResult* side = sideOf(from)) side->garbageSent += rows;
    };
    match->onItemAttackSent = [&](BoardController* from, int) {
        if (SideResult* side = sideOf(from)) side->itemAttacksSent += 1;
    };
    // At least one frame, however short the limit. Summary::Of computes the same number to tell
    // draws by the cap, so the two expressions must stay alike.
    const int cap = std::max(1, engine::FramesFor(settings.maxSeconds));
    while (!match->isGameover && engine.frame() < cap) {
        // Looked at before every step, so a stop drops the game at once and its partial counts are
        // never reported.
        if (stop && stop->load(std::memory_order_relaxed)) return std::nullopt;
        engine.Step();
    }
    // The callbacks hold references to locals that are destroyed before the engine, so they are
    // removed once the counting is over.
    match->onGarbageSent = nullptr;
    match->onItemAttackSent = nullptr;
    for (auto [board, side] : {std::pair{&board1, &side1}, std::pair{&board2, &side2}}) {
        side->pieces = PiecesPlayed(*board);
        side->lines = board->sideScore ? board->sideScore->lineNumber() : 0;
        side->garbageTaken = board->garbageRowsTaken;
    }

    GameResult result;
    result.plan = plan;
    result.frames = engine.frame();
    result.seconds = engine.time();
    result.a = plan.aOnBoard1 ? side1 : side2;
    result.b = plan.aOnBoard1 ? side2 : side1;
    // The board still playing wins; none while both play (the cap) or if both are over.
    if (board1.isGameOver != board2.isGameOver) result.winner = board1.isGameOver ? level2 : level1;
    return result;
}

}  // namespace league
