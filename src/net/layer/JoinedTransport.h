#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "net/layer/Transport.h"

namespace netlayer {

// Several server links as one: a host accepts joiners over ENet and over WebSocket at once, and
// the server above sees one set of connections. Each link's connections get ids of their own
// here, handed out in the order they connect; what the links report comes out in the order of
// the links, each in its own order.
class JoinedTransport final : public Transport {
public:
    explicit JoinedTransport(std::vector<std::unique_ptr<Transport>> links);

    bool Send(ConnectionId connection, std::span<const std::uint8_t> message) override;
    void Disconnect(ConnectionId connection) override;
    void Service(std::vector<TransportEvent>& events) override;
    void Flush() override;
    WireCounts wireSent() const override;

    // The link a connection came over (its index in the constructor's list); -1 when unknown.
    int LinkOf(ConnectionId connection) const;
    Transport& link(std::size_t index) const { return *links_[index]; }

private:
    using Inner = std::pair<std::size_t, ConnectionId>;  // link, the link's own id

    std::vector<std::unique_ptr<Transport>> links_;
    std::map<Inner, ConnectionId> outer_;
    std::map<ConnectionId, Inner> inner_;
    ConnectionId next_ = 1;
    std::vector<TransportEvent> scratch_;
};

}  // namespace netlayer
