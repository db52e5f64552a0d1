#pragma once

#include <cstdint>

// One operation on a board as it reaches the board: from the player's or the computer's command
// path on this device, or from a remote call of a network match.
struct BoardOperation {
    enum class Kind : std::uint8_t {
        MoveLeft,
        MoveRight,
        MoveDown,  // one row down; lands the block when it cannot fall
        Docking,   // hard drop
        RotateLeft,
        RotateRight,
        AutoMoveDown,  // the fall of a network board, sent by its own device
        Hold,          // `argument`: the slot
        RemoteHold,    // a hold as the server's call applies it (only the own device sounds a
                       // refusal)
        AddLine,       // `argument` garbage rows
        Attack,        // an item attack received, `argument` its item number
        // The computer player drew its way of ranking (`argument`) from the game's random
        // source. It changes nothing here; a replay, which plays the computer's moves instead of
        // its thinking, takes the same draw so that the game's later draws stay as they were.
        Think,
        Pause,  // `argument` 1: the board stops for the pause panel; 0: it goes on
    };

    Kind kind = Kind::MoveLeft;
    int argument = 0;

    bool operator==(const BoardOperation&) const = default;
};
