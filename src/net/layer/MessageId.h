#pragma once

#include <cstdint>
#include <string_view>

namespace netlayer {

// A message's identifier is the 32-bit FNV-1a hash of its name ("CmdMoveLeft"), the same on
// every device and every build, so that no table of numbers has to be kept in step.
constexpr std::uint32_t MessageIdOf(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace netlayer
