#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace netlayer {

// Builds a message body in the layer's encodings: packed unsigned 32-bit integers (7 bits a
// byte, low bits first, at most 5 bytes), signed values as their unsigned 32-bit pattern,
// booleans as one byte (0 or 1) and strings as a packed byte length followed by UTF-8.
class NetWriter final {
public:
    void WritePackedUInt32(std::uint32_t value);
    void WriteInt32(std::int32_t value) { WritePackedUInt32(static_cast<std::uint32_t>(value)); }
    void WriteBool(bool value) { bytes_.push_back(value ? 1 : 0); }
    void WriteByte(std::uint8_t value) { bytes_.push_back(value); }
    // Longer texts than the readers accept are cut at the last whole character that fits, and
    // invalid UTF-8 sequences are replaced by '?', so that what is written always reads back.
    void WriteString(std::string_view text);
    void WriteBytes(std::span<const std::uint8_t> bytes);

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    void Clear() { bytes_.clear(); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace netlayer
