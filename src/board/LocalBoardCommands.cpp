/*
 * Turns player commands into BoardOperations and runs them on the board during the call, so the
 * result is known on return. Moves, rotations and hold share the private Apply, which maps the
 * board's yes or no to Done or Refused. TestAttack goes to the board directly and drops the
 * answer.
 */
#include "board/LocalBoardCommands.h"

#include "board/BoardController.h"

using Kind = BoardOperation::Kind;

BoardCommands::Result LocalBoardCommands::Apply(Kind kind, int argument) {
    return board_.Apply({kind, argument}) ? Result::Done : Result::Refused;
}

BoardCommands::Result LocalBoardCommands::MoveLeft() {
    return Apply(Kind::MoveLeft);
}

BoardCommands::Result LocalBoardCommands::MoveRight() {
    return Apply(Kind::MoveRight);
}

BoardCommands::Result LocalBoardCommands::MoveDown() {
    return Apply(Kind::MoveDown);
}

BoardCommands::Result LocalBoardCommands::Docking() {
    return Apply(Kind::Docking);
}

BoardCommands::Result LocalBoardCommands::RotateLeft() {
    return Apply(Kind::RotateLeft);
}

BoardCommands::Result LocalBoardCommands::RotateRight() {
    return Apply(Kind::RotateRight);
}

BoardCommands::Result LocalBoardCommands::Hold(int slot) {
    return Apply(Kind::Hold, slot);
}

void LocalBoardCommands::TestAttack(int rows) {
    board_.Apply({Kind::AddLine, rows});
}

bool LocalBoardCommands::TakesMoves() const {
    return !board_.isStopControl();
}
