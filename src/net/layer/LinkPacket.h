#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/layer/NetWriter.h"
#include "net/layer/Transport.h"

namespace netlayer {

// The messages of one frame to one peer, as one packet of a link's: the count of its messages,
// then each after its length (the layer's packed form). Every link with a wire (ENet, WebSocket)
// sends its frames so, and a fuzz target reads them.
class LinkPacket final {
public:
    // Queues a message. False when it is past kMaxMessageBytes.
    bool Add(std::span<const std::uint8_t> message);
    bool empty() const { return count_ == 0; }
    // What the packet would take with one more message of `bytes`.
    std::size_t sizeWith(std::size_t bytes) const { return messages_.size() + bytes + 10; }
    // Writes the packet of what was queued into `packet` (cleared first) and empties the queue.
    void Take(NetWriter& packet);

    static void Pack(std::span<const std::vector<std::uint8_t>> messages, NetWriter& packet);
    // Hands over the messages of a packet a peer sent, in order; false when it is not a whole
    // packet (nothing is handed over then).
    static bool Unpack(std::span<const std::uint8_t> packet, ConnectionId from,
                       std::vector<TransportEvent>& events);

private:
    NetWriter messages_;  // each after its length
    std::uint32_t count_ = 0;
};

}  // namespace netlayer
