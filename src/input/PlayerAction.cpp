#include "input/PlayerAction.h"

#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "input/PlayerNetworkCommands.h"

void PlayerAction::Update() {
    const engine::InputState& input = engine().input();
    // A fixed order, whatever order the keys went down in: left then right in one frame moves
    // left and back; Down and Space together are one hard drop.
    if (input.GetKeyDown(engine::Key::Left)) MoveLeft();
    if (input.GetKeyDown(engine::Key::Right)) MoveRight();
    if (input.GetKeyDown(engine::Key::Down) || input.GetKeyDown(engine::Key::Space)) Dock();
    if (input.GetKeyDown(engine::Key::Up)) RotateLeft();
    // The hold keys go straight to the hold area, which sends the command itself on a network
    // board.
    BoardSideArea* side = control ? control->side : nullptr;
    if (input.GetKeyDown(engine::Key::Num1) && side) side->SwapHoldItem(0);
    if (input.GetKeyDown(engine::Key::Num2) && side) side->SwapHoldItem(1);
}

void PlayerAction::MoveLeft() {
    if (isNetworkMode) {
        if (netCommands) netCommands->CmdMoveLeft();
    } else if (control) {
        control->MoveLeft();
    }
}

void PlayerAction::MoveRight() {
    if (isNetworkMode) {
        if (netCommands) netCommands->CmdMoveRight();
    } else if (control) {
        control->MoveRight();
    }
}

void PlayerAction::RotateLeft() {
    if (isNetworkMode) {
        if (netCommands) netCommands->CmdRotateLeft();
    } else if (control) {
        control->RotateLeft();
    }
}

void PlayerAction::RotateRight() {
    if (isNetworkMode) {
        if (netCommands) netCommands->CmdRotateRight();
    } else if (control) {
        control->RotateRight();
    }
}

void PlayerAction::MoveDown() {
    if (isNetworkMode) {
        if (netCommands) netCommands->CmdMoveDown();
    } else if (control) {
        control->MoveDown();
    }
}

void PlayerAction::Dock() {
    if (isNetworkMode) {
        if (netCommands) netCommands->CmdDocking();
    } else if (control) {
        control->Docking();
    }
}

void PlayerAction::TestAction() {
    // The garbage-row routine is applied locally in network mode too: it is a developer aid.
    if (control) control->AddLine(testLineCount);
}
