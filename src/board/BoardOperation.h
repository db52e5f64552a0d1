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
    };

    Kind kind = Kind::MoveLeft;
    int argument = 0;

    bool operator==(const BoardOperation&) const = default;
};
