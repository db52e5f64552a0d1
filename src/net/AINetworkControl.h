#pragma once

#include "ai/ComputerControl.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

class BoardController;
class NetPlayerData;

// The computer player on the local board of a network match: the computer player's search,
// rankings, hold rule, speed table and item choices, but every action goes to the server as the
// player's command, and what happened is read back from the block once the answer has come.
class AINetworkControl final : public engine::Component {
public:
    static constexpr float answerWait = 0.05f;
    using AI_Action_Type = ComputerControl::AI_Action_Type;

    // A placement found by the search; no block number.
    struct DockingInfo {
        int locationX = 0;
        int locationY = 0;
        int rotation = 0;
        int numberOfSpace = 0;
        int numberOfLine = 0;
        int overallHeight = 0;
    };

    // --- set where the component is placed ---
    BoardController* board = nullptr;

    float AI_Speed = 0.5f;
    AI_Action_Type AI_Action = AI_Action_Type::None;
    bool needFindSolution = true;
    DockingInfo bestSolution;

    void SetupAISpeed();

    engine::Routine CheckNewBlock();
    engine::Routine AI_ControlLoop();
    engine::Routine AI_FindSolution();
    engine::Routine AI_SpecialItemControlLoop();

protected:
    void Start() override;

private:
    static DockingInfo From(const ComputerControl::DockingInfo& info);
    NetPlayerData* player() const;
    // Stopped, or busy with its own timed work: a command sent now would only wait behind it.
    bool BoardTakesNoMove() const;
    void SendHold(int slot);

    // The search, rankings and item choices; never started, so it plays nothing itself.
    engine::Ref<ComputerControl> search_;
};
