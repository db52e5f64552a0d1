#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "board/BlockSequence.h"
#include "board/BoardMatch.h"
#include "replay/ReplayFile.h"
#include "rules/BlockSequenceDetail.h"

class BoardController;
class GameStateManager;

// A network match played back from its replay, with no network: its boards take their blocks,
// garbage rows, start and the server's speed from the replay's records, at the points where
// they arrived when it was played. Nothing is sent; the recorded operations move the boards.
class ReplayMatch final : public BlockSequence::NetworkSource {
public:
    // Puts the boards of the running scene (board1 the recording device's own) on this match.
    void Install(GameStateManager& state, const std::array<int, 2>& lists);
    // One of the replay's match records (network_replay kinds).
    void Take(const replay::Operation& record);

    BlockSequenceDetail GetBlockSequence(int index, BoardController* board) override;

private:
    class Board final : public BoardMatch {
    public:
        ReplayMatch* match = nullptr;
        int index = 0;
        bool countsDown() const override { return false; }
        bool allPlayersReady() const override { return match->started_; }
        bool HasBlock(int blockIndex) const override;
        // As when it was played: the own board's clock ran (its falls went to the server and
        // came back as the recorded operations), the other's did not.
        bool fallsByItsClock() const override { return index == 0; }
        void Fall() override {}
        bool HasGarbagePattern() const override;
        int NextGarbagePattern() override;
        bool sendsAttacks() const override { return true; }
        void SendGarbage(int) override {}
        void SendItemAttack(int) override {}
        bool canPause() const override { return false; }
    };

    const std::vector<BlockSequenceDetail>& ListOf(int board) const {
        return lists_[std::size_t(listOfBoard_[std::size_t(board)] != 0)];
    }

    std::array<Board, 2> boards_;
    std::array<BoardController*, 2> controllers_{};
    std::array<int, 2> listOfBoard_{0, 0};
    std::array<std::vector<BlockSequenceDetail>, 2> lists_;
    std::array<std::vector<int>, 2> patterns_;
    std::array<std::vector<std::int32_t>, 2> copyWords_;  // a server's copy being read
    std::array<std::size_t, 2> patternsRead_{0, 0};
    bool started_ = false;
    GameStateManager* state_ = nullptr;
};
