#pragma once

#include <functional>

#include "board/BoardCommands.h"
#include "board/BoardMatch.h"
#include "engine/Component.h"

class BoardController;
class PlayerNetworkCommands;

// A board of a network match, on each device: the board's command path, which sends every
// operation to the match server as its player's command (the board changes only when the
// server's call comes back to every device), and its match, which waits for the players and the
// shared blocks, takes its garbage rows from the player's queue and sends the fall and the attacks
// of this device's own board. Made with the board by the network battle scene; the match and the
// player's network object plug themselves in when the match binds the board.
class NetworkBoard final : public engine::Component, public BoardCommands, public BoardMatch {
public:
    // How long the computer player waits for the answer to a move it sent.
    static constexpr float answerWaitSeconds = 0.05f;

    BoardController* board = nullptr;         // set by the scene
    PlayerNetworkCommands* player = nullptr;  // null until the match binds the board
    // What the match object answers, set when it binds the board: every player has started
    // here; the detail of the board's block at an index has arrived.
    std::function<bool()> allPlayersInitialized;
    std::function<bool(int index)> hasBlockSequence;

    // --- the command path ---
    Result MoveLeft() override;
    Result MoveRight() override;
    Result MoveDown() override;
    Result Docking() override;
    Result RotateLeft() override;
    Result RotateRight() override;
    Result Hold(int slot) override;
    void TestAttack(int rows) override;
    bool TakesMoves() const override;
    bool answersLater() const override { return true; }
    float answerWait() const override { return answerWaitSeconds; }

    // --- the match ---
    bool countsDown() const override { return false; }
    bool allPlayersReady() const override;
    bool HasBlock(int index) const override;
    bool fallsByItsClock() const override;
    void Fall() override;
    bool HasGarbagePattern() const override;
    int NextGarbagePattern() override;
    bool sendsAttacks() const override { return true; }
    void SendGarbage(int rows) override;
    void SendItemAttack(int type) override;
    bool canPause() const override { return false; }

private:
    // This device's own board (not the copy of the other player's): only it raises falls,
    // attacks and requests for garbage rows.
    bool isOwnBoard() const;
};
