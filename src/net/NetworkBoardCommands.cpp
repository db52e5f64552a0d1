#include "net/NetworkBoardCommands.h"

#include "board/BoardController.h"
#include "net/PlayerNetworkCommands.h"

// Nothing tells whether the server takes a command: each one counts as sent.

BoardCommands::Result NetworkBoardCommands::MoveLeft() {
    if (player) player->CmdMoveLeft();
    return Result::Sent;
}

BoardCommands::Result NetworkBoardCommands::MoveRight() {
    if (player) player->CmdMoveRight();
    return Result::Sent;
}

BoardCommands::Result NetworkBoardCommands::MoveDown() {
    if (player) player->CmdMoveDown();
    return Result::Sent;
}

BoardCommands::Result NetworkBoardCommands::Docking() {
    if (player) player->CmdDocking();
    return Result::Sent;
}

BoardCommands::Result NetworkBoardCommands::RotateLeft() {
    if (player) player->CmdRotateLeft();
    return Result::Sent;
}

BoardCommands::Result NetworkBoardCommands::RotateRight() {
    if (player) player->CmdRotateRight();
    return Result::Sent;
}

BoardCommands::Result NetworkBoardCommands::Hold(int slot) {
    if (player) player->CmdSwapHoldItem(slot);
    return Result::Sent;
}

void NetworkBoardCommands::TestAttack(int rows) {
    if (board) board->Apply({BoardOperation::Kind::AddLine, rows});
}

bool NetworkBoardCommands::TakesMoves() const {
    // Busy with its own timed work, the board would only queue a command behind it.
    return board && !board->isStopControl() && board->isSettled();
}
