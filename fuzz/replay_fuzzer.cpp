// Feeds arbitrary bytes to the replay reader, as a replay file from anywhere could be: it must
// refuse or accept without reading out of bounds or growing without limit, and what it accepts
// must write back to a file that reads as the same replay. The check sum is sealed afresh on the
// input, so that the fuzzer gets past it to the records. The header's fields are read as the
// game reads them.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using replay::ReplayFile;
    std::vector<std::uint8_t> sealed(data, data + size);
    const std::uint32_t crc = ReplayFile::Crc32(sealed);
    for (int shift = 0; shift < 32; shift += 8)
        sealed.push_back(std::uint8_t(crc >> shift));
    for (std::span<const std::uint8_t> bytes :
         {std::span<const std::uint8_t>(data, size), std::span<const std::uint8_t>(sealed)}) {
        std::string error;
        const auto replay = ReplayFile::Read(bytes, error);
        if (!replay) {
            if (error.empty()) std::abort();  // every refusal says why
            continue;
        }
        const auto again = ReplayFile::Read(ReplayFile::Write(*replay), error);
        if (!again || !(*again == *replay)) std::abort();
        // The header's fields as the player and the replays panel read them: refused with a
        // reason, or each of its kind.
        std::string refused;
        const auto fields = replay::HeaderFields::Read(replay->header, refused);
        if (!fields && refused.empty()) std::abort();
        if (fields && (!fields->options.is_object() || !fields->boards.is_array() ||
                       !fields->players.is_array() || !fields->lists.is_array()))
            std::abort();
    }
    return 0;
}
