#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "net/layer/NetLimits.h"

namespace netlayer {

// Reads what NetWriter wrote, from bytes a peer sent. Every read checks the bytes left and the
// value's range; the first failure makes the reader failed for good, and every later read fails
// too, so a decoder may read all its fields and check once. Nothing throws, nothing reads past
// the end, and no length from the wire allocates more than the bytes actually present.
class NetReader final {
public:
    explicit NetReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ReadPackedUInt32(std::uint32_t& value);
    bool ReadInt32(std::int32_t& value);
    bool ReadBool(bool& value);
    bool ReadByte(std::uint8_t& value);
    bool ReadString(std::string& text, std::size_t maxBytes = kMaxStringBytes);
    // A view of the next `count` bytes.
    bool ReadBytes(std::size_t count, std::span<const std::uint8_t>& bytes);
    // The rest of the bytes, consumed.
    std::span<const std::uint8_t> ReadRest();

    bool failed() const { return failed_; }
    std::size_t remaining() const { return failed_ ? 0 : bytes_.size() - position_; }
    // Read to the end without a failure: what a complete message decoder asks at the end.
    bool AtEndWithoutFailure() const { return !failed_ && position_ == bytes_.size(); }
    // Marks the message malformed (for checks a decoder makes on values it read).
    void Fail() { failed_ = true; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

}  // namespace netlayer
