#include "net/AINetworkControl.h"

#include "board/BlockBaseClass.h"
#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/NetPlayerData.h"
#include "ui/GameDetailConfig.h"

namespace {

constexpr int kDrill = 2;
constexpr int kBomb = 3;

}  // namespace

AINetworkControl::DockingInfo AINetworkControl::From(const ComputerControl::DockingInfo& info) {
    return {info.locationX,     info.locationY,    info.rotation,
            info.numberOfSpace, info.numberOfLine, info.overallHeight};
}

NetPlayerData* AINetworkControl::player() const {
    return board ? board->netPlayer : nullptr;
}

bool AINetworkControl::BoardTakesNoMove() const {
    return board->isStopControl() || !board->isSettled();
}

void AINetworkControl::SetupAISpeed() {
    AI_Speed = ComputerControl::SpeedOfLevel(GameDetailConfig::share(engine()).AILevel());
}

void AINetworkControl::Start() {
    AI_Action = AI_Action_Type::None;
    SetupAISpeed();
    ComputerControl& search = node().AddComponent<ComputerControl>();
    search.SetEnabled(false);
    search.board = board;
    search_ = &search;
    if (board) AI_ControlLoop();
}

void AINetworkControl::SendHold(int slot) {
    if (board && board->side) board->side->AISendNetworkSwapHoldItem(slot);
}

engine::Routine AINetworkControl::CheckNewBlock() {
    while (true) {
        if (!needFindSolution && !board->activeBlock()) needFindSolution = true;
        co_await engine::NextFrame();
    }
}

engine::Routine AINetworkControl::AI_ControlLoop() {
    while (!board->activeBlock())
        co_await engine::NextFrame();
    CheckNewBlock();
    co_await engine::Seconds(AI_Speed);

    while (true) {
        // Tick.
        while (BoardTakesNoMove())
            co_await engine::NextFrame();
        if (needFindSolution) {
            while (!board->activeBlock())
                co_await engine::NextFrame();
            if (board->activeBlock()->isSpecial()) {
                co_await AI_SpecialItemControlLoop();
                co_await engine::Seconds(AI_Speed);
                continue;
            }
            co_await AI_FindSolution();
        }

        // Steer: a turn and a step go out; nothing says whether the server took them.
        while (BoardTakesNoMove())
            co_await engine::NextFrame();
        const bool steering = !needFindSolution && AI_Action == AI_Action_Type::Move;
        if (steering) {
            BlockBaseClass* block = board->activeBlock();
            if (NetPlayerData* p = player(); p && block) {
                if (block->currentR() != bestSolution.rotation) p->CmdRotateRight();
                if (bestSolution.locationX < block->currentX()) {
                    p->CmdMoveLeft();
                } else if (bestSolution.locationX > block->currentX()) {
                    p->CmdMoveRight();
                }
            }
            co_await engine::Seconds(answerWait);
        }

        // Check, once the answer is back.
        BlockBaseClass* block = board->activeBlock();
        const bool inPlace = steering && block && block->currentX() == bestSolution.locationX &&
                             block->currentR() == bestSolution.rotation;
        if (!inPlace) {
            co_await engine::Seconds(AI_Speed);
            continue;
        }
        co_await engine::NextFrame();

        // Drop.
        while (BoardTakesNoMove())
            co_await engine::NextFrame();
        if (needFindSolution) {
            co_await engine::Seconds(AI_Speed);
            continue;
        }
        if (NetPlayerData* p = player()) p->CmdDocking();
        co_await engine::NextFrame();
        needFindSolution = true;
        co_await engine::NextFrame();
        co_await engine::Seconds(AI_Speed);
    }
}

