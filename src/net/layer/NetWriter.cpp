/*
 * Appends encoded values to one byte buffer, cleaning texts before their length is written.
 */
#include "net/layer/NetWriter.h"

#include <algorithm>
#include <string>

#include "net/layer/NetLimits.h"
#include "net/layer/Utf8.h"

namespace netlayer {

void NetWriter::WritePackedUInt32(std::uint32_t value) {
    // The high bit says that more bytes follow: 300 becomes 0xAC, then 0x02.
    while (value >= 0x80) {
        bytes_.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(value));
}

void NetWriter::WriteString(std::string_view text) {
    std::string clean;
    clean.reserve(std::min(text.size(), kMaxStringBytes));
    while (!text.empty()) {
        std::size_t length = Utf8SequenceLength(text);
        std::string_view piece = length ? text.substr(0, length) : std::string_view("?");
        if (clean.size() + piece.size() > kMaxStringBytes) break;
        clean.append(piece);
        // An invalid sequence costs one byte at a time, so reading resumes at the next possible
        // character.
        text.remove_prefix(length ? length : 1);
    }
    // The length is that of the cleaned text, which may differ from the caller's.
    WritePackedUInt32(static_cast<std::uint32_t>(clean.size()));
    bytes_.insert(bytes_.end(), clean.begin(), clean.end());
}

void NetWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

}  // namespace netlayer
