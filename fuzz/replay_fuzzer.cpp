// Feeds arbitrary bytes to the replay reader, as a replay file from anywhere could be: it must
// refuse or accept without reading out of bounds or growing without limit, and what it accepts
// must write back to a file that reads as the same replay. The check sum is sealed afresh on the
// input, so that the fuzzer gets past it to the records.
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
    }
    return 0;
}
