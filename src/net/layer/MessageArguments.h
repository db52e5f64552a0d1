#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "net/layer/NetLimits.h"
#include "net/layer/NetReader.h"
#include "net/layer/NetWriter.h"

// The kinds of argument a declared message carries (MessageDeclaration): each one's encoding and
// the values a peer may send in it. A value outside them makes the whole message malformed.
namespace netlayer::args {

// A signed 32-bit integer, packed as its unsigned pattern: from `low` to `high`, and a multiple
// of `multipleOf`.
struct Int final {
    using Value = std::int32_t;
    std::string_view name;
    std::int32_t low = std::numeric_limits<std::int32_t>::min();
    std::int32_t high = std::numeric_limits<std::int32_t>::max();
    std::int32_t multipleOf = 1;

    void Write(NetWriter& writer, Value value) const { writer.WriteInt32(value); }
    bool Read(NetReader& reader, Value& value) const {
        return reader.ReadInt32(value) && value >= low && value <= high &&
               (multipleOf <= 1 || value % multipleOf == 0);
    }
};

// A boolean, one byte: 0 or 1.
struct Bool final {
    using Value = bool;
    std::string_view name;

    void Write(NetWriter& writer, Value value) const { writer.WriteBool(value); }
    bool Read(NetReader& reader, Value& value) const { return reader.ReadBool(value); }
};

// A UTF-8 text of `minBytes` to `maxBytes` bytes, after its packed byte length. Written as
// NetWriter writes texts (cut to what a reader accepts, invalid sequences replaced).
struct Text final {
    using Value = std::string;
    std::string_view name;
    std::size_t minBytes = 0;
    std::size_t maxBytes = kMaxStringBytes;

    void Write(NetWriter& writer, const Value& value) const { writer.WriteString(value); }
    bool Read(NetReader& reader, Value& value) const {
        return reader.ReadString(value, maxBytes) && value.size() >= minBytes;
    }
};

}  // namespace netlayer::args
