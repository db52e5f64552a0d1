#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "net/layer/NetworkClient.h"
#include "net/layer/NetworkServer.h"

namespace netlayer {

// Starts and stops this device's part of a network game: a server, a client, or the host (a
// server and its own client in one process), and services them once a frame.
class NetworkManager final {
public:
    struct Settings {
        FrameClock clock;
        std::ostream* log = nullptr;  // default std::cerr
        std::size_t maxConnections = 4;
        int offenceLimit = 16;
        bool hostCommandsAtOnce = true;  // see NetworkServer::Settings
        int commandsPerFrame = NetworkServer::Settings{}.commandsPerFrame;
    };

    explicit NetworkManager(Settings settings);
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;
    ~NetworkManager();

    // Each refuses while the network is active. A null transport serves only the host's client.
    bool StartServer(std::unique_ptr<Transport> transport);
    bool StartHost(std::unique_ptr<Transport> transport);
    bool StartClient(std::unique_ptr<Transport> transport);
    // Stops whatever runs; called from a notice, it takes effect when that Service ends.
    void Stop();
    // The frame's network step, in two: Service first thing in the frame (what has arrived is
    // heard and answered), Flush last (the host's own client hears what the frame raised, and
    // what was queued for the other devices leaves), so that nothing raised in a frame waits
    // for the next one.
    void Service();
    void Flush();
    // Between the two, before the frame is drawn: the host's own client hears what its server
    // sent in the frame so far (its own moves), so that they show in the frame they were made.
    void HearOwnServer();

    bool isNetworkActive() const { return server_ || client_; }
    NetworkServer* server() const { return server_.get(); }
    NetworkClient* client() const { return client_.get(); }
    void SetMaxConnections(std::size_t count);
    std::size_t maxConnections() const { return settings_.maxConnections; }

    // Factories for the types the server spawns, given to every client started later.
    void RegisterFactory(std::string typeName, NetworkClient::Factory factory);
    // An object of this device's scene that exists on every device: the server shows it, a
    // client matches it.
    void RegisterSceneObject(std::string key, NetworkObject& object);

    // A server (or the host) has started: nothing of an earlier one's game is left.
    std::function<void()> onServerStart;
    std::function<void(ConnectionId)> onServerConnect;
    std::function<void(ConnectionId)> onServerDisconnect;
    std::function<bool(ConnectionId, const MessageHeader&, NetReader&)> onServerLayerMessage;
    std::function<void()> onClientStart;
    std::function<void()> onClientConnect;
    std::function<void()> onClientDisconnect;
    std::function<void(std::uint32_t, const std::string&)> onClientNotice;
    std::function<bool(const MessageHeader&, NetReader&)> onClientLayerMessage;

    std::ostream& log() const;

private:
    void MakeClient(std::unique_ptr<Transport> transport);
    void WireServer();
    void TearDown();

    Settings settings_;
    std::unique_ptr<NetworkServer> server_;
    std::unique_ptr<NetworkClient> client_;
    std::map<std::string, NetworkClient::Factory> factories_;
    bool servicing_ = false;
    bool stopRequested_ = false;
};

}  // namespace netlayer
