#include "ai/ComputerControl.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "board/BlockBaseClass.h"
#include "board/BlockInfo.h"
#include "board/BoardCommands.h"
#include "board/BoardSideArea.h"
#include "engine/Engine.h"
#include "items/SpecialType.h"
#include "settings/GameDetailConfig.h"

namespace {

constexpr int kCellBits = 0x7FE;  // columns 1..10 of a row word
constexpr int kDrill = 2;
constexpr int kBomb = 3;

// The four row masks of a trial moved to its column. A negative shift can only come from a
// kicked block next to the left wall; it pokes out of the board, so it is marked as always
// colliding.
struct ShiftedMasks {
    std::array<int, 4> rows{0, 0, 0, 0};
    bool outside = false;
};

ShiftedMasks Shift(const BlockShapes::RowMasks& masks, int locationX) {
    ShiftedMasks shifted;
    if (locationX < 0 || locationX > 31) {
        shifted.outside = true;
        return shifted;
    }
    for (int i = 0; i < 4; ++i)
        shifted.rows[std::size_t(i)] = int(unsigned(masks[std::size_t(i)]) << locationX);
    return shifted;
}

// Rows above the board are open air between the walls; rows below it are floor.
bool Overlaps(const ComputerControl::BoardMap& map, const ShiftedMasks& masks, int locationY) {
    if (masks.outside) return true;
    for (int i = 0; i < 4; ++i) {
        const int mask = masks.rows[std::size_t(i)];
        if (mask == 0) continue;
        const int row = locationY + i;
        if (row < 0) return true;
        const int word =
            row < ComputerControl::boardSizeY ? map[std::size_t(row)] : ComputerControl::emptyLine;
        if ((word & mask) != 0) return true;
    }
    return false;
}

// The landing row of masks that start at `locationY`, -1 when they cannot stand there.
int LandingRow(const ComputerControl::BoardMap& map, const ShiftedMasks& masks, int locationY) {
    if (Overlaps(map, masks, locationY)) return -1;
    if (locationY <= 0) return 0;
    for (int y = locationY; y >= 1; --y) {
        if (Overlaps(map, masks, y - 1)) return y;
    }
    return 0;
}

// Per shape, rotation and grid column: the lowest and highest grid row holding a cell, and the
// cell count (0: the column is empty). Derived once from the shape tables.
struct ColumnProfile {
    std::array<std::int8_t, 4> lowest{};
    std::array<std::int8_t, 4> highest{};
    std::array<std::int8_t, 4> cells{};
};

const ColumnProfile& ProfileOf(int type, int rotation) {
    using Table = std::array<std::array<ColumnProfile, BlockShapes::numberOfRotation>,
                             BlockShapes::numberOfType>;
    static const Table table = [] {
        Table built{};
        for (int t = 0; t < BlockShapes::numberOfType; ++t) {
            for (int r = 0; r < BlockShapes::numberOfRotation; ++r) {
                const BlockShapes::RowMasks& masks = BlockInfo::map(t, r);
                ColumnProfile& profile = built[std::size_t(t)][std::size_t(r)];
                for (int g = 0; g < 4; ++g) {
                    for (int i = 0; i < 4; ++i) {
                        if ((masks[std::size_t(i)] & (1 << g)) == 0) continue;
                        if (profile.cells[std::size_t(g)] == 0)
                            profile.lowest[std::size_t(g)] = std::int8_t(i);
                        profile.highest[std::size_t(g)] = std::int8_t(i);
                        ++profile.cells[std::size_t(g)];
                    }
                }
            }
        }
        return built;
    }();
    return table[std::size_t(BlockShapes::ValidType(type) ? type : 0)][std::size_t(rotation & 3)];
}

int Distance(int locationX, int targetX) {
    return std::abs(locationX - targetX);
}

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

bool ComputerControl::CheckOverlap(const SampleBlock& trial) const {
    return Overlaps(targetBoardMap, Shift(trial.elementMap, trial.locationX), trial.locationY);
}

int ComputerControl::FindDockingPosition(const SampleBlock& trial) const {
    return LandingRow(targetBoardMap, Shift(trial.elementMap, trial.locationX), trial.locationY);
}

int ComputerControl::TopOfMap(const BoardMap& rows) const {
    for (int y = boardSizeY - 1; y >= 0; --y) {
        if (rows[std::size_t(y)] != emptyLine) return y;
    }
    return -1;
}

void ComputerControl::AddDocking(const DockingInfo& info) {
    if (dockingCount_ < maxDockingCount) dockingList_[std::size_t(dockingCount_++)] = info;
}

void ComputerControl::PrepareTarget() {
    targetFullRows_ = 0;
    for (int y = 0; y < boardSizeY; ++y) {
        if (targetBoardMap[std::size_t(y)] == fullLine) targetFullRows_ |= 1u << y;
    }
    targetTop_ = TopOfMap(targetBoardMap);
    targetColumnTop_.fill(-1);
    targetSpace_ = 0;
    targetLowestEmpty_ = targetTop_ + 1;
    int covered = 0;
    for (int row = targetTop_; row >= 0; --row) {
        const int word = targetBoardMap[std::size_t(row)];
        targetSpace_ += std::popcount(unsigned(covered & ~word));
        int fresh = word & kCellBits & ~covered;
        while (fresh != 0) {
            const int column = std::countr_zero(unsigned(fresh));
            targetColumnTop_[std::size_t(column)] = row;
            fresh &= fresh - 1;
        }
        covered |= word & kCellBits;
        if (word == emptyLine) targetLowestEmpty_ = row;
    }
}

bool ComputerControl::CanDock(int locationX, int rotation) {
    sample.locationX = locationX;
    sample.locationY = targetY;
    sample.rotation = rotation;
    sample.elementMap = BlockInfo::map(targetBlockType, rotation);
    const ShiftedMasks masks = Shift(sample.elementMap, locationX);

    // From above the stack the block lands where its lowest cell in some column meets that
    // column's top; its cells then cover exactly the gaps between those tops and themselves.
    // Lower down, overhangs can matter, so the block is lowered row by row.
    const bool fromAbove = targetY > targetTop_;
    int a = -1;
    int addedSpace = 0;
    if (Overlaps(targetBoardMap, masks, targetY)) {
        a = -1;
    } else if (fromAbove && !masks.outside) {
        a = 0;
        const ColumnProfile& profile = ProfileOf(targetBlockType, rotation);
        for (int g = 0; g < 4; ++g) {
            const int cells = profile.cells[std::size_t(g)];
            if (cells == 0) continue;
            // The start test has kept every cell inside columns 1..10.
            const int top = targetColumnTop_[std::size_t(locationX + g)];
            a = std::max(a, top + 1 - profile.lowest[std::size_t(g)]);
            // The gap in this column is (a + highest) - top - cells; a is added at the end.
            addedSpace += profile.highest[std::size_t(g)] - top - cells;
        }
    } else {
        a = LandingRow(targetBoardMap, masks, targetY);
    }
    sample.locationY = a;
    if (a == -1) {
        if (canPrint) PrintInfo("cannot stand at its height");
        return false;
    }

    testMap = targetBoardMap;
    std::uint32_t fullRows = targetFullRows_;
    int top = targetTop_;
    const int blockColumns = masks.rows[0] | masks.rows[1] | masks.rows[2] | masks.rows[3];
    for (int i = 0; i < 4; ++i) {
        const int mask = masks.rows[std::size_t(i)];
        const int row = a + i;
        // Cells above the top row fall off the board, as when the board docks the block.
        if (mask == 0 || row >= boardSizeY) continue;
        int& word = testMap[std::size_t(row)];
        word |= mask;
        if (word == fullLine) fullRows |= 1u << row;
        if (row > top) top = row;
    }

    const int numberOfLine = std::popcount(fullRows);
    if (numberOfLine != 0) {
        // Cleared rows and any other empty row under the stack close up, as on the board.
        int write = 0;
        for (int row = 0; row <= top; ++row) {
            const int word = testMap[std::size_t(row)];
            if ((fullRows & (1u << row)) != 0 || word == emptyLine) continue;
            testMap[std::size_t(write++)] = word;
        }
        for (int row = write; row <= top; ++row)
            testMap[std::size_t(row)] = emptyLine;
        top = write - 1;
    }

    if (canPrint) {
        PrintInfo("landing row " + std::to_string(a) + ", rows completed " +
                  std::to_string(numberOfLine));
        PrintMap(testMap);
    }

    // Reaching the dead line loses; such a placement is never a candidate, but the block can
    // still slide past this column.
    if (top >= deadLine) {
        if (canPrint) PrintInfo("reaches the dead line");
        return true;
    }

    int numberOfSpace = 0;
    int lowestEmpty = 0;
    if (numberOfLine == 0 && fromAbove) {
        numberOfSpace = targetSpace_ + addedSpace + a * std::popcount(unsigned(blockColumns));
        lowestEmpty = targetLowestEmpty_;
        while (testMap[std::size_t(lowestEmpty)] != emptyLine)
            ++lowestEmpty;
    } else {
        int covered = 0;
        lowestEmpty = top + 1;
        for (int row = top; row >= 0; --row) {
            const int word = testMap[std::size_t(row)];
            numberOfSpace += std::popcount(unsigned(covered & ~word));
            covered |= word & kCellBits;
            if (word == emptyLine) lowestEmpty = row;
        }
    }

    DockingInfo info;
    info.locationX = locationX;
    info.locationY = a;
    info.rotation = rotation;
    info.numberOfSpace = numberOfSpace;
    info.numberOfLine = numberOfLine;
    info.overallHeight = lowestEmpty - 1;
    AddDocking(info);
    if (canPrint) {
        PrintInfo("space " + std::to_string(numberOfSpace) + ", height " +
                  std::to_string(info.overallHeight));
    }
    return true;
}

ComputerControl::DockingInfo ComputerControl::FindTargetPosition(const BlockBaseClass& testTarget) {
    return FindTargetPosition(testTarget.type(), testTarget.currentX(), testTarget.currentY(),
                              testTarget.indexID());
}

ComputerControl::DockingInfo ComputerControl::FindTargetPosition(int type, int currentX,
                                                                 int currentY, int indexID) {
    dockingCount_ = 0;
    targetBlockType = BlockShapes::ValidType(type) ? type : 0;
    targetX = currentX;
    targetY = currentY;

    PrepareTarget();

    for (int rotation = 0; rotation < BlockShapes::numberOfRotation; ++rotation) {
        for (int x = targetX; x <= maxX; ++x) {
            if (!CanDock(x, rotation)) break;
        }
        for (int x = targetX - 1; x >= minX; --x) {
            if (!CanDock(x, rotation)) break;
        }
    }

    if (dockingCount_ == 0) {
        tmpSolution.locationY = -1;
        tmpSolution.numberOfLine = 0;
    } else {
        tmpSolution = dockingList_[0];
        for (int i = 1; i < dockingCount_; ++i) {
            if (isBetter(tmpSolution, dockingList_[std::size_t(i)]))
                tmpSolution = dockingList_[std::size_t(i)];
        }
    }
    tmpSolution.indexID = indexID;
    return tmpSolution;
}

bool ComputerControl::isBetter(const DockingInfo& current, const DockingInfo& next) const {
    if (methodOfSearching == 0) {
        // Holes first: a clean stack matters more than clearing.
        if (next.numberOfSpace != current.numberOfSpace)
            return next.numberOfSpace < current.numberOfSpace;
        if (next.numberOfLine != current.numberOfLine)
            return next.numberOfLine > current.numberOfLine;
        if (next.locationY != current.locationY) return next.locationY < current.locationY;
        return Distance(next.locationX, targetX) < Distance(current.locationX, targetX);
    }
    // Lines first; the far tie-break spreads the stack across the board.
    if (next.numberOfLine != current.numberOfLine) return next.numberOfLine > current.numberOfLine;
    if (next.overallHeight != current.overallHeight)
        return next.overallHeight < current.overallHeight;
    if (next.locationY != current.locationY) return next.locationY < current.locationY;
    if (next.numberOfSpace != current.numberOfSpace)
        return next.numberOfSpace < current.numberOfSpace;
    return Distance(next.locationX, targetX) > Distance(current.locationX, targetX);
}

int ComputerControl::ChooseSolution(const SolutionSet& solutions, DockingInfo& best) const {
    int winner = -1;
    for (int key = 0; key < int(solutions.size()); ++key) {
        const std::optional<DockingInfo>& candidate = solutions[std::size_t(key)];
        if (!candidate) continue;
        if (winner == -1 || isBetter(best, *candidate)) {
            best = *candidate;
            winner = key;
        }
    }
    return winner;
}

// --- item search ---

void ComputerControl::FindSpecialDockingList(const BlockBaseClass& testTarget) {
    const SpecialType::ItemMap itemMap = SpecialType::FixedMap(testTarget.type());
    const BlockShapes::RowMasks masks{itemMap[0], itemMap[1], itemMap[2], 0};
    FindSpecialDockingList(testTarget.type(), masks, testTarget.currentX(), testTarget.currentY());
}

void ComputerControl::FindSpecialDockingList(int type, const BlockShapes::RowMasks& masks,
                                             int currentX, int currentY) {
    targetBlockType = type;
    targetX = currentX;
    targetY = currentY;
    specialMap_ = masks;
    specialDockingCount_ = 0;
    for (int x = targetX; x <= maxX; ++x) {
        if (!FindSpecialItemDockingHeight(x)) break;
    }
    for (int x = targetX - 1; x >= minX; --x) {
        if (!FindSpecialItemDockingHeight(x)) break;
    }
}

bool ComputerControl::FindSpecialItemDockingHeight(int locationX) {
    SampleBlock trial;
    trial.locationX = locationX;
    trial.locationY = targetY;
    trial.elementMap = specialMap_;
    const int a = FindDockingPosition(trial);
    if (a == -1) return false;
    trial.locationY = a;
    SpecialDockingInfo info;
    info.locationX = locationX;
    info.locationY = a;
    info.numberOfDestroy = ActiveSpecialBlockType == kDrill ? CountNumberOfDestroy(trial) : 0;
    if (specialDockingCount_ < maxSpecialDockingCount)
        specialDockingList_[std::size_t(specialDockingCount_++)] = info;
    return true;
}

int ComputerControl::CountNumberOfDestroy(const SampleBlock& trial) const {
    if (trial.locationY < 0) return 0;
    const ShiftedMasks masks = Shift(trial.elementMap, trial.locationX);
    if (masks.outside) return 0;
    int count = 0;
    const int top = std::min(trial.locationY, boardSizeY - 1);
    for (int row = top; row >= 0; --row) {
        const int cells =
            (targetBoardMap[std::size_t(row)] & masks.rows[0]) >> (trial.locationX + 1);
        count += std::popcount(unsigned(cells));
    }
    return count;
}

bool ComputerControl::isLowerDockingPosition(const SpecialDockingInfo& current,
                                             const SpecialDockingInfo& next) const {
    if (next.locationY != current.locationY) return next.locationY < current.locationY;
    return Distance(next.locationX, targetX) < Distance(current.locationX, targetX);
}

bool ComputerControl::isHigherDockingPosition(const SpecialDockingInfo& current,
                                              const SpecialDockingInfo& next) const {
    if (next.locationY != current.locationY) return next.locationY > current.locationY;
    return Distance(next.locationX, targetX) < Distance(current.locationX, targetX);
}

bool ComputerControl::isDestroyMoreBlock(const SpecialDockingInfo& current,
                                         const SpecialDockingInfo& next) const {
    if (next.locationY != current.locationY) return next.locationY > current.locationY;
    if (next.numberOfDestroy != current.numberOfDestroy)
        return next.numberOfDestroy > current.numberOfDestroy;
    return Distance(next.locationX, targetX) < Distance(current.locationX, targetX);
}

bool ComputerControl::ChooseSpecialSolution() {
    if (specialDockingCount_ == 0) return false;
    specialSolution = specialDockingList_[0];
    for (int i = 1; i < specialDockingCount_; ++i) {
        const SpecialDockingInfo& next = specialDockingList_[std::size_t(i)];
        bool better = false;
        switch (ActiveSpecialBlockType) {
            case 1:  // breaking gun: shave the tallest column
                better = isHigherDockingPosition(specialSolution, next);
                break;
            case kDrill:
                better = isDestroyMoreBlock(specialSolution, next);
                break;
            default:  // filling gun and bomb: the deepest place
                better = isLowerDockingPosition(specialSolution, next);
                break;
        }
        if (better) specialSolution = next;
    }
    return true;
}

bool ComputerControl::CheckIsEmptyBoard() const {
    for (int word : targetBoardMap) {
        if (word != emptyLine) return false;
    }
    return true;
}

// --- diagnostics ---

std::ostream& ComputerControl::out() {
    return diagnostics ? *diagnostics : engine().diagnostics();
}

void ComputerControl::PrintDataLog(const DockingInfo& data) {
    // The trial reads the facts of the current targetBoardMap, which the caller may have set.
    PrepareTarget();
    canPrint = true;
    CanDock(data.locationX, data.rotation);
    canPrint = false;
}

void ComputerControl::PrintInfo(std::string_view text) {
    if (canPrint) out() << text << '\n';
}

void ComputerControl::PrintMap(const BoardMap& rows) {
    std::ostream& stream = out();
    for (int y = boardSizeY - 1; y >= 0; --y) {
        for (int x = 1; x <= boardSizeX; ++x)
            stream << ((rows[std::size_t(y)] & (1 << x)) != 0 ? " 1" : " 0");
        stream << " : " << y << '\n';
    }
    stream << "--------------------\n";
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
            if (BlockBaseClass* block = board->activeBlock()) {
                steeredIndexID = block->indexID();
                if (block->currentR() != bestSolution.rotation &&
                    moves.RotateRight() == Result::Refused)
                    needFindSolution = true;
                const int x = block->currentX();
                if (bestSolution.locationX < x) {
                    if (moves.MoveLeft() == Result::Refused) needFindSolution = true;
                } else if (bestSolution.locationX > x) {
                    if (moves.MoveRight() == Result::Refused) needFindSolution = true;
                }
            }
            if (later) co_await engine::Seconds(moves.answerWait());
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
                Result stepped = Result::Done;
                if (target < item->currentX()) {
                    stepped = Moves().MoveLeft();
                } else if (target > item->currentX()) {
                    stepped = Moves().MoveRight();
                }
                if (stepped == Result::Refused) movingSpecialBlock = false;
                if (later) co_await engine::Seconds(Moves().answerWait());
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
