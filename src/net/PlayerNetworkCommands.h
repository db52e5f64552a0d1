#pragma once

// The moves of the local player as commands to the match server. In a network match the player's
// own network object implements it; the local board moves only when the server's call comes back.
class PlayerNetworkCommands {
public:
    virtual ~PlayerNetworkCommands() = default;
    virtual void CmdMoveLeft() = 0;
    virtual void CmdMoveRight() = 0;
    virtual void CmdRotateLeft() = 0;
    virtual void CmdRotateRight() = 0;
    virtual void CmdMoveDown() = 0;
    virtual void CmdDocking() = 0;
    virtual void CmdSwapHoldItem(int number) = 0;
};
