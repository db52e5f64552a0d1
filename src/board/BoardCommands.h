#pragma once

// The one way to ask for a change of a board: the player's keys and buttons, the hold slots'
// touches and the computer player all go through the command path of the board they play, which
// the scene chooses once, when it builds the board. A board of this device alone applies each
// operation at once (LocalBoardCommands); a board of a network match sends it to the match server,
// and every device applies it when the server's call comes back.
class BoardCommands {
public:
    // What became of an operation: done on the board, refused by it, or sent to the server,
    // whose answer comes later.
    enum class Result { Done, Refused, Sent };

    virtual ~BoardCommands() = default;

    virtual Result MoveLeft() = 0;
    virtual Result MoveRight() = 0;
    virtual Result MoveDown() = 0;
    virtual Result Docking() = 0;
    virtual Result RotateLeft() = 0;
    virtual Result RotateRight() = 0;
    virtual Result Hold(int slot) = 0;
    // The developer's test attack: garbage rows on this board, applied here even on a network
    // board.
    virtual void TestAttack(int rows) = 0;

    // Whether the board takes a move now: it is not stopped, and where answers come later, it is
    // not busy with timed work of its own that a command would only queue behind.
    virtual bool TakesMoves() const = 0;
    // Whether what an operation did shows only later, when the server's answer is back, and how
    // long a player who wants to see it waits for that answer.
    virtual bool answersLater() const = 0;
    virtual float answerWait() const = 0;
};
