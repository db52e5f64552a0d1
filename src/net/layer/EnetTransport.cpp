/*
 * Runs reliable message links over ENet, as a server with many peers or as a client with one. Send
 * only gathers messages per link; Flush sends what each link has gathered and starts requested
 * disconnects; Service polls ENet and turns what it reports into Connected, message and
 * Disconnected events. A link's id is stored in its ENet peer's data and keys the link table,
 * where the entry stays until ENet reports the disconnect. The process-wide ENet set-up is
 * counted, so that the last transport to go takes it down.
 */
#include "net/layer/EnetTransport.h"

#include <enet/enet.h>

#include <algorithm>
#include <iostream>

#include "net/layer/NetLimits.h"
#include "net/layer/NetReader.h"

namespace netlayer {

namespace {

constexpr enet_uint8 kChannel = 0;
// Bounds the work of one Service when a peer floods us; the rest waits for the next frame.
constexpr int kMaxEventsPerService = 1024;
// IPv4 and UDP headers of each datagram, which ENet's counters leave out.
constexpr std::uint64_t kDatagramHeaderBytes = 28;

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
        for (auto& [id, link] : links_)
            enet_peer_disconnect_now(link.peer, 0);
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }
    // Comes after the host is destroyed, since releasing may shut ENet down. The flag is set only
    // once AcquireEnet has succeeded, so the count stays balanced when CreateHost fails later.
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
    // A null address makes a host that takes no incoming connections, as a client needs. The 1 is
    // the channel count, and the zeros leave both bandwidths unlimited.
    host_ = enet_host_create(bindAddress ? &address : nullptr, peers, 1, 0, 0);
    if (!host_) {
        log() << "netlayer: no ENet host on port " << port << '\n';
        return false;
    }
    host_->maximumPacketSize = kMaxPacketBytes;
    host_->maximumWaitingData = kMaxWaitingBytes;
    return true;
}

// Bounds how long a peer may leave reliable data unacknowledged before ENet drops it. It is a
// per-peer setting, so both Connect and the server's arrival case call it.
void EnetTransport::ConfigurePeer(ENetPeer* peer) const {
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, settings_.timeoutMinimumMs,
                      settings_.timeoutMaximumMs);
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
    // This only begins the handshake; Connected comes from a later Service. The id is given now,
    // so that Service sees a known peer and not a new arrival.
    ENetPeer* peer = enet_host_connect(transport->host_, &target, 1, 0);
    if (!peer) return nullptr;
    transport->ConfigurePeer(peer);
    ConnectionId id = transport->nextConnection_++;
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    transport->links_[id].peer = peer;
    return transport;
}

Transport::WireCounts EnetTransport::wireSent() const {
    if (!host_) return {};
    // Ten datagrams holding 500 bytes of ENet data give 500 + 28 * 10 = 780.
    return {host_->totalSentPackets,
            host_->totalSentData + kDatagramHeaderBytes * host_->totalSentPackets};
}

bool EnetTransport::Send(ConnectionId connection, std::span<const std::uint8_t> message) {
    auto it = links_.find(connection);
    if (it == links_.end() || it->second.closing ||
        it->second.peer->state != ENET_PEER_STATE_CONNECTED) {
        return false;
    }
    Link& link = it->second;
    if (message.size() > kMaxMessageBytes) return false;
    // A frame's packet stays within ENet's limit: what would pass it goes in a packet before.
    if (link.pending.sizeWith(message.size()) > kMaxPacketBytes) SendPending(link);
    return link.pending.Add(message);
}

void EnetTransport::Disconnect(ConnectionId connection) {
    auto it = links_.find(connection);
    if (it == links_.end()) return;
    it->second.closing = true;
}

void EnetTransport::SendPending(Link& link) {
    if (link.pending.empty()) return;
    // packet_ is a buffer shared by all links; ENet copies its bytes when the packet is created,
    // so the next link can reuse it at once.
    link.pending.Take(packet_);
    if (link.disconnecting || link.peer->state != ENET_PEER_STATE_CONNECTED) return;
    ENetPacket* packet =
        enet_packet_create(packet_.bytes().data(), packet_.size(), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    // ENet owns the packet once the send succeeds; on failure it is still ours to destroy.
    if (enet_peer_send(link.peer, kChannel, packet) != 0) {
        // ENet refused it (the peer's queue is past its limit): the messages are lost, so the
        // peer goes rather than play on with a hole in what it was sent.
        enet_packet_destroy(packet);
        log() << "netlayer: a packet to connection " << IdOf(link.peer)
              << " could not be queued; disconnecting\n";
        link.disconnecting = true;
        enet_peer_disconnect(link.peer, 0);
    }
}

void EnetTransport::Service(std::vector<TransportEvent>& events) {
    if (!host_) return;
    ENetEvent event;
    // The count is tested before ENet is polled, so no event is fetched and then dropped at the
    // limit. The zero timeout makes the poll return at once when nothing waits.
    for (int i = 0; i < kMaxEventsPerService && enet_host_service(host_, &event, 0) > 0; ++i) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                ConnectionId id = IdOf(event.peer);
                if (id == kNoConnection) {  // a client arriving at our server
                    id = nextConnection_++;
                    event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                    links_[id].peer = event.peer;
                    ConfigurePeer(event.peer);
                }
                events.push_back({TransportEvent::Type::Connected, id, {}});
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                ConnectionId id = IdOf(event.peer);
                auto link = links_.find(id);
                const std::span<const std::uint8_t> packet(
                    static_cast<const std::uint8_t*>(event.packet->data), event.packet->dataLength);
                // Packets from a link already being disconnected are dropped silently. The channel
                // and flag are tested before Unpack, so a packet sent the wrong way adds no
                // events.
                if (link != links_.end() && !link->second.disconnecting &&
                    (event.channelID != kChannel ||
                     !(event.packet->flags & ENET_PACKET_FLAG_RELIABLE) ||
                     !LinkPacket::Unpack(packet, id, events))) {
                    // Not a packet of this link's: the rest of it is lost, and the peer goes.
                    log() << "netlayer: a malformed packet from connection " << id << '\n';
                    link->second.disconnecting = true;
                    enet_peer_disconnect(link->second.peer, 0);
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                ConnectionId id = IdOf(event.peer);
                // Cleared because ENet reuses peer slots: a leftover id would make the next client
                // look like an old connection.
                event.peer->data = nullptr;
                // A client's link exists from Connect on, so a server that never answered is
                // reported here as Disconnected without a Connected before it.
                if (id != kNoConnection && links_.erase(id) > 0)
                    events.push_back({TransportEvent::Type::Disconnected, id, {}});
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
}

void EnetTransport::Flush() {
    if (!host_) return;
    for (auto& [id, link] : links_) {
        SendPending(link);
        // The pending messages were sent just above, so they are ahead of the disconnect. The
        // entry is not erased here: that waits for ENet's event in Service, which also keeps this
        // loop's iteration valid.
        if (link.closing && !link.disconnecting) {
            // ENet ends the connection once the peer has everything queued before.
            link.disconnecting = true;
            enet_peer_disconnect_later(link.peer, 0);
        }
    }
    enet_host_flush(host_);
}

}  // namespace netlayer
