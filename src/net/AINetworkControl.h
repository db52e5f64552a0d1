#pragma once

#include <optional>

#include "ai/ComputerControl.h"
#include "engine/Component.h"
#include "net/NetworkBoard.h"

class BoardController;

// The computer player on the local board of a network match: the computer player itself, whose
// one control loop plays through the board's network command path. So every action goes to the
// server as the player's command; the loop waits for the answer before it reads the block, never
// learns of a refused step, asks the hold area before it sends a hold, and takes no move while its
// board is busy with its own timed work.
class AINetworkControl final : public engine::Component {
public:
    static constexpr float answerWait = NetworkBoard::answerWaitSeconds;

    // --- set where the component is placed ---
    BoardController* board = nullptr;
    // A level of its own instead of the stored one.
    std::optional<int> level;

    // The computer player it put on the board (once started).
    ComputerControl* computer() const { return computer_; }

protected:
    void Start() override;

private:
    ComputerControl* computer_ = nullptr;
};
