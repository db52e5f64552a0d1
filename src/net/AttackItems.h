#pragma once

// The item numbers past SpecialType's four item blocks (0 to 3): attacks that a board sends the
// other board instead of making an item block.
namespace attack_items {

inline constexpr int emptyHold = 4;        // the other board loses the blocks in its hold slots
inline constexpr int removeItemMarks = 5;  // the other board loses all its item marks
inline constexpr int networkOnly = 6;      // drawn in network battles only; no board acts on it

inline constexpr int first = emptyHold;
inline constexpr int last = networkOnly;

}  // namespace attack_items
