/*
 * Turns a discovery announcement into bytes and back. Encode writes a 14-byte header and the text,
 * and Decode takes the same layout apart, returning the text only when every check passes. Both
 * work on byte values rather than on memory layout, so machines of either byte order understand
 * each other.
 */
#include "net/layer/DiscoveryPacket.h"

#include "net/layer/Utf8.h"

namespace netlayer {

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t Get32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
           (std::uint32_t(bytes[at + 2]) << 8) | std::uint32_t(bytes[at + 3]);
}

}  // namespace

std::vector<std::uint8_t> DiscoveryPacket::Encode() const {
    // An empty result means refusal: an accepted payload gives at least the header's 14 bytes.
    if (payload.size() > kMaxPayloadBytes || !IsValidUtf8(payload)) return {};
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + payload.size());
    Put32(out, key);
    Put32(out, version);
    Put32(out, subversion);
    // Two bytes are needed because the longest payload, 256 bytes, is written as 1 and 0.
    out.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::optional<std::string> DiscoveryPacket::Decode(std::span<const std::uint8_t> bytes,
                                                   std::uint32_t key, std::uint32_t version,
                                                   std::uint32_t subversion,
                                                   std::size_t maxPayload) {
    // This check must come first, since the reads of bytes 0 to 13 below have no bounds check of
    // their own.
    if (bytes.size() < kHeaderBytes) return std::nullopt;
    if (Get32(bytes, 0) != key || Get32(bytes, 4) != version || Get32(bytes, 8) != subversion)
        return std::nullopt;
    std::size_t length = (std::size_t(bytes[12]) << 8) | bytes[13];
    if (length > maxPayload || length > kMaxPayloadBytes) return std::nullopt;
    // The size must match exactly: a length of 3 is accepted only in a packet of 17 bytes.
    if (bytes.size() != kHeaderBytes + length) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(bytes.data() + kHeaderBytes), length);
    if (!IsValidUtf8(text)) return std::nullopt;
    return text;
}

}  // namespace netlayer
