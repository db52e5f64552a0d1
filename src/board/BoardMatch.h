#pragma once

// What a board asks of the match it is played in. A game of this device answers everything here
// (LocalBoardMatch, every board's default); a network match answers for its copies of both
// boards from the server's messages (net/NetworkBoard), which the scene chooses when it builds
// the board.
class BoardMatch {
public:
    virtual ~BoardMatch() = default;

    // A game of this device counts down ("Ready", "Go!"); a network match instead waits for
    // every player and for the first blocks of the shared sequence.
    virtual bool countsDown() const = 0;
    virtual bool allPlayersReady() const = 0;
    // The block at `index` of the board's sequence has arrived (a network match sends them).
    virtual bool HasBlock(int index) const = 0;

    // Whether the board's own clock makes its block fall: not on this device's copy of the other
    // player's board, whose falls come as the other device's calls.
    virtual bool fallsByItsClock() const = 0;
    // One fall of the board's clock: here at once, or sent to the server and applied when its
    // call comes back.
    virtual void Fall() = 0;

    // The cells (bits 1 to 10) of the next garbage row: drawn here, or the next of the match's
    // queue, which is read alike on every device.
    virtual bool HasGarbagePattern() const = 0;
    virtual int NextGarbagePattern() = 0;

    // Whether the board sends its attacks to the match itself (a network match: only this
    // device's own board does) instead of the match putting them on the other board here.
    virtual bool sendsAttacks() const = 0;
    virtual void SendGarbage(int rows) = 0;
    virtual void SendItemAttack(int type) = 0;

    // Whether the game may be paused (a network match runs on).
    virtual bool canPause() const = 0;
};
