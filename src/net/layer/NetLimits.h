#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace netlayer {

// Identifies one connection on the server (0 = none). The host's own client is a connection too.
using ConnectionId = std::uint32_t;
// Identifies one networked object on every device (0 = none).
using NetId = std::uint32_t;
// The engine's frame counter: what "one frame later" is measured on.
using FrameClock = std::function<std::int64_t()>;

inline constexpr ConnectionId kNoConnection = 0;
inline constexpr NetId kNoNetId = 0;

// Bounds on what a peer can make us hold. A message is one game action or one object's state;
// nothing the game sends comes near these.
inline constexpr std::size_t kMaxMessageBytes = 16 * 1024;
inline constexpr std::size_t kMaxStringBytes = 1024;
// ENet's own limits, lowered from their 32 MiB defaults.
inline constexpr std::size_t kMaxPacketBytes = 64 * 1024;
inline constexpr std::size_t kMaxWaitingBytes = 256 * 1024;
// Messages that may wait for one receiver in memory before the link is considered dead.
inline constexpr std::size_t kMaxQueuedMessages = 4096;

}  // namespace netlayer
