#include "app/GameSummary.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "board/BoardSideScore.h"
#include "board/GameStateManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

// FNV-1a 32 over 32-bit words, low byte first.
std::uint32_t Fnv1a(const std::vector<std::uint32_t>& words) {
    std::uint32_t hash = 2166136261u;
    for (std::uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (word >> shift) & 0xFFu;
            hash *= 16777619u;
        }
    }
    return hash;
}

}  // namespace

nlohmann::json GameSummary::Of(engine::Engine& engine, std::optional<std::uint64_t> seed) {
    nlohmann::json summary;
    summary["scene"] = engine.sceneName();
    summary["frames"] = engine.frame();
    summary["seconds"] = engine.time();
    if (seed) summary["seed"] = *seed;
    nlohmann::json boards = nlohmann::json::array();
    std::vector<std::uint32_t> boardHashes;
    std::function<void(engine::Node&)> visit = [&](engine::Node& node) {
        if (node.destroyRequested()) return;
        if (auto* board = node.GetComponent<BoardController>()) {
            nlohmann::json entry;
            entry["path"] = node.path();
            entry["score"] = board->sideScore ? board->sideScore->score : 0;
            entry["lines"] = board->sideScore ? board->sideScore->lineNumber() : 0;
            // Blocks made by the next area less the ones still waiting in the preview column.
            int pieces = 0;
            if (board->side) {
                pieces = board->side->currentBlockIndexID - int(board->side->nextBlockInfo.size());
            }
            entry["pieces"] = pieces;
            entry["level"] = board->state ? board->state->level() : 0;
            entry["gameOver"] = board->isGameOver;
            entry["paused"] = board->isPause;
            // The block types in play: falling (-1: none), the preview column, the hold slots.
            entry["falling"] = board->activeBlock() ? board->activeBlock()->type() : -1;
            nlohmann::json next = nlohmann::json::array(), hold = nlohmann::json::array();
            if (board->side) {
                for (const auto& block : board->side->nextBlockInfo)
                    next.push_back(block ? block->type() : -1);
                for (const auto& block : board->side->holdBlockInfo)
                    hold.push_back(block ? block->type() : -1);
            }
            entry["next"] = std::move(next);
            entry["hold"] = std::move(hold);
            // Where blocks settled, top row first: "#" a settled cell, "." an empty one.
            nlohmann::json rows = nlohmann::json::array();
            for (int y = BoardController::boardSizeY - 1; y >= 0; --y) {
                std::string row(std::size_t(BoardController::boardSizeX), '.');
                for (int x = 1; x <= BoardController::boardSizeX; ++x) {
                    if (board->GetBoardData(y) & (1 << x)) row[std::size_t(x - 1)] = '#';
                }
                rows.push_back(std::move(row));
            }
            entry["rows"] = std::move(rows);
            // The board's settled rows, score and lines: two devices that hold copies of one
            // board agree on it.
            std::vector<std::uint32_t> words(board->boardElement.begin(),
                                             board->boardElement.end());
            words.push_back(std::uint32_t(entry["score"].get<int>()));
            words.push_back(std::uint32_t(entry["lines"].get<int>()));
            const std::uint32_t hash = Fnv1a(words);
            entry["hash"] = hash;
            boardHashes.push_back(hash);
            boards.push_back(std::move(entry));
        }
        for (std::size_t i = 0; i < node.childCount(); ++i)
            visit(*node.child(i));
    };
    for (engine::Node* root : engine.roots())
        visit(*root);
    // The match: over once a board has topped out; in a battle the winner is the board still
    // playing (none while both play, or if both are over).
    const GameStateManager* state = GameStateManager::Of(engine);
    summary["over"] = state ? state->isGameover : false;
    nlohmann::json winner = nullptr;
    if (state && state->board1 && state->board2 &&
        state->board1->isGameOver != state->board2->isGameOver) {
        winner = (state->board1->isGameOver ? state->board2 : state->board1)->node().path();
    }
    summary["winner"] = std::move(winner);
    summary["boards"] = std::move(boards);
    // All boards together, whichever of them a device holds where: the same on both devices of
    // a network match that played alike.
    std::sort(boardHashes.begin(), boardHashes.end());
    summary["boardHash"] = Fnv1a(boardHashes);
    return summary;
}
