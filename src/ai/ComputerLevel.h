#pragma once

#include <optional>

#include "engine/Component.h"

class BoardController;
class ComputerControl;

// Puts a computer player on a board. The computer takes its pace from the stored level, or on
// the demonstration board from its own fixed pace; a run that pits two levels against each
// other gives a level of its own here, which replaces the stored one before the first tick.
class ComputerLevel final : public engine::Component {
public:
    // Set where the component is placed.
    ComputerControl* control = nullptr;
    int level = 0;

    // A computer player on `board`'s node: with `level`, that level's pace instead of the
    // stored one.
    static ComputerControl& Attach(BoardController& board, std::optional<int> level,
                                   bool isDemo = false);

protected:
    // Runs after the computer's own start in the same frame, before its loop waits for the
    // first time: the loop only ever sees this level's pace.
    void Start() override;
};
