#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// Plays the engine's replay to its end three times, R starting it again each time (the third at
// 8x): every check passes, and it ends on the recorded frame with the boards `ended`.
// `atTheEnd` runs at the end of each round, before R.
inline void ExpectItPlaysAsRecordedThreeTimes(engine::Engine& engine,
                                              const replay::Replay& recorded,
                                              const std::vector<replay::BoardHashes>& ended,
                                              const std::function<void()>& atTheEnd = {}) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round == 2) engine.inputQueue().PressKey(engine::Key::Num4);  // 8x
        ReplayPlayer* player = PlayToTheEnd(engine);
        ASSERT_TRUE(player);
        ASSERT_TRUE(player->finished());
        EXPECT_FALSE(player->diverged())
            << player->diverged()->section << " of board " << player->diverged()->board
            << " at frame " << player->diverged()->frame;
        EXPECT_EQ(player->checksPassed(), int(recorded.checks.size()) + 1);
        EXPECT_EQ(player->framesPlayed(), recorded.end.frame);
        EXPECT_EQ(Hashes(engine), ended);
        if (round == 2) {
            EXPECT_EQ(player->speed(), 8);
        }
        if (atTheEnd) atTheEnd();
        // R: the replay from its start, on the same engine.
        engine.inputQueue().PressKey(engine::Key::R);
        ReplayPlayer::StepFrame(engine);
        ASSERT_NE(ReplayPlayer::Active(engine), nullptr);
        EXPECT_LE(ReplayPlayer::Active(engine)->framesPlayed(), 1);
    }
}

}  // namespace recording_test
