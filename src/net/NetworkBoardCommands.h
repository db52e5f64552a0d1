#pragma once

#include "board/BoardCommands.h"
#include "engine/Component.h"

class BoardController;
class PlayerNetworkCommands;

// The command path of a board of a network match: every operation goes to the match server as
// the board's player's command, and the board changes only when the server's call comes back to
// every device. Made with the board by the network battle scene; the player's network object
// plugs itself in when the match binds the board.
class NetworkBoardCommands final : public engine::Component, public BoardCommands {
public:
    // How long the computer player waits for the answer to a move it sent.
    static constexpr float answerWaitSeconds = 0.05f;

    BoardController* board = nullptr;         // set by the scene
    PlayerNetworkCommands* player = nullptr;  // null until the match binds the board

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
};
