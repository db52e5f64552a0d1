#include "ai/ComputerControl.h"

#include <ostream>

#include "board/BlockBaseClass.h"
#include "board/BoardCommands.h"
#include "board/BoardSideArea.h"
#include "engine/Engine.h"
#include "items/SpecialType.h"
#include "settings/GameDetailConfig.h"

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
//
// One control loop for every board. Its moves go through the board's command path: a board of
// this device does them at once and says whether they were refused; a network board sends them
// and shows what they did only when the server's answer is back, so there the loop waits for the
// answer before it looks, never learns of a refusal, asks before holding, and takes no move while
// the board is busy with its own timed work (all of which the command path tells).

BoardCommands& ComputerControl::Moves() const {
    return *board->commands;
}

bool ComputerControl::TakesNoMove() const {
    return !Moves().TakesMoves();
}

engine::Routine ComputerControl::CheckNewBlock() {
    while (true) {
        if (!needFindSolution && !board->activeBlock()) needFindSolution = true;
        co_await engine::NextFrame();
    }
}

ComputerControl::Pose ComputerControl::CurrentPose() const {
    const BlockBaseClass* block = board->activeBlock();
    if (!block) return {};
    return {block, block->indexID(), block->currentX(), block->currentR()};
}

engine::Routine ComputerControl::AwaitAnswer(std::optional<Pose> sent) {
    const float wait = Moves().answerWait();
    co_await engine::Seconds(wait);
    if (!sent) co_return;
    for (int left = engine::FramesFor(answerLimit) - engine::FramesFor(wait);
         left > 0 && CurrentPose() == *sent; --left) {
        co_await engine::NextFrame();
    }
}

engine::Routine ComputerControl::AI_ControlLoop() {
    using Result = BoardCommands::Result;
    while (!board->activeBlock())
        co_await engine::NextFrame();
    CheckNewBlock();
    co_await engine::Seconds(AI_Speed);

    while (true) {
        // Tick.
        while (TakesNoMove())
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
        while (TakesNoMove())
            co_await engine::NextFrame();
        BoardCommands& moves = Moves();
        const bool later = moves.answersLater();
        const bool steering = !needFindSolution && AI_Action == AI_Action_Type::Move;
        int steeredIndexID = 0;
        if (steering) {
            const Pose sent = CurrentPose();
            bool stepped = false;
            if (BlockBaseClass* block = board->activeBlock()) {
                steeredIndexID = block->indexID();
                if (block->currentR() != bestSolution.rotation) {
                    stepped = true;
                    if (moves.RotateRight() == Result::Refused) needFindSolution = true;
                }
                const int x = block->currentX();
                if (bestSolution.locationX != x) stepped = true;
                if (bestSolution.locationX < x) {
                    if (moves.MoveLeft() == Result::Refused) needFindSolution = true;
                } else if (bestSolution.locationX > x) {
                    if (moves.MoveRight() == Result::Refused) needFindSolution = true;
                }
            }
            if (later) co_await AwaitAnswer(stepped ? std::optional<Pose>(sent) : std::nullopt);
        }
        const BlockBaseClass* block = board->activeBlock();
        const bool inPlace = steering && block && block->currentX() == bestSolution.locationX &&
                             block->currentR() == bestSolution.rotation;
        if (!inPlace) {
            co_await engine::Seconds(AI_Speed);
            continue;
        }
        // Two frames to the drop; where the answer was waited for, one.
        co_await engine::NextFrame();
        if (!later) co_await engine::NextFrame();

        // Drop. A sent move's block is known only by its answer, so only a board of this device
        // checks that the block in place is the one steered.
        while (TakesNoMove())
            co_await engine::NextFrame();
        if (!later && steeredIndexID != bestSolution.indexID) {
            needFindSolution = true;
            co_await engine::Seconds(AI_Speed);
            continue;
        }
        if (needFindSolution) {
            co_await engine::Seconds(AI_Speed);
            continue;
        }
        const Result dropped = Moves().Docking();
        if (dropped == Result::Done) needFindSolution = true;
        co_await engine::NextFrame();
        if (dropped == Result::Sent) {
            needFindSolution = true;
            co_await engine::NextFrame();
        }
        co_await engine::Seconds(AI_Speed);
    }
}

