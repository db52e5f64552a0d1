#include "ai/ComputerControl.h"

#include <ostream>

#include "board/BlockBaseClass.h"
#include "board/BoardSideArea.h"
#include "engine/Engine.h"
#include "items/SpecialType.h"
#include "ui/GameDetailConfig.h"

namespace {

constexpr int kDrill = ItemShapes::drill;
constexpr int kBomb = ItemShapes::bomb;

}  // namespace

// --- start-up and speed ---

void ComputerControl::Start() {
    AI_Action = AI_Action_Type::None;
    if (isDemo) {
        AI_Speed = demoSpeed;
    } else {
        SetupAISpeed();
    }
    if (board) AI_ControlLoop();
}

float ComputerControl::SpeedOfLevel(int level) {
    switch (level) {
        case 1:
            return 0.6666667f;
        case 2:
            return 0.46666667f;
        case 3:
            return 0.3f;
        case 4:
            return 0.13333334f;
        case 5:
            return 0.033333335f;
        case 6:
            return 1.8f;
        case 7:
            return 1.2f;
        default:
            return 0.8f;
    }
}

void ComputerControl::SetupAISpeed() {
    AI_Speed = SpeedOfLevel(GameDetailConfig::share(engine()).AILevel());
}

// --- placement search ---

void ComputerControl::CopyBoardMap() {
    for (int y = 0; y < boardSizeY; ++y)
        targetBoardMap[std::size_t(y)] = board ? board->GetBoardData(y) : emptyLine;
}

ComputerControl::DockingInfo ComputerControl::FindTargetPosition(const BlockBaseClass& testTarget) {
    return FindTargetPosition(testTarget.type(), testTarget.currentX(), testTarget.currentY(),
                              testTarget.indexID());
}

// --- item search ---

void ComputerControl::FindSpecialDockingList(const BlockBaseClass& testTarget) {
    const BlockShapes::RowMasks masks =
        ItemShapes::RowMasks(SpecialType::FixedMap(testTarget.type()));
    FindSpecialDockingList(testTarget.type(), masks, testTarget.currentX(), testTarget.currentY());
}

// --- diagnostics ---

std::ostream& ComputerControl::DefaultDiagnostics() {
    return engine().diagnostics();
}

// --- routines ---

engine::Routine ComputerControl::CheckNewBlock() {
    while (true) {
        if (!needFindSolution && !board->activeBlock()) needFindSolution = true;
        co_await engine::NextFrame();
    }
}

engine::Routine ComputerControl::AI_ControlLoop() {
    while (!board->activeBlock())
        co_await engine::NextFrame();
    CheckNewBlock();
    co_await engine::Seconds(AI_Speed);

    while (true) {
        // Tick.
        while (board->isStopControl())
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

        // Steer: at most one turn and one step per tick.
        while (board->isStopControl())
            co_await engine::NextFrame();
        bool inPlace = false;
        int steeredIndexID = 0;
        if (!needFindSolution && AI_Action == AI_Action_Type::Move) {
            BlockBaseClass* block = board->activeBlock();
            steeredIndexID = block->indexID();
            if (block->currentR() != bestSolution.rotation && !board->RotateRight())
                needFindSolution = true;
            const int x = block->currentX();
            if (bestSolution.locationX < x) {
                if (!board->MoveLeft()) needFindSolution = true;
            } else if (bestSolution.locationX > x) {
                if (!board->MoveRight()) needFindSolution = true;
            }
            inPlace = block->currentX() == bestSolution.locationX &&
                      block->currentR() == bestSolution.rotation;
        }
        if (!inPlace) {
            co_await engine::Seconds(AI_Speed);
            continue;
        }
        co_await engine::NextFrame();
        co_await engine::NextFrame();

        // Drop.
        while (board->isStopControl())
            co_await engine::NextFrame();
        if (steeredIndexID != bestSolution.indexID) {
            needFindSolution = true;
            co_await engine::Seconds(AI_Speed);
            continue;
        }
        if (needFindSolution) {
            co_await engine::Seconds(AI_Speed);
            continue;
        }
        if (board->Docking()) needFindSolution = true;
        co_await engine::NextFrame();
        co_await engine::Seconds(AI_Speed);
    }
}

