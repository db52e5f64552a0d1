/*
 * Finds where the computer player should put a block by trying reachable columns and rotations on
 * the board's row words and ranking what is left. FindTargetPosition has PrepareTarget gather
 * facts about targetBoardMap, then CanDock drops, clears and scores each trial on testMap and
 * stores candidates, from which isBetter picks tmpSolution. Item blocks take a parallel path from
 * FindSpecialDockingList to ChooseSpecialSolution, and ActiveSpecialBlockType must be set before
 * both. The two paths share targetX and targetY, so a later search also changes the distance
 * tie-breaks of comparisons made after it.
 */
#include "rules/PlacementSearch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <string>

#include "rules/ItemShapes.h"

namespace {

// Per shape, rotation and grid column: the highest grid row holding a cell, and the cell count
// (0: the column is empty). Derived once from the shape tables.
struct ColumnProfile {
    std::array<std::int8_t, 4> highest{};
    std::array<std::int8_t, 4> cells{};
};

// The table is built on the first call and shared by all later ones, so CanDock can count new
// holes without scanning the board.
const ColumnProfile& ProfileOf(int type, int rotation) {
    using Table = std::array<std::array<ColumnProfile, BlockShapes::numberOfRotation>,
                             BlockShapes::numberOfType>;
    static const Table table = [] {
        Table built{};
        for (int t = 0; t < BlockShapes::numberOfType; ++t) {
            for (int r = 0; r < BlockShapes::numberOfRotation; ++r) {
                const BlockShapes::RowMasks& masks = BlockShapes::FixedElementMap(t, r);
                ColumnProfile& profile = built[std::size_t(t)][std::size_t(r)];
                for (int g = 0; g < 4; ++g) {
                    for (int i = 0; i < 4; ++i) {
                        if ((masks[std::size_t(i)] & (1 << g)) == 0) continue;
                        // Rows are visited bottom up, so the last write leaves the highest row
                        // with a cell in this column.
                        profile.highest[std::size_t(g)] = std::int8_t(i);
                        ++profile.cells[std::size_t(g)];
                    }
                }
            }
        }
        return built;
    }();
    // An invalid type reads the profiles of type 0, and the rotation wraps at four, so 5 reads as
    // 1.
    return table[std::size_t(BlockShapes::ValidType(type) ? type : 0)][std::size_t(rotation & 3)];
}

int Distance(int locationX, int targetX) {
    return std::abs(locationX - targetX);
}

}  // namespace

// --- placement search ---

bool PlacementSearch::CheckOverlap(const SampleBlock& trial) const {
    return BoardGrid::Collides(targetBoardMap, trial.elementMap, trial.locationX, trial.locationY);
}

// The overlap test comes first because a fall may only start from a position where the shape
// stands free.
int PlacementSearch::FindDockingPosition(const SampleBlock& trial) const {
    if (CheckOverlap(trial)) return -1;
    return BoardGrid::LandingRow(targetBoardMap, trial.elementMap, trial.locationX,
                                 trial.locationY);
}

void PlacementSearch::AddDocking(const DockingInfo& info) {
    if (dockingCount_ < maxDockingCount) dockingList_[std::size_t(dockingCount_++)] = info;
}

// Must run after targetBoardMap changes and before CanDock, which trusts these facts without
// checking them. The rows are read from the top down, so `covered` holds the columns that already
// have a cell higher up.
void PlacementSearch::PrepareTarget() {
    targetFullRows_ = 0;
    for (int y = 0; y < boardSizeY; ++y) {
        // Rows that are complete before the block lands count too: they make every trial clear
        // lines and take the full scan in CanDock.
        if (BoardGrid::IsFull(targetBoardMap, y)) targetFullRows_ |= 1u << y;
    }
    targetTop_ = BoardGrid::Top(targetBoardMap);
    targetColumnTop_.fill(-1);
    targetSpace_ = 0;
    // The row over the stack is the answer unless the loop meets an empty row further down; the
    // lowest one is written last.
    targetLowestEmpty_ = targetTop_ + 1;
    int covered = 0;
    for (int row = targetTop_; row >= 0; --row) {
        const int word = targetBoardMap[std::size_t(row)];
        // A column that is covered from above but empty in this row is one hole. With columns 2
        // and 3 covered and only column 3 filled here, the count grows by 1.
        targetSpace_ += std::popcount(unsigned(covered & ~word));
        // These are the columns whose first cell from the top is in this row, so the row is their
        // top. The mask keeps the wall bits out.
        int fresh = word & BoardGrid::cellBits & ~covered;
        while (fresh != 0) {
            const int column = std::countr_zero(unsigned(fresh));
            targetColumnTop_[std::size_t(column)] = row;
            // Clears the lowest set bit, so the loop runs once for each new column.
            fresh &= fresh - 1;
        }
        covered |= word & BoardGrid::cellBits;
        if (word == emptyLine) targetLowestEmpty_ = row;
    }
}

