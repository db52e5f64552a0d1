/*
 * Frames messages as a packed count followed by each length and its bytes, and reads that form
 * back. Add encodes into the queue at once, so Take only puts the count in front; Pack builds the
 * same form from a ready list, without the queue.
 */
#include "net/layer/LinkPacket.h"

#include "net/layer/NetReader.h"

namespace netlayer {

bool LinkPacket::Add(std::span<const std::uint8_t> message) {
    if (message.size() > kMaxMessageBytes) return false;
    messages_.WritePackedUInt32(std::uint32_t(message.size()));
    messages_.WriteBytes(message);
    ++count_;
    return true;
}

void LinkPacket::Take(NetWriter& packet) {
    packet.Clear();
    packet.WritePackedUInt32(count_);
    packet.WriteBytes(messages_.bytes());
    messages_.Clear();
    count_ = 0;
}

// Appends to `packet` without clearing it, unlike Take. An empty list gives a count of 0, which
// Unpack refuses.
void LinkPacket::Pack(std::span<const std::vector<std::uint8_t>> messages, NetWriter& packet) {
    packet.WritePackedUInt32(std::uint32_t(messages.size()));
    for (const std::vector<std::uint8_t>& message : messages) {
        packet.WritePackedUInt32(std::uint32_t(message.size()));
        packet.WriteBytes(message);
    }
}

bool LinkPacket::Unpack(std::span<const std::uint8_t> packet, ConnectionId from,
                        std::vector<TransportEvent>& events) {
    NetReader reader(packet);
    std::uint32_t count = 0;
    if (!reader.ReadPackedUInt32(count) || count == 0) return false;
    const std::size_t first = events.size();
    // The count is the peer's word, so nothing is reserved from it; the loop ends at the first
    // message that is cut short or too long.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        std::span<const std::uint8_t> message;
        if (!reader.ReadPackedUInt32(size) || size > kMaxMessageBytes ||
            !reader.ReadBytes(size, message)) {
            break;
        }
        events.push_back({TransportEvent::Type::Received, from, {message.begin(), message.end()}});
    }
    // With 3 events before and a count of 2 whose second message is cut short, 4 - 3 is not 2, and
    // the list shrinks back to 3. Leftover bytes refuse the packet too.
    if (events.size() - first == count && reader.AtEndWithoutFailure()) return true;
    events.resize(first);
    return false;
}

}  // namespace netlayer
