#include "net/NetworkBoard.h"

#include "board/BoardController.h"
#include "net/PlayerNetworkCommands.h"

// --- the command path: nothing tells whether the server takes a command, so each is sent ---

BoardCommands::Result NetworkBoard::MoveLeft() {
    if (player) player->CmdMoveLeft();
    return Result::Sent;
}

BoardCommands::Result NetworkBoard::MoveRight() {
    if (player) player->CmdMoveRight();
    return Result::Sent;
}

BoardCommands::Result NetworkBoard::MoveDown() {
    if (player) player->CmdMoveDown();
    return Result::Sent;
}

BoardCommands::Result NetworkBoard::Docking() {
    if (player) player->CmdDocking();
    return Result::Sent;
}

BoardCommands::Result NetworkBoard::RotateLeft() {
    if (player) player->CmdRotateLeft();
    return Result::Sent;
}

BoardCommands::Result NetworkBoard::RotateRight() {
    if (player) player->CmdRotateRight();
    return Result::Sent;
}

BoardCommands::Result NetworkBoard::Hold(int slot) {
    if (player) player->CmdSwapHoldItem(slot);
    return Result::Sent;
}

void NetworkBoard::TestAttack(int rows) {
    if (board) board->Apply({BoardOperation::Kind::AddLine, rows});
}

bool NetworkBoard::TakesMoves() const {
    // Busy with its own timed work, the board would only queue a command behind it.
    return board && !board->isStopControl() && board->isSettled();
}

// --- the match ---

bool NetworkBoard::isOwnBoard() const {
    return board && board->isNetworkMaster;
}

bool NetworkBoard::allPlayersReady() const {
    return !allPlayersInitialized || allPlayersInitialized();
}

bool NetworkBoard::HasBlock(int index) const {
    return !hasBlockSequence || hasBlockSequence(index);
}

bool NetworkBoard::fallsByItsClock() const {
    return isOwnBoard();
}

void NetworkBoard::Fall() {
    if (player) player->CmdRemoteAutoMoveDown();
}

bool NetworkBoard::HasGarbagePattern() const {
    return !player || player->HasRandomLineData();
}

int NetworkBoard::NextGarbagePattern() {
    // Both devices read the same queue; only the board's own device asks for more.
    if (isOwnBoard() && player) player->CmdGenerateNewRandomLineData();
    return player ? player->getRandomLineData() : 0;
}

// Both copies tell the player what the board earned (the server's copy is the one that counts,
// and it hears first); only the own board sends the attack.
void NetworkBoard::SendGarbage(int rows) {
    if (!player) return;
    player->EarnedGarbage(rows);
    if (isOwnBoard()) player->CmdSendAttackAddLine(rows);
}

void NetworkBoard::SendItemAttack(int type) {
    if (!player) return;
    player->EarnedItemAttack(type);
    if (isOwnBoard()) player->CmdSendAttackByType(type);
}
