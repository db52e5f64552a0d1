#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

#include "rules/BlockShapes.h"
#include "rules/BoardGrid.h"

// The computer player's search: the best placement of a block, found by dropping each rotation
// straight down from every column it can slide to at its height, on a copy of the row words
// (targetBoardMap), clearing the rows that this completes and scoring the stack that is left.
// Greedy, one block at a time. Item blocks get a simple column rule of their own kind.
class PlacementSearch {
public:
    static constexpr int boardSizeX = BoardGrid::boardSizeX;
    static constexpr int boardSizeY = BoardGrid::boardSizeY;
    static constexpr int deadLine = BoardGrid::deadLine;
    static constexpr int fullLine = BoardGrid::fullLine;
    static constexpr int emptyLine = BoardGrid::emptyLine;
    static constexpr int minX = 0;
    static constexpr int maxX = 9;
    // Four rotations times ten columns: the most candidates one block can have.
    static constexpr int maxDockingCount = 4 * (maxX - minX + 1);
    static constexpr int maxSpecialDockingCount = maxX - minX + 1;

    // One candidate placement.
    struct DockingInfo {
        int indexID = 0;
        int locationX = 0;
        int locationY = 0;  // -1 in a result: no placement found
        int rotation = 0;
        int numberOfSpace = 0;
        int numberOfLine = 0;
        int overallHeight = 0;
    };

    // One trial position with the shape's row masks for its rotation.
    struct SampleBlock {
        int locationX = 0;
        int locationY = 0;
        int rotation = 0;
        BlockShapes::RowMasks elementMap{0, 0, 0, 0};
    };

    // One candidate column for an item block.
    struct SpecialDockingInfo {
        int locationX = 0;
        int locationY = 0;
        int numberOfDestroy = 0;
    };

    using BoardMap = BoardGrid::Rows;
    // The results kept for the falling block (key 0) and the held blocks (keys 1 and 2).
    using SolutionSet = std::array<std::optional<DockingInfo>, 3>;

    virtual ~PlacementSearch() = default;

    // --- search state ---
    BoardMap targetBoardMap{};
    BoardMap testMap{};
    int targetBlockType = 0;
    int targetX = 0;
    int targetY = 0;
    SampleBlock sample;
    DockingInfo tmpSolution;
    int methodOfSearching = 0;  // 0: holes first, 1 and 2: lines first
    bool canPrint = false;

    // --- item state ---
    int ActiveSpecialBlockType = 0;
    SpecialDockingInfo specialSolution;

    // The candidates of the last evaluation, in the order found.
    std::span<const DockingInfo> dockingList() const {
        return {dockingList_.data(), std::size_t(dockingCount_)};
    }
    std::span<const SpecialDockingInfo> specialDockingList() const {
        return {specialDockingList_.data(), std::size_t(specialDockingCount_)};
    }

    // Where the diagnostic printers write; DefaultDiagnostics() when not set.
    std::ostream* diagnostics = nullptr;

    // --- placement search ---
    // The best placement of a block given by its type, column, row and number on
    // targetBoardMap.
    DockingInfo FindTargetPosition(int type, int currentX, int currentY, int indexID);
    // One trial of the block of the current search (targetBlockType at targetY): adds a
    // candidate when the placement is acceptable and answers whether the block can stand there.
    bool CanDock(int locationX, int rotation);
    // The landing row, -1 when the trial cannot stand where it starts.
    int FindDockingPosition(const SampleBlock& trial) const;
    bool CheckOverlap(const SampleBlock& trial) const;
    // Whether `next` ranks strictly above `current` by the ranking of methodOfSearching.
    bool isBetter(const DockingInfo& current, const DockingInfo& next) const;
    // The best of the kept results, in key order; answers the winning key, -1 when none was
    // kept.
    int ChooseSolution(const SolutionSet& solutions, DockingInfo& best) const;

    // --- item search ---
    // The columns an item of a kind with its row masks can reach from a column and row.
    void FindSpecialDockingList(int type, const BlockShapes::RowMasks& masks, int currentX,
                                int currentY);
    bool FindSpecialItemDockingHeight(int locationX);
    // The cells a drill at the trial would bore through, down to the floor.
    int CountNumberOfDestroy(const SampleBlock& trial) const;
    bool isLowerDockingPosition(const SpecialDockingInfo& current,
                                const SpecialDockingInfo& next) const;
    bool isHigherDockingPosition(const SpecialDockingInfo& current,
                                 const SpecialDockingInfo& next) const;
    bool isDestroyMoreBlock(const SpecialDockingInfo& current,
                            const SpecialDockingInfo& next) const;
    // Picks specialSolution from the candidates by the rule of the item's kind; false when
    // there is none.
    bool ChooseSpecialSolution();
    bool CheckIsEmptyBoard() const;

    // --- diagnostics (not used by play) ---
    void PrintDataLog(const DockingInfo& data);
    void PrintInfo(std::string_view text);
    void PrintMap(const BoardMap& rows);

protected:
    // Where the diagnostics go when `diagnostics` is not set: the standard log.
    virtual std::ostream& DefaultDiagnostics();

private:
    std::ostream& out();
    void AddDocking(const DockingInfo& info);
    // Facts of targetBoardMap taken once per search: its complete rows (bit r for row r), its
    // top row, the top row of each column (-1: empty; index = column), its covered holes and
    // its lowest empty row. A block that starts above the stack is scored from these.
    void PrepareTarget();

    std::array<DockingInfo, maxDockingCount> dockingList_{};
    int dockingCount_ = 0;
    std::array<SpecialDockingInfo, maxSpecialDockingCount> specialDockingList_{};
    int specialDockingCount_ = 0;
    BlockShapes::RowMasks specialMap_{0, 0, 0, 0};
    std::uint32_t targetFullRows_ = 0;
    int targetTop_ = -1;
    std::array<int, boardSizeX + 2> targetColumnTop_{};
    int targetSpace_ = 0;
    int targetLowestEmpty_ = 0;
};
