#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/layer/LinkPacket.h"
#include "net/layer/NetWriter.h"
#include "net/layer/Transport.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace netlayer {

// The transport over UDP with ENet. Every call happens on the main thread; Service runs the ENet
// host once a frame without waiting, and Flush sends.
//
// The messages queued for one peer in a frame travel as one packet on ENet's reliable, ordered
// channel 0, sent by the frame's Flush: a frame of delay is what a player feels, and a packet a
// frame is nothing for a local network. ENet acknowledges, sends again what was lost, drops what
// came twice, puts back in order what came out of it, gathers what goes to a peer at once into
// one datagram and finds a silent peer gone.
class EnetTransport final : public Transport {
public:
    struct Settings {
        // Peers the server can hold at once; a few more than the room, so that an extra client
        // can be told that the room is full instead of timing out.
        std::size_t peerCount = 8;
        // ENet's timeout: a peer that acknowledges nothing for timeoutMaximumMs is dropped, and
        // one that answers none of ENet's doubling resends (32 of the first wait) for
        // timeoutMinimumMs. Above the few seconds a Wi-Fi link may stall.
        std::uint32_t timeoutMinimumMs = 5000;
        std::uint32_t timeoutMaximumMs = 10000;
        std::ostream* log = nullptr;
    };

    // A server on `port` of `bindAddress` ("0.0.0.0" for every interface, "127.0.0.1" here).
    static std::unique_ptr<EnetTransport> Listen(const std::string& bindAddress, std::uint16_t port,
                                                 Settings settings);
    // A client connecting to `address`:`port`; its connection (id 1) reports Connected, or
    // Disconnected when the server can't be reached.
    static std::unique_ptr<EnetTransport> Connect(const std::string& address, std::uint16_t port,
                                                  Settings settings);

    ~EnetTransport() override;

    bool Send(ConnectionId connection, std::span<const std::uint8_t> message) override;
    void Disconnect(ConnectionId connection) override;
    void Service(std::vector<TransportEvent>& events) override;
    void Flush() override;
    // ENet's own counters of what this host sent, with 28 bytes of IPv4 and UDP headers a
    // datagram.
    WireCounts wireSent() const override;

private:
    struct Link {
        ENetPeer* peer = nullptr;
        LinkPacket pending;    // this frame's messages
        bool closing = false;  // Disconnect asked for: it goes once what is queued has gone
        bool disconnecting = false;
    };

    explicit EnetTransport(Settings settings);
    bool CreateHost(const std::string* bindAddress, std::uint16_t port, std::size_t peers);
    void ConfigurePeer(ENetPeer* peer) const;
    std::ostream& log() const;
    // Sends the frame's messages to this peer as one packet.
    void SendPending(Link& link);

    Settings settings_;
    ENetHost* host_ = nullptr;
    std::map<ConnectionId, Link> links_;
    ConnectionId nextConnection_ = 1;
    bool initialised_ = false;
    NetWriter packet_;  // the packet being put together
};

}  // namespace netlayer
