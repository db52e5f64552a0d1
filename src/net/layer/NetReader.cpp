#include "net/layer/NetReader.h"

#include "net/layer/Utf8.h"

namespace netlayer {

bool NetReader::ReadPackedUInt32(std::uint32_t& value) {
    if (failed_) return false;
    std::uint32_t result = 0;
    for (int i = 0; i < 5; ++i) {
        if (position_ >= bytes_.size()) return (failed_ = true, false);
        std::uint8_t byte = bytes_[position_++];
        // The fifth byte carries the top 4 bits only; more would not fit 32 bits.
        if (i == 4 && byte > 0x0F) return (failed_ = true, false);
        // A zero byte after the first adds nothing: a second encoding of a shorter form, which
        // no writer of ours makes and which would not write back to the same bytes.
        if (i > 0 && byte == 0) return (failed_ = true, false);
        result |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) {
            value = result;
            return true;
        }
    }
    return (failed_ = true, false);
}

bool NetReader::ReadInt32(std::int32_t& value) {
    std::uint32_t pattern = 0;
    if (!ReadPackedUInt32(pattern)) return false;
    value = static_cast<std::int32_t>(pattern);
    return true;
}

bool NetReader::ReadByte(std::uint8_t& value) {
    if (failed_ || position_ >= bytes_.size()) return (failed_ = true, false);
    value = bytes_[position_++];
    return true;
}

bool NetReader::ReadBool(bool& value) {
    std::uint8_t byte = 0;
    if (!ReadByte(byte)) return false;
    if (byte > 1) return (failed_ = true, false);
    value = byte == 1;
    return true;
}

bool NetReader::ReadBytes(std::size_t count, std::span<const std::uint8_t>& bytes) {
    if (failed_ || count > bytes_.size() - position_) return (failed_ = true, false);
    bytes = bytes_.subspan(position_, count);
    position_ += count;
    return true;
}

std::span<const std::uint8_t> NetReader::ReadRest() {
    if (failed_) return {};
    auto rest = bytes_.subspan(position_);
    position_ = bytes_.size();
    return rest;
}

bool NetReader::ReadString(std::string& text, std::size_t maxBytes) {
    std::uint32_t length = 0;
    if (!ReadPackedUInt32(length)) return false;
    if (length > maxBytes || length > kMaxStringBytes) return (failed_ = true, false);
    std::span<const std::uint8_t> raw;
    if (!ReadBytes(length, raw)) return false;
    std::string_view view(reinterpret_cast<const char*>(raw.data()), raw.size());
    if (!IsValidUtf8(view)) return (failed_ = true, false);
    text.assign(view);
    return true;
}

}  // namespace netlayer
