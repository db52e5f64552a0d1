#pragma once

// The hold area keeps up to two blocks aside, in slots 0 and 1.
namespace hold_slots {

inline constexpr int count = 2;

}  // namespace hold_slots
