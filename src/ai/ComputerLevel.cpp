/*
 * Adds the computer's control to the board's node and, when a level is given off the demonstration
 * board, a second component whose Start overrides the pace.
 */
#include "ai/ComputerLevel.h"

#include "ai/ComputerControl.h"
#include "board/BoardController.h"
#include "engine/Node.h"

ComputerControl& ComputerLevel::Attach(BoardController& board, std::optional<int> level,
                                       bool isDemo) {
    engine::Node& node = board.node();
    auto& control = node.AddComponent<ComputerControl>();
    control.board = &board;
    control.isDemo = isDemo;
    if (level && !isDemo) {
        auto& fixed = node.AddComponent<ComputerLevel>();
        fixed.control = &control;
        fixed.level = *level;
    }
    return control;
}

void ComputerLevel::Start() {
    // A component placed without a control changes nothing.
    if (control && !control->isDemo) control->AI_Speed = ComputerControl::SpeedOfLevel(level);
}
