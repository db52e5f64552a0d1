#include "input/PlayerAction.h"

#include "board/BlockBaseClass.h"
#include "board/BoardCommands.h"
#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "engine/Engine.h"
#include "engine/Input.h"

void PlayerAction::SetScheme(const ControlScheme& scheme) {
    scheme_ = scheme;
    hasScheme_ = true;
    repeat_ = KeyRepeat(scheme.timing);
    lastSlide_.reset();
}

void PlayerAction::Start() {
    if (!hasScheme_) SetScheme(ControlSettings::share(engine()).scheme());
}

void PlayerAction::Update() {
    if (menuHasKeys && menuHasKeys()) {
        // A key held into the panel does not go on repeating once the panel has gone.
        repeat_.Update({});
        return;
    }
    const engine::InputState& input = engine().input();
    const KeyBindings& keys = scheme_.bindings;
    const auto pressed = [&](ControlAction action) { return keys.Pressed(input, action); };
    // A fixed order, whatever order the keys went down in: left then right in one frame moves
    // left and back; two keys of one action in one frame (Down and Space) act once.
    if (scheme_.repeats()) {
        const KeyRepeat::Steps steps = repeat_.Update({
            pressed(ControlAction::MoveLeft),
            keys.Held(input, ControlAction::MoveLeft),
            pressed(ControlAction::MoveRight),
            keys.Held(input, ControlAction::MoveRight),
            pressed(ControlAction::MoveDown),
            keys.Held(input, ControlAction::MoveDown),
        });
        Shift(true, steps.left);
        Shift(false, steps.right);
        for (int i = 0; i < steps.down; ++i)
            MoveDown();
    } else {
        if (pressed(ControlAction::MoveLeft)) MoveLeft();
        if (pressed(ControlAction::MoveRight)) MoveRight();
        if (pressed(ControlAction::MoveDown)) MoveDown();
    }
    if (pressed(ControlAction::HardDrop)) Dock();
    if (pressed(ControlAction::RotateClockwise)) RotateRight();
    if (pressed(ControlAction::RotateCounterClockwise)) RotateLeft();
    // The hold keys go straight to the hold area, which sends the command itself on a network
    // board.
    BoardSideArea* side = control ? control->side : nullptr;
    if (pressed(ControlAction::Hold1) && side) side->SwapHoldItem(0);
    if (pressed(ControlAction::Hold2) && side) side->SwapHoldItem(1);
}

BoardCommands* PlayerAction::commands() const {
    return control ? control->commands : nullptr;
}

void PlayerAction::Shift(bool left, int steps) {
    BoardCommands* path = commands();
    if (!path) return;
    const auto step = [path, left] { return left ? path->MoveLeft() : path->MoveRight(); };
    if (steps != KeyRepeat::toWall) {
        // The key was let go or stepped on its own: the next slide is a new one.
        if (lastSlide_ && lastSlide_->left == left) lastSlide_.reset();
        for (int i = 0; i < steps; ++i)
            step();
        return;
    }
    if (!path->answersLater()) {
        // Every step either moves or is refused; a board is only so wide.
        for (int i = 0; i < BoardController::boardSizeX; ++i) {
            if (step() != BoardCommands::Result::Done) break;
        }
        return;
    }
    const BlockBaseClass* block = control->activeBlock();
    if (!block) return;
    const Slide slide{block->indexID(), block->currentR(), left};
    if (lastSlide_ == slide) return;
    lastSlide_ = slide;
    for (int i = 1; i < BoardController::boardSizeX; ++i)
        step();
}

void PlayerAction::MoveLeft() {
    if (BoardCommands* path = commands()) path->MoveLeft();
}

void PlayerAction::MoveRight() {
    if (BoardCommands* path = commands()) path->MoveRight();
}

void PlayerAction::RotateLeft() {
    if (BoardCommands* path = commands()) path->RotateLeft();
}

void PlayerAction::RotateRight() {
    if (BoardCommands* path = commands()) path->RotateRight();
}

void PlayerAction::MoveDown() {
    if (BoardCommands* path = commands()) path->MoveDown();
}

void PlayerAction::Dock() {
    if (BoardCommands* path = commands()) path->Docking();
}

void PlayerAction::TestAction() {
    // Applied on this board in a network match too: it is a developer aid.
    if (BoardCommands* path = commands()) path->TestAttack(testLineCount);
}