engine::Routine ComputerControl::AI_FindSolution() {
    using Result = BoardCommands::Result;
    while (!board->activeBlock())
        co_await engine::NextFrame();

    AI_Action = AI_Action_Type::None;
    const BlockBaseClass& falling = *board->activeBlock();
    const int rememberedType = falling.type();
    CopyBoardMap();
    methodOfSearching = engine().random().Range(0, 3);
    board->Apply({BoardOperation::Kind::Think, methodOfSearching});
    // Keyed 0: the falling block, 1 and 2: the blocks in hold slots 0 and 1.
    SolutionSet solutions;

    const DockingInfo own = FindTargetPosition(falling);
    if (own.locationY != -1) solutions[0] = own;

    BoardSideArea* side = board->side;
    if (side && falling.canSwap()) {
        // Empty hold slots are filled first, with blocks that would clear nothing anyway.
        for (int slot = 0; slot < BoardSideArea::holdSlotCount; ++slot) {
            if (!side->holdBlockInfo[std::size_t(slot)] && own.numberOfLine == 0) {
                const Result held = Moves().Hold(slot);
                AI_Action = AI_Action_Type::None;
                if (held == Result::Sent) co_await engine::NextFrame();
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
    if (!side || !side->holdBlockInfo[std::size_t(slot)]) co_return;
    // A hold that the server would refuse is not sent: the answer would come too late to tell.
    if (Moves().answersLater() && !side->CanSwapHoldItem(slot)) co_return;
    const Result held = Moves().Hold(slot);
    if (held == Result::Refused) co_return;
    AI_Action = AI_Action_Type::Move;
    bestSolution = best;
    co_await engine::NextFrame();
    if (held == Result::Sent) co_await engine::NextFrame();
    needFindSolution = false;
}

engine::Routine ComputerControl::AI_SpecialItemControlLoop() {
    using Result = BoardCommands::Result;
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
        const bool later = Moves().answersLater();
        const bool dropsWhereItIs = AI_Action == AI_Action_Type::None;
        if (later && dropsWhereItIs) {
            // Nothing to aim at: drop it at once.
            Moves().Docking();
            co_await engine::NextFrame();
            if (needFindSolution) co_return;
            co_await engine::NextFrame();
            continue;
        }
        // A board of this device lets a tick pass before the first step.
        movingSpecialBlock = true;
        if (!later) co_await engine::Seconds(AI_Speed);

        bool replan = false;
        while (!replan) {
            // Tick.
            while (TakesNoMove())
                co_await engine::NextFrame();
            item = board->activeBlock();
            if (needFindSolution || (later && (!item || !item->isSpecial()))) {
                if (!later) {
                    AI_Action = AI_Action_Type::None;
                    co_await engine::NextFrame();
                    co_return;
                }
                break;
            }

            bool act = false;
            if (dropsWhereItIs) {
                // Nothing to aim at: just drop it.
                if (Moves().Docking() == Result::Done) {
                    co_await engine::Seconds(0.1);
                    movingSpecialBlock = false;
                }
            } else {
                // Step towards the column. A refused step ends the aiming on a board of this
                // device; a network board never learns of it and keeps trying until it lands.
                const int target = specialSolution.locationX;
                const Pose sent = CurrentPose();
                Result stepped = Result::Done;
                if (target < item->currentX()) {
                    stepped = Moves().MoveLeft();
                } else if (target > item->currentX()) {
                    stepped = Moves().MoveRight();
                }
                if (stepped == Result::Refused) movingSpecialBlock = false;
                if (later) {
                    co_await AwaitAnswer(target != sent.x ? std::optional<Pose>(sent)
                                                          : std::nullopt);
                }
                // A network board's answer may bring another block: only the item counts.
                item = board->activeBlock();
                if (item && (!later || item->isSpecial()) && item->currentX() == target) {
                    co_await engine::NextFrame();
                    act = true;
                }
            }

            if (act) {
                while (TakesNoMove())
                    co_await engine::NextFrame();
                if (!needFindSolution) {
                    if (ActiveSpecialBlockType == SpecialType::drill ||
                        ActiveSpecialBlockType == SpecialType::bomb) {
                        if (!later) co_await engine::NextFrame();
                        if (Moves().Docking() == Result::Done) {
                            co_await engine::Seconds(0.1);
                            movingSpecialBlock = false;
                        }
                        if (later) co_await engine::NextFrame();
                    } else if (Moves().RotateRight() != Result::Refused) {
                        // The shot holds the board until its row check is over.
                        co_await engine::NextFrame();
                        if (later) co_await engine::NextFrame();
                        while (TakesNoMove())
                            co_await engine::NextFrame();
                        movingSpecialBlock = false;
                    }
                }
                // A network board's item has acted: it plans again.
                if (later) break;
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
        if (!later) continue;
        // A network board's item: after its action (or once it is gone), plan again.
        if (needFindSolution) {
            AI_Action = AI_Action_Type::None;
            co_await engine::NextFrame();
            co_return;
        }
        co_await engine::NextFrame();
    }
}