// Works on targetBlockType, targetY and the facts from PrepareTarget, so those must belong to the
// current board. False means that the block cannot stand in this column at its starting height,
// which ends the slide in that direction; true does not promise that a candidate was added.
bool PlacementSearch::CanDock(int locationX, int rotation) {
    sample.locationX = locationX;
    sample.locationY = targetY;
    sample.rotation = rotation;
    sample.elementMap = BlockShapes::FixedElementMap(targetBlockType, rotation);
    const BlockShapes::RowMasks& masks = sample.elementMap;

    int a = -1;
    if (!BoardGrid::Collides(targetBoardMap, masks, locationX, targetY)) {
        // Over the stack every row is empty between the walls, where a block that stands free
        // stays free: its fall can start just over the top.
        const int from = std::min(targetY, targetTop_ + 1);
        // With the block at row 18 and the stack's top at row 5, the fall starts at row 6. A block
        // that starts beside the stack, at row 4, starts from row 4, so it is not lifted over an
        // overhang.
        a = BoardGrid::LandingRow(targetBoardMap, masks, locationX, from);
    }
    sample.locationY = a;
    if (a == -1) {
        if (canPrint) PrintInfo("cannot stand at its height");
        return false;
    }

    // Each trial starts from a fresh copy, so cells and cleared rows of the previous one do not
    // leak into it.
    testMap = targetBoardMap;
    std::uint32_t fullRows = targetFullRows_;
    int top = targetTop_;
    for (int i = 0; i < 4; ++i) {
        const int mask = int(unsigned(masks[std::size_t(i)]) << locationX);
        const int row = a + i;
        // Cells above the top row fall off the board, as when the board docks the block.
        if (mask == 0 || row >= boardSizeY) continue;
        int& word = testMap[std::size_t(row)];
        word |= mask;
        // Only rows that the block touches can become complete now; earlier complete rows are
        // already in the bit set.
        if (word == fullLine) fullRows |= 1u << row;
        if (row > top) top = row;
    }

    // Cleared rows and any other empty row under the stack close up, as on the board.
    const int numberOfLine = fullRows != 0 ? BoardGrid::RemoveFullRows(testMap) : 0;
    // Clearing can empty the old top row, so `top` moves down to the first row that still has
    // cells. Without a clear it is already exact.
    if (numberOfLine != 0) {
        BoardGrid::CloseGaps(testMap, numberOfLine);
        while (top >= 0 && testMap[std::size_t(top)] == emptyLine)
            --top;
    }

    if (canPrint) {
        PrintInfo("landing row " + std::to_string(a) + ", rows completed " +
                  std::to_string(numberOfLine));
        PrintMap(testMap);
    }

    // Reaching the dead line loses; such a placement is never a candidate, but the block can
    // still slide past this column.
    if (BoardGrid::IsToppedOut(testMap)) {
        if (canPrint) PrintInfo("reaches the dead line");
        return true;
    }

    int numberOfSpace = 0;
    int lowestEmpty = 0;
    if (numberOfLine == 0 && targetY > targetTop_) {
        // Dropped from over the stack, the block meets every column it covers above that
        // column's top: its new holes are the gaps between those tops and its cells.
        const ColumnProfile& profile = ProfileOf(targetBlockType, rotation);
        // The rows from just over the column top up to the block's highest cell, less the block's
        // own cells, are new holes. With a = 3, highest 1, columnTop 1 and one cell, that is 3 + 1
        // - 1 - 1 = 2: rows 2 and 3 are covered.
        int addedSpace = 0;
        for (int g = 0; g < 4; ++g) {
            const int cells = profile.cells[std::size_t(g)];
            if (cells == 0) continue;
            const int columnTop = targetColumnTop_[std::size_t(locationX + g)];
            addedSpace += a + profile.highest[std::size_t(g)] - columnTop - cells;
        }
        numberOfSpace = targetSpace_ + addedSpace;
        // Adding cells cannot empty a row, so the search for the lowest empty row can start at the
        // old one and go up. If that was row 5 and the block fills parts of rows 5 and 6, the
        // result is 7.
        lowestEmpty = targetLowestEmpty_;
        while (testMap[std::size_t(lowestEmpty)] != emptyLine)
            ++lowestEmpty;
    } else {
        // Here the facts of the old board no longer suffice: clearing moved rows, or the block
        // started level with the stack and may have slid under an overhang. The holes are counted
        // again from the top down, as in PrepareTarget.
        int covered = 0;
        lowestEmpty = top + 1;
        for (int row = top; row >= 0; --row) {
            const int word = testMap[std::size_t(row)];
            numberOfSpace += std::popcount(unsigned(covered & ~word));
            covered |= word & BoardGrid::cellBits;
            if (word == emptyLine) lowestEmpty = row;
        }
    }

    DockingInfo info;
    info.locationX = locationX;
    info.locationY = a;
    info.rotation = rotation;
    info.numberOfSpace = numberOfSpace;
    info.numberOfLine = numberOfLine;
    // The height is the row under the lowest empty one: 5 when rows 0 to 5 all hold cells, -1 for
    // an empty board.
    info.overallHeight = lowestEmpty - 1;
    AddDocking(info);
    if (canPrint) {
        PrintInfo("space " + std::to_string(numberOfSpace) + ", height " +
                  std::to_string(info.overallHeight));
    }
    return true;
}

