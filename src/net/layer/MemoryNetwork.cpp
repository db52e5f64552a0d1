/*
 * Carries messages between endpoints by putting them straight into the receiver's inbox, stamped
 * with a frame, and hands them out when the receiver services in a later frame. Listen enters an
 * endpoint in a port table shared through State, and Connect looks the port up there and lets the
 * listener link both ends. A link is a pair of peers_ entries that name each other by raw pointer,
 * so both must be added and removed together. Nothing here locks, so linked endpoints must run on
 * one thread.
 */
#include "net/layer/MemoryNetwork.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

namespace netlayer {

namespace {

class MemoryEndpoint;

}  // namespace

// Endpoints share ownership of this, so it outlives the MemoryNetwork while one of them remains.
// The listeners are not owned: a listening endpoint takes its own entry out when destroyed.
struct MemoryNetwork::State {
    std::map<std::uint16_t, MemoryEndpoint*> listeners;
    std::function<int()> extraDelay;
};

namespace {

class MemoryEndpoint final : public Transport {
public:
    MemoryEndpoint(std::shared_ptr<MemoryNetwork::State> state, FrameClock clock,
                   std::uint16_t listenPort)
        : state_(std::move(state)), clock_(std::move(clock)), listenPort_(listenPort) {}

    ~MemoryEndpoint() override {
        // A vanished endpoint looks like a lost connection to everyone linked to it.
        auto peers = std::move(peers_);
        for (auto& [id, peer] : peers) {
            peer.other->peers_.erase(peer.otherId);
            peer.other->Deliver(
                TransportEvent{TransportEvent::Type::Disconnected, peer.otherId, {}});
        }
        // Port 0 marks a client endpoint, which has no entry to free.
        if (listenPort_ != 0) state_->listeners.erase(listenPort_);
    }

    bool Send(ConnectionId connection, std::span<const std::uint8_t> message) override {
        auto it = peers_.find(connection);
        if (it == peers_.end() || message.size() > kMaxPacketBytes) return false;
        Peer peer = it->second;
        // With 4096 messages waiting, the next send drops the link. Disconnected events go in past
        // this bound, so the receiver still learns of it.
        if (peer.other->inbox_.size() >= kMaxQueuedMessages) {
            // A receiver that stopped servicing: the link is dropped instead of growing.
            Disconnect(connection);
            return false;
        }
        peer.other->Deliver(
            TransportEvent{TransportEvent::Type::Received, peer.otherId,
                           std::vector<std::uint8_t>(message.begin(), message.end())});
        return true;
    }

    void Disconnect(ConnectionId connection) override {
        auto it = peers_.find(connection);
        if (it == peers_.end()) return;
        // A copy, because erasing the entry would leave a reference to it dangling.
        Peer peer = it->second;
        peers_.erase(it);
        peer.other->peers_.erase(peer.otherId);
        peer.other->Deliver(TransportEvent{TransportEvent::Type::Disconnected, peer.otherId, {}});
        Deliver(TransportEvent{TransportEvent::Type::Disconnected, connection, {}});
    }

    void Service(std::vector<TransportEvent>& events) override {
        std::int64_t now = Now();
        // Stamps never decrease along the inbox, so looking at the front is enough. A message
        // stamped 10 is handed out in frame 11 at the earliest.
        while (!inbox_.empty() && inbox_.front().frame < now) {
            events.push_back(std::move(inbox_.front().event));
            inbox_.pop_front();
        }
    }

    // Links a client endpoint to this listening one; both learn of it a frame later.
    void Accept(MemoryEndpoint& client) {
        ConnectionId serverSide = nextConnection_++;
        constexpr ConnectionId kClientSide = 1;
        peers_[serverSide] = Peer{&client, kClientSide};
        client.peers_[kClientSide] = Peer{this, serverSide};
        client.Deliver(TransportEvent{TransportEvent::Type::Connected, kClientSide, {}});
        Deliver(TransportEvent{TransportEvent::Type::Connected, serverSide, {}});
    }

    // No peer entry is made, so a Send on connection 1 answers false even before this event is
    // handed out.
    void Refuse() { Deliver(TransportEvent{TransportEvent::Type::Disconnected, 1, {}}); }

private:
    struct Peer {
        MemoryEndpoint* other = nullptr;
        ConnectionId otherId = kNoConnection;
    };
    struct Pending {
        std::int64_t frame = 0;
        TransportEvent event;
    };

    std::int64_t Now() const { return clock_ ? clock_() : 0; }
    // Stamped with the receiver's own frame, so that engines whose frame counts differ (one
    // started later) still hand over what is sent in a later frame of their own.
    void Deliver(TransportEvent event) {
        std::int64_t frame = Now();
        if (state_->extraDelay) frame += std::max(0, state_->extraDelay());
        // Keeps the order under a varying delay: a message sent in frame 10 with 3 extra frames is
        // stamped 13, and one sent in frame 11 with none is raised from 11 to 13.
        if (!inbox_.empty()) frame = std::max(frame, inbox_.back().frame);
        inbox_.push_back(Pending{frame, std::move(event)});
    }

    std::shared_ptr<MemoryNetwork::State> state_;
    FrameClock clock_;
    std::uint16_t listenPort_ = 0;
    std::map<ConnectionId, Peer> peers_;
    std::deque<Pending> inbox_;
    ConnectionId nextConnection_ = 1;
};

}  // namespace

MemoryNetwork::MemoryNetwork() : state_(std::make_shared<State>()) {}
MemoryNetwork::~MemoryNetwork() = default;

void MemoryNetwork::SetExtraDelay(std::function<int()> extra) {
    // Reaches endpoints already made, since they share the state; messages already waiting keep
    // their stamps.
    state_->extraDelay = std::move(extra);
}

std::unique_ptr<Transport> MemoryNetwork::Listen(std::uint16_t port, FrameClock clock) {
    if (port == 0 || state_->listeners.contains(port)) return nullptr;
    auto endpoint = std::make_unique<MemoryEndpoint>(state_, std::move(clock), port);
    state_->listeners[port] = endpoint.get();
    return endpoint;
}

std::unique_ptr<Transport> MemoryNetwork::Connect(std::uint16_t port, FrameClock clock) {
    auto endpoint = std::make_unique<MemoryEndpoint>(state_, std::move(clock), 0);
    auto it = state_->listeners.find(port);
    if (it != state_->listeners.end()) {
        it->second->Accept(*endpoint);
    } else {
        // The caller gets an endpoint in either case and learns the outcome from its first event.
        endpoint->Refuse();
    }
    return endpoint;
}

}  // namespace netlayer