engine::Routine ComputerControl::AI_FindSolution() {
    while (!board->activeBlock())
        co_await engine::NextFrame();

    AI_Action = AI_Action_Type::None;
    const BlockBaseClass& falling = *board->activeBlock();
    const int rememberedType = falling.type();
    CopyBoardMap();
    methodOfSearching = engine().random().Range(0, 3);
    // Keyed 0: the falling block, 1 and 2: the blocks in hold slots 0 and 1.
    SolutionSet solutions;

    const DockingInfo own = FindTargetPosition(falling);
    if (own.locationY != -1) solutions[0] = own;

    BoardSideArea* side = board->side;
    if (side && falling.canSwap()) {
        // Empty hold slots are filled first, with blocks that would clear nothing anyway.
        for (int slot = 0; slot < BoardSideArea::holdSlotCount; ++slot) {
            if (!side->holdBlockInfo[std::size_t(slot)] && own.numberOfLine == 0) {
                side->SwapHoldItem(slot);
                AI_Action = AI_Action_Type::None;
                co_return;
            }
        }
        co_await engine::NextFrame();
        for (int slot = 0; slot < BoardSideArea::holdSlotCount; ++slot) {
            // Held blocks wait at their start position, so they are searched from there.
            BlockBaseClass* held = side->holdBlockInfo[std::size_t(slot)].get();
            if (!held) continue;
            const DockingInfo result = FindTargetPosition(*held);
            if (result.locationY != -1) solutions[std::size_t(slot + 1)] = result;
            co_await engine::NextFrame();
        }
    }

    DockingInfo best;
    const int winner = ChooseSolution(solutions, best);
    co_await engine::NextFrame();

    BlockBaseClass* current = board->activeBlock();
    if (winner == 0 || winner == -1) {
        if (current && current->type() == rememberedType) {
            // With no winner the block is left to fall by itself.
            if (winner == 0) {
                bestSolution = best;
                AI_Action = AI_Action_Type::Move;
            }
            needFindSolution = false;
        }
        co_return;
    }
    const int slot = winner - 1;
    if (side && side->holdBlockInfo[std::size_t(slot)] && side->SwapHoldItem(slot)) {
        AI_Action = AI_Action_Type::Move;
        bestSolution = best;
        co_await engine::NextFrame();
        needFindSolution = false;
    }
}

engine::Routine ComputerControl::AI_SpecialItemControlLoop() {
    needFindSolution = false;
    co_await engine::NextFrame();

    while (true) {
        // Plan on the board as it is now.
        BlockBaseClass* item = board->activeBlock();
        if (needFindSolution || board->isGameOver || !item || !item->isSpecial()) {
            AI_Action = AI_Action_Type::None;
            co_await engine::NextFrame();
            co_return;
        }
        ActiveSpecialBlockType = item->type();
        CopyBoardMap();
        AI_Action = AI_Action_Type::None;
        if (!CheckIsEmptyBoard()) {
            FindSpecialDockingList(*item);
            if (ChooseSpecialSolution()) AI_Action = AI_Action_Type::Move;
        }
        movingSpecialBlock = true;
        co_await engine::Seconds(AI_Speed);

        bool replan = false;
        while (!replan) {
            // Tick.
            while (board->isStopControl())
                co_await engine::NextFrame();
            if (needFindSolution) {
                AI_Action = AI_Action_Type::None;
                co_await engine::NextFrame();
                co_return;
            }

            bool act = false;
            if (AI_Action == AI_Action_Type::None) {
                // Nothing to aim at: just drop it.
                if (board->Docking()) {
                    co_await engine::Seconds(0.1);
                    movingSpecialBlock = false;
                }
            } else {
                item = board->activeBlock();
                if (specialSolution.locationX < item->currentX()) {
                    if (!board->MoveLeft()) movingSpecialBlock = false;
                } else if (specialSolution.locationX > item->currentX()) {
                    if (!board->MoveRight()) movingSpecialBlock = false;
                }
                if (item->currentX() == specialSolution.locationX) {
                    co_await engine::NextFrame();
                    act = true;
                }
            }

            if (act) {
                while (board->isStopControl())
                    co_await engine::NextFrame();
                if (!needFindSolution) {
                    if (ActiveSpecialBlockType == kDrill || ActiveSpecialBlockType == kBomb) {
                        co_await engine::NextFrame();
                        if (board->Docking()) {
                            co_await engine::Seconds(0.1);
                            movingSpecialBlock = false;
                        }
                    } else if (board->RotateRight()) {
                        // The shot holds the board until its row check is over.
                        co_await engine::NextFrame();
                        while (board->isStopControl())
                            co_await engine::NextFrame();
                        movingSpecialBlock = false;
                    }
                }
            }

            // Continue.
            if (movingSpecialBlock) {
                co_await engine::Seconds(AI_Speed);
                continue;
            }
            if (needFindSolution) {
                AI_Action = AI_Action_Type::None;
                co_await engine::NextFrame();
                co_return;
            }
            co_await engine::NextFrame();
            replan = true;
        }
    }
}
