#pragma once

// The sounds of a board, by the number of their clip ("sound-<n>").
namespace board_sounds {

inline constexpr int turn = 0;       // a block turned
inline constexpr int dock = 1;       // a block docked; a filling shot became a cell
inline constexpr int rowClear = 2;   // a row went
inline constexpr int holdLost = 3;   // an attack emptied the hold slots
inline constexpr int marksLost = 4;  // an attack took the item marks off the stack
inline constexpr int hold = 5;       // a held block came back
inline constexpr int bomb = 6;       // the bomb's blast
inline constexpr int breaking = 7;   // a breaking shot's impact, each row the drill bores
inline constexpr int shoot = 8;      // a breaking gun fired
inline constexpr int refused = 9;    // a hold was refused

}  // namespace board_sounds
