#pragma once

#include "rules/BoardState.h"

class BoardController;

// A board's state as plain values, and a board given such a state, pictures and all: what a
// device whose copy of a board went astray takes from the server's copy. Only a settled board is
// taken or given one (a falling block in control or none, no row check, push or shot under way).
// The garbage-row patterns read are the player's, not the board's: `garbageRead` is left alone.
class BoardStateTransfer final {
public:
    static BoardState Take(const BoardController& board);
    static void Give(BoardController& board, const BoardState& state);
};
