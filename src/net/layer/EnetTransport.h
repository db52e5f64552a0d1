#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/layer/Transport.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace netlayer {

// The transport over UDP with ENet. Every call happens on the main thread; Service runs the
// ENet host once a frame without waiting.
//
// ENet keeps the connections (and finds a silent peer gone); the messages go in packets of
// this link's own, on channel 0 without ENet's reliability, so that what is sent to one peer
// in one frame travels in one packet and the acknowledgement of what arrived rides in it:
// each packet carries the sequence number of the last frame of messages received in order, and
// frames not acknowledged in time are sent again, so every message arrives once and in order.
// A peer gets at most one packet per `packetIntervalMs`: messages of frames in between wait
// and share the next one, and an acknowledgement with nothing to ride on goes alone only when
// it has waited that long.
//
// Messages mostly begin alike (the kind of message, its name's id and the object's id): the
// first bytes of the last few messages that began otherwise are remembered on both sides, in
// the order the messages are sent and delivered, and a message that begins as one of them
// carries one byte in their place. ENet's own pings (which find a silent peer gone) go every
// timeoutMinimumMs, since its reliable acknowledgements no longer tell it that the peer is there.
class EnetTransport final : public Transport {
public:
    struct Settings {
        // Peers the server can hold at once; a few more than the room, so that an extra client
        // can be told that the room is full instead of timing out.
        std::size_t peerCount = 8;
        // ENet's timeout: a peer silent for longer than this is dropped. A frame of messages
        // unacknowledged for timeoutMaximumMs drops its peer too.
        std::uint32_t timeoutMinimumMs = 3000;
        std::uint32_t timeoutMaximumMs = 8000;
        // The least time between two packets to one peer (5 a second at most), which holds the
        // wire to about 400 bytes a second in a battle: each packet costs 44 bytes of headers.
        std::uint32_t packetIntervalMs = 200;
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
    // ENet's own counters of what this host sent, with 28 bytes of IPv4 and UDP headers a
    // datagram.
    WireCounts wireSent() const override;

private:
    // A frame of messages sent and not yet acknowledged.
    struct Unacked {
        std::uint32_t sequence = 0;
        bool sent = false;
        std::uint32_t sentAt = 0;        // ENet's clock, milliseconds
        std::vector<std::uint8_t> body;  // message count, then each message with its length
    };
    // The beginnings of the last few messages that began otherwise, the same on both sides.
    static constexpr std::size_t kPrefixBytes = 7;
    static constexpr std::size_t kPrefixes = 16;
    struct Prefixes {
        std::array<std::array<std::uint8_t, kPrefixBytes>, kPrefixes> bytes{};
        std::size_t count = 0;
        std::size_t next = 0;
        // The slot of a remembered beginning of `message`, or kPrefixes.
        std::size_t Find(std::span<const std::uint8_t> message) const;
        void Remember(std::span<const std::uint8_t> message);
    };
    struct Link {
        ENetPeer* peer = nullptr;
        Prefixes sentPrefixes, receivedPrefixes;
        std::vector<std::uint8_t> pending;  // this frame's messages, each with its length
        std::uint32_t pendingCount = 0;
        std::uint32_t nextSequence = 1;
        std::deque<Unacked> unacked;
        std::size_t unackedBytes = 0;
        std::uint32_t resendAt = 0;
        std::uint32_t resendWait = 0;
        std::uint32_t received = 0;  // the last frame received in order
        std::map<std::uint32_t, std::vector<std::uint8_t>> early;  // frames after a gap
        bool ackOwed = false;
        std::uint32_t ackOwedSince = 0;
        bool sentAny = false;
        std::uint32_t lastSent = 0;
        bool closing = false;  // Disconnect asked for: it goes once all is acknowledged
        bool disconnecting = false;
    };

    explicit EnetTransport(Settings settings);
    bool CreateHost(const std::string* bindAddress, std::uint16_t port, std::size_t peers);
    void ConfigurePeer(ENetPeer* peer) const;
    std::ostream& log() const;
    // Takes a packet of ours: its acknowledgement and its frames, delivering what is next in
    // order. False when it is malformed.
    bool Receive(ConnectionId id, Link& link, const std::uint8_t* data, std::size_t size,
                 std::vector<TransportEvent>& events, std::uint32_t now);
    static bool Deliver(ConnectionId id, Link& link, std::span<const std::uint8_t> body,
                        std::vector<TransportEvent>& events);
    // Makes the messages waiting for this peer a frame of their own.
    static void Seal(Link& link);
    // Sends what is due to this peer now, if anything.
    void Flush(Link& link, std::uint32_t now);
    bool SendPacket(Link& link);

    Settings settings_;
    ENetHost* host_ = nullptr;
    std::map<ConnectionId, Link> links_;
    ConnectionId nextConnection_ = 1;
    bool initialised_ = false;
    std::vector<std::uint8_t> packet_;  // the packet being put together, kept for the next
};

}  // namespace netlayer
