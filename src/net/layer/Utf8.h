#pragma once

#include <cstddef>
#include <string_view>

namespace netlayer {

// Length of the valid UTF-8 sequence at the start of `text` (no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text);
bool IsValidUtf8(std::string_view text);

}  // namespace netlayer
