#pragma once

#include <iosfwd>
#include <optional>

#include "board/BoardController.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "rules/PlacementSearch.h"

class BlockBaseClass;
class BoardCommands;

// The computer player of one board. It finds the best placement of the falling block (and of
// the two held blocks) with the rules' placement search on a private copy of the row words;
// then it turns and slides the block one step per action tick through the board's command path
// and drops it. Item blocks get a simple column rule. On a network board the same loop plays
// through the network's command path (AINetworkControl).
class ComputerControl final : public engine::Component, public PlacementSearch {
public:
    static constexpr float demoSpeed = 0.033333335f;
    // Where answers come later: how long in all a sent step is waited for when its answer is not
    // back after the board's answer wait (a slow link, or one that lost the packet and sends it
    // again). A refused step is never answered; the loop goes on after this.
    static constexpr float answerLimit = 0.6f;

    enum class AI_Action_Type { None = 0, Move = 1 };

    // --- set where the component is placed ---
    BoardController* board = nullptr;
    bool isDemo = false;

    // --- control state ---
    float AI_Speed = 0.5f;
    AI_Action_Type AI_Action = AI_Action_Type::None;
    bool needFindSolution = true;
    DockingInfo bestSolution;

    // --- item state ---
    bool movingSpecialBlock = false;

    // --- speed ---
    void SetupAISpeed();
    static float SpeedOfLevel(int level);

    // --- placement search ---
    // Copies the board's rows into targetBoardMap.
    void CopyBoardMap();
    using PlacementSearch::FindTargetPosition;
    DockingInfo FindTargetPosition(const BlockBaseClass& testTarget);

    // --- item search ---
    using PlacementSearch::FindSpecialDockingList;
    void FindSpecialDockingList(const BlockBaseClass& testTarget);

    // --- routines ---
    engine::Routine CheckNewBlock();
    engine::Routine AI_ControlLoop();
    engine::Routine AI_FindSolution();
    engine::Routine AI_SpecialItemControlLoop();
    // Where a sent step's answer comes later: the board's answer wait, then, when a step was
    // sent, frame by frame while the falling block still stands as `sent` (the same block,
    // column and turn), up to answerLimit in all.
    struct Pose {
        const BlockBaseClass* block = nullptr;
        int indexID = 0, x = 0, r = 0;
        bool operator==(const Pose&) const = default;
    };
    Pose CurrentPose() const;
    engine::Routine AwaitAnswer(std::optional<Pose> sent);

protected:
    void Start() override;
    // The engine's diagnostics stream.
    std::ostream& DefaultDiagnostics() override;

private:
    // The board's command path, and whether it takes no move now.
    BoardCommands& Moves() const;
    bool TakesNoMove() const;
};
