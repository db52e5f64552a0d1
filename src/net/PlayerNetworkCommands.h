#pragma once

// What a board of a network match needs of its player's network object: the commands it sends the
// match server (a move goes out, and the board changes only when the server's call comes back)
// and the queue of garbage-row patterns every device reads alike. The player's object implements
// it all; a stand-in in a test implements only what it watches.
class PlayerNetworkCommands {
public:
    virtual ~PlayerNetworkCommands() = default;
    virtual void CmdMoveLeft() {}
    virtual void CmdMoveRight() {}
    virtual void CmdRotateLeft() {}
    virtual void CmdRotateRight() {}
    virtual void CmdMoveDown() {}
    virtual void CmdDocking() {}
    virtual void CmdSwapHoldItem(int /*number*/) {}
    virtual void CmdRemoteAutoMoveDown() {}
    virtual void CmdGenerateNewRandomLineData() {}
    virtual void CmdSendAttackAddLine(int /*numberOfLine*/) {}
    virtual void CmdSendAttackByType(int /*type*/) {}
    // This device's copy of the player's board (either copy) has just cleared `rows` rows worth
    // an attack, or fired the attack item `type`: on the server that earns the attack the
    // owner then sends.
    virtual void EarnedGarbage(int /*rows*/) {}
    virtual void EarnedItemAttack(int /*type*/) {}
    // Whether the next garbage-row pattern has arrived, and the next one (0 when none has).
    virtual bool HasRandomLineData() const { return true; }
    virtual int getRandomLineData() { return 0; }
};
