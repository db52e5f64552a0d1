#pragma once

#include <vector>

#include "board/BoardController.h"
#include "board/BoardStateHash.h"
#include "board/GameStateManager.h"
#include "engine/Engine.h"
#include "recording/ReplayPlayer.h"
#include "replay/ReplayFile.h"

namespace recording_test {

// The hashes of the engine's boards as they stand, the player's first; `boardAlone` leaves out
// what both boards of a match share (as the network's check compares them).
inline std::vector<replay::BoardHashes> Hashes(engine::Engine& engine, bool boardAlone = false) {
    std::vector<replay::BoardHashes> hashes;
    if (GameStateManager* match = GameStateManager::Of(engine)) {
        for (BoardController* board : {match->board1, match->board2}) {
            if (board)
                hashes.push_back(boardAlone ? BoardStateHash::OfBoardAlone(*board)
                                            : BoardStateHash::Of(*board));
        }
    }
    return hashes;
}

// Steps the engine as the window does until the replay is finished (or `limit` frames).
inline ReplayPlayer* PlayToTheEnd(engine::Engine& engine, int limit = 200'000) {
    for (int i = 0; i < limit; ++i) {
        ReplayPlayer* player = ReplayPlayer::Active(engine);
        if (!player || player->finished()) return player;
        ReplayPlayer::StepFrame(engine);
    }
    return ReplayPlayer::Active(engine);
}

}  // namespace recording_test
