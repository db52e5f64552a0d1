#pragma once

#include "engine/Component.h"

class BoardController;
class PlayerNetworkCommands;

// The local player's keys and on-screen buttons, turned into the operations of the board the
// player controls, or into commands for the match server in a network match. Every key acts once
// per press; holding it does not repeat.
class PlayerAction final : public engine::Component {
public:
    static constexpr int testLineCount = 10;

    BoardController* control = nullptr;  // set by the scene
    bool isNetworkMode = false;
    // The player's network object; null until the network exists and binds it.
    PlayerNetworkCommands* netCommands = nullptr;

    void MoveLeft();
    void MoveRight();
    void RotateLeft();
    void RotateRight();
    void MoveDown();
    void Dock();
    // Developer hook: ten garbage rows on the player's board. No key calls it.
    void TestAction();

protected:
    void Update() override;
};
