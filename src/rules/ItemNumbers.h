#pragma once

#include "rules/ItemShapes.h"

// The numbers of the item marks a cell may carry: clearing the cell turns the board's next block
// into an item block (0 to 3), or, in a battle, sends an attack (4 to 6).
namespace item_numbers {

inline constexpr int none = -1;
// The item blocks are the rules' four kinds.
inline constexpr int fillingGun = ItemShapes::fillingGun;
inline constexpr int breakingGun = ItemShapes::breakingGun;
inline constexpr int drill = ItemShapes::drill;
inline constexpr int bomb = ItemShapes::bomb;
inline constexpr int lastItemBlock = bomb;
inline constexpr int holdAttack = 4;   // empties the other board's hold slots
inline constexpr int marksAttack = 5;  // takes the item marks off the other board's stack
inline constexpr int blankAttack = 6;  // sent in network battles; the receiver does nothing
inline constexpr int firstAttack = holdAttack;
inline constexpr int lastAttack = blankAttack;

}  // namespace item_numbers
