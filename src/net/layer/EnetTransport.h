#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "net/layer/Transport.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace netlayer {

// The transport over UDP with ENet: one reliable, ordered channel (0). Every call happens on
// the main thread; Service runs the ENet host once a frame without waiting.
class EnetTransport final : public Transport {
public:
    struct Settings {
        // Peers the server can hold at once; a few more than the room, so that an extra client
        // can be told that the room is full instead of timing out.
        std::size_t peerCount = 8;
        // ENet's timeout: a peer silent for longer than this is dropped.
        std::uint32_t timeoutMinimumMs = 3000;
        std::uint32_t timeoutMaximumMs = 8000;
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

private:
    explicit EnetTransport(Settings settings);
    bool CreateHost(const std::string* bindAddress, std::uint16_t port, std::size_t peers);
    void ConfigurePeer(ENetPeer* peer) const;
    std::ostream& log() const;

    Settings settings_;
    ENetHost* host_ = nullptr;
    std::map<ConnectionId, ENetPeer*> peers_;
    ConnectionId nextConnection_ = 1;
    bool initialised_ = false;
};

}  // namespace netlayer
