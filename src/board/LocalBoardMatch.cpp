#include "board/LocalBoardMatch.h"

#include "board/BoardController.h"
#include "engine/Engine.h"
#include "rules/BoardGrid.h"

void LocalBoardMatch::Fall() {
    board_.RemoteAutoMoveDown();
}

int LocalBoardMatch::NextGarbagePattern() {
    // 1..1022: at least one cell and at least one hole.
    return BoardGrid::GarbageCells(board_.engine().random().Range(1, BoardGrid::garbagePatternEnd));
}
