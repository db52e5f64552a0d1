/*
 * Puts a computer player on the board at start; without a board, computer() stays null.
 */
#include "net/AINetworkControl.h"

#include "ai/ComputerLevel.h"
#include "board/BoardController.h"

void AINetworkControl::Start() {
    if (board) computer_ = &ComputerLevel::Attach(*board, level);
}
