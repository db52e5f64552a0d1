#pragma once

#include "board/BoardCommands.h"
#include "board/BoardOperation.h"

class BoardController;

// The command path of a board of this device alone: every operation is applied at once.
class LocalBoardCommands final : public BoardCommands {
public:
    explicit LocalBoardCommands(BoardController& board) : board_(board) {}

    Result MoveLeft() override;
    Result MoveRight() override;
    Result MoveDown() override;
    Result Docking() override;
    Result RotateLeft() override;
    Result RotateRight() override;
    Result Hold(int slot) override;
    void TestAttack(int rows) override;
    bool TakesMoves() const override;
    bool answersLater() const override { return false; }
    float answerWait() const override { return 0; }

private:
    Result Apply(BoardOperation::Kind kind, int argument = 0);

    BoardController& board_;
};
