#include "net/layer/EnetTransport.h"

#include <enet/enet.h>

#include <iostream>

#include "net/layer/NetLimits.h"

namespace netlayer {

namespace {

constexpr enet_uint8 kChannel = 0;
// Bounds the work of one Service when a peer floods us; the rest waits for the next frame.
constexpr int kMaxEventsPerService = 1024;

// ENet is set up once per process, however many hosts there are.
int gEnetUsers = 0;

bool AcquireEnet() {
    if (gEnetUsers == 0 && enet_initialize() != 0) return false;
    ++gEnetUsers;
    return true;
}

void ReleaseEnet() {
    if (--gEnetUsers == 0) enet_deinitialize();
}

ConnectionId IdOf(ENetPeer* peer) {
    return static_cast<ConnectionId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

}  // namespace

EnetTransport::EnetTransport(Settings settings) : settings_(settings) {}

EnetTransport::~EnetTransport() {
    if (host_) {
        // Tell the peers at once rather than let them time out.
        for (auto& [id, peer] : peers_)
            enet_peer_disconnect_now(peer, 0);
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }
    if (initialised_) ReleaseEnet();
}

std::ostream& EnetTransport::log() const {
    return settings_.log ? *settings_.log : std::cerr;
}

bool EnetTransport::CreateHost(const std::string* bindAddress, std::uint16_t port,
                               std::size_t peers) {
    if (!AcquireEnet()) {
        log() << "netlayer: ENet could not be initialised\n";
        return false;
    }
    initialised_ = true;
    ENetAddress address{};
    if (bindAddress) {
        if (enet_address_set_host_ip(&address, bindAddress->c_str()) != 0) {
            log() << "netlayer: bad bind address " << *bindAddress << '\n';
            return false;
        }
        address.port = port;
    }
    host_ = enet_host_create(bindAddress ? &address : nullptr, peers, 1, 0, 0);
    if (!host_) {
        log() << "netlayer: no ENet host on port " << port << '\n';
        return false;
    }
    host_->maximumPacketSize = kMaxPacketBytes;
    host_->maximumWaitingData = kMaxWaitingBytes;
    return true;
}

void EnetTransport::ConfigurePeer(ENetPeer* peer) const {
    enet_peer_timeout(peer, 32, settings_.timeoutMinimumMs, settings_.timeoutMaximumMs);
}

std::unique_ptr<EnetTransport> EnetTransport::Listen(const std::string& bindAddress,
                                                     std::uint16_t port, Settings settings) {
    std::unique_ptr<EnetTransport> transport(new EnetTransport(settings));
    if (!transport->CreateHost(&bindAddress, port, settings.peerCount)) return nullptr;
    return transport;
}

std::unique_ptr<EnetTransport> EnetTransport::Connect(const std::string& address,
                                                      std::uint16_t port, Settings settings) {
    std::unique_ptr<EnetTransport> transport(new EnetTransport(settings));
    if (!transport->CreateHost(nullptr, 0, 1)) return nullptr;
    ENetAddress target{};
    if (enet_address_set_host_ip(&target, address.c_str()) != 0) {
        transport->log() << "netlayer: bad server address " << address << '\n';
        return nullptr;
    }
    target.port = port;
    ENetPeer* peer = enet_host_connect(transport->host_, &target, 1, 0);
    if (!peer) return nullptr;
    transport->ConfigurePeer(peer);
    ConnectionId id = transport->nextConnection_++;
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    transport->peers_[id] = peer;
    return transport;
}

bool EnetTransport::Send(ConnectionId connection, std::span<const std::uint8_t> message) {
    auto it = peers_.find(connection);
    if (it == peers_.end() || it->second->state != ENET_PEER_STATE_CONNECTED) return false;
    if (message.size() > kMaxPacketBytes) return false;
    ENetPacket* packet =
        enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return false;
    if (enet_peer_send(it->second, kChannel, packet) != 0) {
        // ENet did not take the packet: it is still ours.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void EnetTransport::Disconnect(ConnectionId connection) {
    auto it = peers_.find(connection);
    if (it == peers_.end()) return;
    enet_peer_disconnect_later(it->second, 0);
}

void EnetTransport::Service(std::vector<TransportEvent>& events) {
    if (!host_) return;
    ENetEvent event;
    for (int i = 0; i < kMaxEventsPerService && enet_host_service(host_, &event, 0) > 0; ++i) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                ConnectionId id = IdOf(event.peer);
                if (id == kNoConnection) {  // a client arriving at our server
                    id = nextConnection_++;
                    event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                    peers_[id] = event.peer;
                    ConfigurePeer(event.peer);
                }
                events.push_back({TransportEvent::Type::Connected, id, {}});
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                ConnectionId id = IdOf(event.peer);
                if (id != kNoConnection && event.channelID == kChannel) {
                    const auto* data = static_cast<const std::uint8_t*>(event.packet->data);
                    events.push_back(
                        {TransportEvent::Type::Received, id,
                         std::vector<std::uint8_t>(data, data + event.packet->dataLength)});
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                ConnectionId id = IdOf(event.peer);
                event.peer->data = nullptr;
                if (id != kNoConnection && peers_.erase(id) > 0)
                    events.push_back({TransportEvent::Type::Disconnected, id, {}});
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    enet_host_flush(host_);
}

}  // namespace netlayer
