#pragma once

// A board made a board of a network match, as the network battle scene makes it: its command
// path and its match are the network's, with a stand-in for the player's network object.

#include "board/BoardController.h"
#include "engine/Node.h"
#include "net/NetworkBoard.h"
#include "net/PlayerNetworkCommands.h"

namespace board_test {

inline NetworkBoard& NetworkMatch(BoardController& board, bool master,
                                  PlayerNetworkCommands* player) {
    auto& network = board.node().AddComponent<NetworkBoard>();
    network.board = &board;
    network.player = player;
    board.commands = &network;
    board.match = &network;
    board.isNetworkMaster = master;
    return network;
}

}  // namespace board_test
