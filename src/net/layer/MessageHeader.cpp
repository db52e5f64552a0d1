/*
 * Writes and reads the header's three fields in one order, leaving the reader at the first byte of
 * the body.
 */
#include "net/layer/MessageHeader.h"

namespace netlayer {

void MessageHeader::Write(NetWriter& writer) const {
    writer.WriteByte(static_cast<std::uint8_t>(kind));
    writer.WritePackedUInt32(messageId);
    writer.WritePackedUInt32(netId);
}

bool MessageHeader::Read(NetReader& reader, MessageHeader& header) {
    std::uint8_t kind = 0;
    std::uint32_t id = 0;
    std::uint32_t net = 0;
    if (!reader.ReadByte(kind) || !reader.ReadPackedUInt32(id) || !reader.ReadPackedUInt32(net))
        return false;
    if (kind == 0 || kind > kLastMessageKind) {
        reader.Fail();
        return false;
    }
    // Assigned only after every check has passed, so a refused header leaves the caller's
    // unchanged.
    header.kind = static_cast<MessageKind>(kind);
    header.messageId = id;
    header.netId = net;
    return true;
}

}  // namespace netlayer
