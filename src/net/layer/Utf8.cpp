/*
 * Checks UTF-8 one sequence at a time: the lead byte gives the length, the continuation bytes
 * complete the code point, and its range is then tested. IsValidUtf8 repeats this to the end, so
 * empty text is valid.
 */
#include "net/layer/Utf8.h"

#include <cstdint>

namespace netlayer {

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t first = byte(0);
    if (first < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    // C0 and C1 could only start overlong forms, so two-byte sequences need no range test later.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        code = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        code = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        code = first & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // For C3 A9, 0x03 shifts to 0xC0 and 0x29 is added, giving 0xE9.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) return 0;
    if (length == 4 && (code < 0x10000 || code > 0x10FFFF)) return 0;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        std::size_t length = Utf8SequenceLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

}  // namespace netlayer