engine::Routine AINetworkControl::AI_FindSolution() {
    while (!board->activeBlock())
        co_await engine::NextFrame();
    ComputerControl* search = search_.get();
    if (!search) co_return;

    AI_Action = AI_Action_Type::None;
    const BlockBaseClass& falling = *board->activeBlock();
    const int rememberedType = falling.type();
    search->CopyBoardMap();
    search->methodOfSearching = engine().random().Range(0, 3);
    ComputerControl::SolutionSet solutions;

    const ComputerControl::DockingInfo own = search->FindTargetPosition(falling);
    if (own.locationY != -1) solutions[0] = own;

    BoardSideArea* side = board->side;
    if (side && falling.canSwap()) {
        for (int slot = 0; slot < BoardSideArea::holdSlotCount; ++slot) {
            if (!side->holdBlockInfo[std::size_t(slot)] && own.numberOfLine == 0) {
                SendHold(slot);
                AI_Action = AI_Action_Type::None;
                co_await engine::NextFrame();
                co_return;
            }
        }
        co_await engine::NextFrame();
        for (int slot = 0; slot < BoardSideArea::holdSlotCount; ++slot) {
            BlockBaseClass* held = side->holdBlockInfo[std::size_t(slot)].get();
            if (!held) continue;
            const ComputerControl::DockingInfo result = search->FindTargetPosition(*held);
            if (result.locationY != -1) solutions[std::size_t(slot + 1)] = result;
            co_await engine::NextFrame();
        }
    }

    ComputerControl::DockingInfo best;
    const int winner = search->ChooseSolution(solutions, best);
    co_await engine::NextFrame();

    BlockBaseClass* current = board->activeBlock();
    if (winner == 0 || winner == -1) {
        if (current && current->type() == rememberedType) {
            if (winner == 0) {
                bestSolution = From(best);
                AI_Action = AI_Action_Type::Move;
            }
            needFindSolution = false;
        }
        co_return;
    }
    const int slot = winner - 1;
    if (side && side->holdBlockInfo[std::size_t(slot)] && side->CanSwapHoldItem(slot)) {
        SendHold(slot);
        AI_Action = AI_Action_Type::Move;
        bestSolution = From(best);
        co_await engine::NextFrame();
        co_await engine::NextFrame();
        needFindSolution = false;
    }
}

engine::Routine AINetworkControl::AI_SpecialItemControlLoop() {
    needFindSolution = false;
    co_await engine::NextFrame();
    ComputerControl* search = search_.get();
    if (!search) co_return;

    while (true) {
        // Plan on the board as it is now.
        BlockBaseClass* item = board->activeBlock();
        if (needFindSolution || board->isGameOver || !item || !item->isSpecial()) {
            AI_Action = AI_Action_Type::None;
            co_await engine::NextFrame();
            co_return;
        }
        search->ActiveSpecialBlockType = item->type();
        search->CopyBoardMap();
        AI_Action = AI_Action_Type::None;
        if (!search->CheckIsEmptyBoard()) {
            search->FindSpecialDockingList(*item);
            if (search->ChooseSpecialSolution()) AI_Action = AI_Action_Type::Move;
        }

        if (AI_Action == AI_Action_Type::None) {
            // Nothing to aim at: drop it.
            if (NetPlayerData* p = player()) p->CmdDocking();
            co_await engine::NextFrame();
            if (needFindSolution) co_return;
            co_await engine::NextFrame();
            continue;
        }

        // Step towards the column; a blocked step is not noticed, the item keeps trying.
        const int target = search->specialSolution.locationX;
        bool inColumn = false;
        while (!inColumn) {
            while (BoardTakesNoMove())
                co_await engine::NextFrame();
            item = board->activeBlock();
            if (needFindSolution || !item || !item->isSpecial()) break;
            if (NetPlayerData* p = player()) {
                if (target < item->currentX()) {
                    p->CmdMoveLeft();
                } else if (target > item->currentX()) {
                    p->CmdMoveRight();
                }
            }
            co_await engine::Seconds(answerWait);
            item = board->activeBlock();
            if (item && item->isSpecial() && item->currentX() == target) {
                inColumn = true;
                co_await engine::NextFrame();
            } else {
                co_await engine::Seconds(AI_Speed);
            }
        }

        if (inColumn) {
            while (BoardTakesNoMove())
                co_await engine::NextFrame();
            NetPlayerData* p = player();
            if (!needFindSolution && p) {
                if (search->ActiveSpecialBlockType == kDrill ||
                    search->ActiveSpecialBlockType == kBomb) {
                    p->CmdDocking();
                    co_await engine::NextFrame();
                } else {
                    // Fire; the shot holds the board until its row check is over.
                    p->CmdRotateRight();
                    co_await engine::NextFrame();
                    co_await engine::NextFrame();
                    while (BoardTakesNoMove())
                        co_await engine::NextFrame();
                }
            }
        }
        if (needFindSolution) {
            AI_Action = AI_Action_Type::None;
            co_await engine::NextFrame();
            co_return;
        }
        co_await engine::NextFrame();
    }
}
