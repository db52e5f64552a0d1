#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace netlayer {

// One announcement of the broadcast discovery: key, version and subversion (4 bytes each, most
// significant first), the payload's byte length (2 bytes) and the payload, UTF-8 text.
struct DiscoveryPacket final {
    static constexpr std::size_t kHeaderBytes = 14;
    static constexpr std::size_t kMaxPayloadBytes = 256;

    std::uint32_t key = 0;
    std::uint32_t version = 0;
    std::uint32_t subversion = 0;
    std::string payload;

    // Empty when the payload is longer than kMaxPayloadBytes or not UTF-8.
    std::vector<std::uint8_t> Encode() const;
    // The payload of a packet with exactly these credentials, a payload within `maxPayload`
    // bytes, valid UTF-8 and no byte more or less; nothing otherwise.
    static std::optional<std::string> Decode(std::span<const std::uint8_t> bytes, std::uint32_t key,
                                             std::uint32_t version, std::uint32_t subversion,
                                             std::size_t maxPayload = kMaxPayloadBytes);
};

}  // namespace netlayer
