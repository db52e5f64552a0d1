// Feeds arbitrary datagrams to the discovery decoder: it must refuse or accept without reading
// out of bounds, and what it accepts must encode back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "net/layer/BroadcastDiscovery.h"
#include "net/layer/DiscoveryPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using netlayer::DiscoveryPacket;
    std::span<const std::uint8_t> bytes(data, size);
    constexpr std::uint32_t key = netlayer::BroadcastDiscovery::kDefaultKey;
    // Also take the input's own credentials, so that the fuzzer gets past the key check.
    std::uint32_t ownKey = size >= 4
                               ? (std::uint32_t(data[0]) << 24 | std::uint32_t(data[1]) << 16 |
                                  std::uint32_t(data[2]) << 8 | data[3])
                               : key;
    for (std::uint32_t k : {key, ownKey}) {
        auto payload = DiscoveryPacket::Decode(bytes, k, 3000, 0);
        if (!payload) continue;
        if (payload->size() > DiscoveryPacket::kMaxPayloadBytes) std::abort();
        auto again = DiscoveryPacket{k, 3000, 0, *payload}.Encode();
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    }
    return 0;
}
