#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/layer/NetLimits.h"

namespace netlayer {

struct TransportEvent final {
    enum class Type { Connected, Disconnected, Received };
    Type type = Type::Received;
    ConnectionId connection = kNoConnection;
    std::vector<std::uint8_t> data;  // Received only
};

// One endpoint of a reliable, ordered message link: a server that accepts connections, or a
// client with its single connection to a server. Everything runs on the main thread; Service is
// called once a frame and hands over what has arrived, in order, and Flush once a frame after
// it, at the end of the frame's network step, sends what was queued since the last one.
class Transport {
public:
    virtual ~Transport() = default;

    // Queues one message. False when the connection is unknown or the message is refused.
    virtual bool Send(ConnectionId connection, std::span<const std::uint8_t> message) = 0;
    // Closes the connection once what was queued for it has gone; a Disconnected event follows.
    virtual void Disconnect(ConnectionId connection) = 0;
    virtual void Service(std::vector<TransportEvent>& events) = 0;
    // A link that hands each message over as it is sent (in memory) has nothing to send here.
    virtual void Flush() {}

    // What went onto the wire so far: datagrams, and their bytes with the IP and UDP headers and
    // the link's own. A link without a wire (in memory) sends none.
    struct WireCounts {
        std::uint64_t packets = 0;
        std::uint64_t bytes = 0;
    };
    virtual WireCounts wireSent() const { return {}; }
};

}  // namespace netlayer
