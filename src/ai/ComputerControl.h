#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

#include "board/BlockShapes.h"
#include "board/BoardController.h"
#include "engine/Component.h"
#include "engine/Routine.h"

class BlockBaseClass;
class BoardCommands;

// The computer player of one board. It finds the best placement of the falling block (and of
// the two held blocks) by dropping each rotation straight down from every column it can slide
// to, on a private copy of the row words; then it turns and slides the block one step per action
// tick through the board's command path and drops it. Item blocks get a simple column rule. On
// a network board the same loop plays through the network's command path (AINetworkControl).
class ComputerControl final : public engine::Component {
public:
    static constexpr int boardSizeX = BoardController::boardSizeX;
    static constexpr int boardSizeY = BoardController::boardSizeY;
    static constexpr int deadLine = BoardController::deadLine;
    static constexpr int fullLine = BoardController::fullLine;
    static constexpr int emptyLine = BoardController::emptyLine;
    static constexpr int minX = 0;
    static constexpr int maxX = 9;
    // Four rotations times ten columns: the most candidates one block can have.
    static constexpr int maxDockingCount = 4 * (maxX - minX + 1);
    static constexpr int maxSpecialDockingCount = maxX - minX + 1;
    static constexpr float demoSpeed = 0.033333335f;

    enum class AI_Action_Type { None = 0, Move = 1 };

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

    using BoardMap = std::array<int, boardSizeY>;

    // --- set where the component is placed ---
    BoardController* board = nullptr;
    bool isDemo = false;

    // --- control state ---
    float AI_Speed = 0.5f;
    AI_Action_Type AI_Action = AI_Action_Type::None;
    bool needFindSolution = true;
    DockingInfo bestSolution;

    // --- search state ---
    BoardMap targetBoardMap{};
    BoardMap testMap{};
    int targetBlockType = 0;
    int targetX = 0;
    int targetY = 0;
    SampleBlock sample;
    DockingInfo tmpSolution;
    int methodOfSearching = 0;
    bool canPrint = false;

    // --- item state ---
    int ActiveSpecialBlockType = 0;
    SpecialDockingInfo specialSolution;
    bool movingSpecialBlock = false;

    // The candidates of the last evaluation, in the order found.
    std::span<const DockingInfo> dockingList() const {
        return {dockingList_.data(), std::size_t(dockingCount_)};
    }
    std::span<const SpecialDockingInfo> specialDockingList() const {
        return {specialDockingList_.data(), std::size_t(specialDockingCount_)};
    }

    // Where the diagnostic printers write; the engine's diagnostics stream when not set.
    std::ostream* diagnostics = nullptr;

    // --- speed ---
    void SetupAISpeed();
    static float SpeedOfLevel(int level);

    // --- placement search ---
    // Copies the board's rows into targetBoardMap.
    void CopyBoardMap();
    DockingInfo FindTargetPosition(const BlockBaseClass& testTarget);
    // The same search for a block given by its type, column, row and number.
    DockingInfo FindTargetPosition(int type, int currentX, int currentY, int indexID);
    // One trial of the block of the current search (targetBlockType at targetY).
    bool CanDock(int locationX, int rotation);
    int FindDockingPosition(const SampleBlock& trial) const;
    bool CheckOverlap(const SampleBlock& trial) const;
    bool isBetter(const DockingInfo& current, const DockingInfo& next) const;
    // The best of the results kept for the falling block (key 0) and the held blocks (keys 1
    // and 2), in key order; answers the winning key, -1 when none was kept.
    using SolutionSet = std::array<std::optional<DockingInfo>, 3>;
    int ChooseSolution(const SolutionSet& solutions, DockingInfo& best) const;

    // --- item search ---
    void FindSpecialDockingList(const BlockBaseClass& testTarget);
    // The same for an item of a kind with its row masks at a column and row.
    void FindSpecialDockingList(int type, const BlockShapes::RowMasks& masks, int currentX,
                                int currentY);
    bool FindSpecialItemDockingHeight(int locationX);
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

    // --- routines ---
    engine::Routine CheckNewBlock();
    engine::Routine AI_ControlLoop();
    engine::Routine AI_FindSolution();
    engine::Routine AI_SpecialItemControlLoop();

protected:
    void Start() override;

private:
    // The board's command path, and whether it takes no move now.
    BoardCommands& Moves() const;
    bool TakesNoMove() const;
    std::ostream& out();
    void AddDocking(const DockingInfo& info);
    // Rows at and below which the trial stack may hold cells: the search skips the empty top.
    int TopOfMap(const BoardMap& rows) const;

    std::array<DockingInfo, maxDockingCount> dockingList_{};
    int dockingCount_ = 0;
    std::array<SpecialDockingInfo, maxSpecialDockingCount> specialDockingList_{};
    int specialDockingCount_ = 0;
    BlockShapes::RowMasks specialMap_{0, 0, 0, 0};
    // Facts of targetBoardMap taken once per search: its complete rows (bit r for row r), its
    // top row, the top row of each column (-1: empty; index = column), its covered holes and
    // its lowest empty row. A block that starts above the stack lands and scores from these.
    void PrepareTarget();
    std::uint32_t targetFullRows_ = 0;
    int targetTop_ = -1;
    std::array<int, boardSizeX + 2> targetColumnTop_{};
    int targetSpace_ = 0;
    int targetLowestEmpty_ = 0;
};
