/*
 * Translates between two sets of connection ids: outer_ leads from a link's index and own id to
 * the id given out here, inner_ leads back. Service adds to and erases from both maps together,
 * while Send, Disconnect and LinkOf only look ids up in inner_. An id therefore works from its
 * Connected event until its Disconnected one.
 */
#include "net/layer/JoinedTransport.h"

namespace netlayer {

JoinedTransport::JoinedTransport(std::vector<std::unique_ptr<Transport>> links)
    : links_(std::move(links)) {}

bool JoinedTransport::Send(ConnectionId connection, std::span<const std::uint8_t> message) {
    auto it = inner_.find(connection);
    if (it == inner_.end()) return false;
    return links_[it->second.first]->Send(it->second.second, message);
}

// Leaves the maps alone: the id stays valid until the link itself reports Disconnected through
// Service.
void JoinedTransport::Disconnect(ConnectionId connection) {
    auto it = inner_.find(connection);
    if (it != inner_.end()) links_[it->second.first]->Disconnect(it->second.second);
}

void JoinedTransport::Service(std::vector<TransportEvent>& events) {
    for (std::size_t i = 0; i < links_.size(); ++i) {
        // Events in scratch_ carry the link's own ids, so those of the previous link must be gone
        // before this index is paired with them.
        scratch_.clear();
        links_[i]->Service(scratch_);
        for (TransportEvent& event : scratch_) {
            const Inner key{i, event.connection};
            auto found = outer_.find(key);
            if (event.type == TransportEvent::Type::Connected && found == outer_.end()) {
                found = outer_.emplace(key, next_).first;
                inner_.emplace(next_, key);
                // Counting on keeps ids apart when a link reuses its own: its connection 1 may be
                // 2 here at first and 5 after a reconnect.
                ++next_;
            }
            // What a link says of a connection it never reported is not passed on.
            if (found == outer_.end()) continue;
            event.connection = found->second;
            if (event.type == TransportEvent::Type::Disconnected) {
                // inner_ goes first, since its key is read through `found`, which the next erase
                // invalidates.
                inner_.erase(found->second);
                outer_.erase(found);
            }
            events.push_back(std::move(event));
        }
    }
}

void JoinedTransport::Flush() {
    for (const std::unique_ptr<Transport>& link : links_)
        link->Flush();
}

Transport::WireCounts JoinedTransport::wireSent() const {
    WireCounts all;
    for (const std::unique_ptr<Transport>& link : links_) {
        const WireCounts one = link->wireSent();
        all.packets += one.packets;
        all.bytes += one.bytes;
    }
    return all;
}

int JoinedTransport::LinkOf(ConnectionId connection) const {
    auto it = inner_.find(connection);
    return it == inner_.end() ? -1 : int(it->second.first);
}

}  // namespace netlayer
