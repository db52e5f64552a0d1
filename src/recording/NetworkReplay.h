#pragma once

#include <cstdint>

#include "rules/BlockSequenceDetail.h"

// What a network match's replay keeps besides the board operations: what the server's calls
// brought this device apart from them, each where it arrived, so that playback gives the boards
// their blocks, garbage rows, speed and start at the same points. Kept as records of kinds of
// their own, above the board operations' (replay/ReplayFile.h allows up to 31).
namespace network_replay {

inline constexpr const char* mode = "NetworkBattle";

// The server's speed and attack switch: argument speed * 2 + attack.
inline constexpr std::uint8_t serverStateKind = 24;
// A block detail appended to list `board`: argument type | (item + 1) << 8 | cell << 16.
inline constexpr std::uint8_t blockDetailKind = 25;
// The first blocks have all arrived: the boards start.
inline constexpr std::uint8_t startedKind = 26;
// A garbage-row pattern for board `board` (0 the device's own, 1 the other): argument it.
inline constexpr std::uint8_t garbagePatternKind = 27;
// The server's copy of board `board`, which this device's copy took: one record a word of its
// state (rules/BoardState.h), in order, then the record that it was taken there.
inline constexpr std::uint8_t boardCopyWordKind = 28;
inline constexpr std::uint8_t boardCopyTakenKind = 29;

inline bool IsMatchRecord(std::uint8_t kind) {
    return kind >= serverStateKind && kind <= boardCopyTakenKind;
}

inline std::int32_t PackDetail(const BlockSequenceDetail& detail) {
    return detail.type | ((detail.specialType + 1) << 8) | (detail.specialLocation << 16);
}

inline BlockSequenceDetail UnpackDetail(std::int32_t argument) {
    return {argument & 0xFF, ((argument >> 8) & 0xFF) - 1, (argument >> 16) & 0xFF};
}

}  // namespace network_replay
