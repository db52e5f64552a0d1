#pragma once

#include "board/BoardMatch.h"

class BoardController;

// The match of a board of this device alone: everything is at hand, and the board's clock and
// the engine's random source decide.
class LocalBoardMatch final : public BoardMatch {
public:
    explicit LocalBoardMatch(BoardController& board) : board_(board) {}

    bool countsDown() const override { return true; }
    bool allPlayersReady() const override { return true; }
    bool HasBlock(int) const override { return true; }
    bool fallsByItsClock() const override { return true; }
    void Fall() override;
    bool HasGarbagePattern() const override { return true; }
    int NextGarbagePattern() override;
    bool sendsAttacks() const override { return false; }
    void SendGarbage(int) override {}
    void SendItemAttack(int) override {}
    bool canPause() const override { return true; }

private:
    BoardController& board_;
};