// The returned copy is also kept in tmpSolution. A caller must test locationY for -1 before using
// the other fields.
PlacementSearch::DockingInfo PlacementSearch::FindTargetPosition(int type, int currentX,
                                                                 int currentY, int indexID) {
    dockingCount_ = 0;
    targetBlockType = BlockShapes::ValidType(type) ? type : 0;
    targetX = currentX;
    targetY = currentY;

    PrepareTarget();

    // Each rotation slides right from the block's own column, then left from the one beside it,
    // and stops at the first column where it cannot stand, since it could not pass through. This
    // order also settles full ties, as the earlier candidate stays.
    for (int rotation = 0; rotation < BlockShapes::numberOfRotation; ++rotation) {
        for (int x = targetX; x <= maxX; ++x) {
            if (!CanDock(x, rotation)) break;
        }
        for (int x = targetX - 1; x >= minX; --x) {
            if (!CanDock(x, rotation)) break;
        }
    }

    if (dockingCount_ == 0) {
        // Only these two fields are reset, so column, rotation and the scores still hold the
        // values of an earlier search.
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

// Strict, so equal candidates answer false and the current one stays. Under method 0 a placement
// with 1 hole and no lines beats one with 2 holes and 4 lines; under the other methods the 4 lines
// win.
bool PlacementSearch::isBetter(const DockingInfo& current, const DockingInfo& next) const {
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

// Ranks with the present methodOfSearching and targetX, whatever search produced the results.
// `best` is left untouched when nothing is kept, and on a tie the lower key wins.
int PlacementSearch::ChooseSolution(const SolutionSet& solutions, DockingInfo& best) const {
    int winner = -1;
    for (int key = 0; key < int(solutions.size()); ++key) {
        const std::optional<DockingInfo>& candidate = solutions[std::size_t(key)];
        // Only an empty entry is skipped. A kept result with locationY -1 would be ranked like any
        // other, so callers should leave such a result out.
        if (!candidate) continue;
        if (winner == -1 || isBetter(best, *candidate)) {
            best = *candidate;
            winner = key;
        }
    }
    return winner;
}

// --- item search ---

void PlacementSearch::FindSpecialDockingList(int type, const BlockShapes::RowMasks& masks,
                                             int currentX, int currentY) {
    // The kind is stored but does not select the rule: counting and choosing read
    // ActiveSpecialBlockType.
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

// The item counterpart of CanDock: false ends the slide, but no rows are cleared and reaching the
// dead line does not exclude a column.
bool PlacementSearch::FindSpecialItemDockingHeight(int locationX) {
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
    info.numberOfDestroy =
        ActiveSpecialBlockType == ItemShapes::drill ? CountNumberOfDestroy(trial) : 0;
    if (specialDockingCount_ < maxSpecialDockingCount)
        specialDockingList_[std::size_t(specialDockingCount_++)] = info;
    return true;
}

// Looks only at the bottom mask row, because the drill bores straight down. A drill mask of 6 at
// locationX 3 becomes 48, columns 4 and 5; a row with both filled shifts down to 3 and adds 2.
int PlacementSearch::CountNumberOfDestroy(const SampleBlock& trial) const {
    if (trial.locationY < 0 || trial.locationX < 0 || trial.locationX > 31) return 0;
    const int mask = int(unsigned(trial.elementMap[0]) << trial.locationX);
    int count = 0;
    // A trial standing above the board starts at the top row, so the row index stays in range.
    const int top = std::min(trial.locationY, boardSizeY - 1);
    for (int row = top; row >= 0; --row) {
        const int cells = (targetBoardMap[std::size_t(row)] & mask) >> (trial.locationX + 1);
        count += std::popcount(unsigned(cells));
    }
    return count;
}

bool PlacementSearch::isLowerDockingPosition(const SpecialDockingInfo& current,
                                             const SpecialDockingInfo& next) const {
    if (next.locationY != current.locationY) return next.locationY < current.locationY;
    return Distance(next.locationX, targetX) < Distance(current.locationX, targetX);
}

bool PlacementSearch::isHigherDockingPosition(const SpecialDockingInfo& current,
                                              const SpecialDockingInfo& next) const {
    if (next.locationY != current.locationY) return next.locationY > current.locationY;
    return Distance(next.locationX, targetX) < Distance(current.locationX, targetX);
}

// The landing row comes first, and the cells destroyed only break ties: landing on row 8 with 3
// cells beats row 6 with 10.
bool PlacementSearch::isDestroyMoreBlock(const SpecialDockingInfo& current,
                                         const SpecialDockingInfo& next) const {
    if (next.locationY != current.locationY) return next.locationY > current.locationY;
    if (next.numberOfDestroy != current.numberOfDestroy)
        return next.numberOfDestroy > current.numberOfDestroy;
    return Distance(next.locationX, targetX) < Distance(current.locationX, targetX);
}

// When there is no candidate, specialSolution keeps its previous value. Full ties keep the earlier
// candidate, so from column 4 an equal landing in column 5 wins over column 3, because the right
// side is listed first.
bool PlacementSearch::ChooseSpecialSolution() {
    if (specialDockingCount_ == 0) return false;
    specialSolution = specialDockingList_[0];
    for (int i = 1; i < specialDockingCount_; ++i) {
        const SpecialDockingInfo& next = specialDockingList_[std::size_t(i)];
        bool better = false;
        switch (ActiveSpecialBlockType) {
            case 1:  // breaking gun: shave the tallest column
                better = isHigherDockingPosition(specialSolution, next);
                break;
            case ItemShapes::drill:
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

bool PlacementSearch::CheckIsEmptyBoard() const {
    return BoardGrid::IsEmpty(targetBoardMap);
}

// --- diagnostics ---

std::ostream& PlacementSearch::DefaultDiagnostics() {
    return std::clog;
}

std::ostream& PlacementSearch::out() {
    return diagnostics ? *diagnostics : DefaultDiagnostics();
}

// Replays one placement with printing on. Only the column and rotation come from `data`; type and
// starting row are those of the last search. The replay overwrites sample and testMap and can add
// an entry to dockingList().
void PlacementSearch::PrintDataLog(const DockingInfo& data) {
    // The trial reads the facts of the current targetBoardMap, which the caller may have set.
    PrepareTarget();
    canPrint = true;
    CanDock(data.locationX, data.rotation);
    canPrint = false;
}

void PlacementSearch::PrintInfo(std::string_view text) {
    if (canPrint) out() << text << '\n';
}

// Prints the top row first and starts at bit 1, the first column inside the left wall. Unlike
// PrintInfo, it does not look at canPrint.
void PlacementSearch::PrintMap(const BoardMap& rows) {
    std::ostream& stream = out();
    for (int y = boardSizeY - 1; y >= 0; --y) {
        for (int x = 1; x <= boardSizeX; ++x)
            stream << ((rows[std::size_t(y)] & (1 << x)) != 0 ? " 1" : " 0");
        stream << " : " << y << '\n';
    }
    stream << "--------------------\n";
}
