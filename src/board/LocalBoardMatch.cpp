#include "board/LocalBoardMatch.h"

#include "board/BoardController.h"
#include "engine/Engine.h"

void LocalBoardMatch::Fall() {
    board_.RemoteAutoMoveDown();
}

int LocalBoardMatch::NextGarbagePattern() {
    // 1..1022 moved to columns 1..10: at least one cell and at least one hole.
    return board_.engine().random().Range(1, 1023) * 2;
}
