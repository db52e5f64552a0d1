/*
 * Owns this process's server and client and passes their events on to one set of hooks. A
 * dedicated server has only server_, a joiner only client_, and a host has both, with the client
 * built directly on the server. Hooks, factories and settings belong to the manager, so they
 * outlast a stop and serve the next start. While Service, HearOwnServer or Flush runs, servicing_
 * is set and a Stop is merely noted; the teardown follows when the call is done.
 */
#include "net/layer/NetworkManager.h"

#include <iostream>

namespace netlayer {

NetworkManager::NetworkManager(Settings settings) : settings_(std::move(settings)) {}

NetworkManager::~NetworkManager() {
    TearDown();
}

std::ostream& NetworkManager::log() const {
    return settings_.log ? *settings_.log : std::cerr;
}

// Read when StartServer builds the server, so a change does not reach one that is already running.
void NetworkManager::SetMaxConnections(std::size_t count) {
    settings_.maxConnections = count;
}

void NetworkManager::RegisterFactory(std::string typeName, NetworkClient::Factory factory) {
    // A running client gets a copy at once; the manager's own entry is what MakeClient hands to
    // later clients.
    if (client_) client_->RegisterFactory(typeName, factory);
    factories_[std::move(typeName)] = std::move(factory);
}

void NetworkManager::RegisterSceneObject(std::string key, NetworkObject& object) {
    // On a host only the server is given the object, as the host's client gets the same instance
    // through the server's spawn. With neither running, the call does nothing.
    if (server_) {
        server_->SpawnSceneObject(object, std::move(key));
    } else if (client_) {
        client_->RegisterSceneObject(std::move(key), object);
    }
}

// The lambdas look at the manager's hooks on each event, so a hook may be set or replaced while
// the server runs. A layer message without a hook is answered with false.
void NetworkManager::WireServer() {
    server_->onConnected = [this](ConnectionId c) {
        if (onServerConnect) onServerConnect(c);
    };
    server_->onDisconnected = [this](ConnectionId c) {
        if (onServerDisconnect) onServerDisconnect(c);
    };
    server_->onLayerMessage = [this](ConnectionId c, const MessageHeader& h, NetReader& r) {
        return onServerLayerMessage && onServerLayerMessage(c, h, r);
    };
}

// A null transport asks for the host's own client and needs server_ to exist already.
void NetworkManager::MakeClient(std::unique_ptr<Transport> transport) {
    NetworkClient::Settings settings{settings_.clock, settings_.log, settings_.offenceLimit};
    client_ = transport ? std::make_unique<NetworkClient>(std::move(transport), settings)
                        : std::make_unique<NetworkClient>(*server_, settings);
    // Handed over before the client is first serviced, since a spawn of a type without a factory
    // counts as an offence.
    for (const auto& [type, factory] : factories_)
        client_->RegisterFactory(type, factory);
    client_->onConnected = [this] {
        if (onClientConnect) onClientConnect();
    };
    client_->onDisconnected = [this] {
        if (onClientDisconnect) onClientDisconnect();
    };
    client_->onNotice = [this](std::uint32_t id, const std::string& text) {
        if (onClientNotice) onClientNotice(id, text);
    };
    client_->onLayerMessage = [this](const MessageHeader& h, NetReader& r) {
        return onClientLayerMessage && onClientLayerMessage(h, r);
    };
    if (onClientStart) onClientStart();
}

bool NetworkManager::StartServer(std::unique_ptr<Transport> transport) {
    if (isNetworkActive()) return false;
    stopRequested_ = false;
    server_ = std::make_unique<NetworkServer>(
        std::move(transport),
        NetworkServer::Settings{settings_.clock, settings_.log, settings_.maxConnections,
                                settings_.offenceLimit, settings_.hostCommandsAtOnce,
                                settings_.commandsPerFrame});
    WireServer();
    // On a host this comes before MakeClient, so the hook can clear what an earlier run left
    // before the host's own client is attached.
    if (onServerStart) onServerStart();
    return true;
}

bool NetworkManager::StartHost(std::unique_ptr<Transport> transport) {
    if (!StartServer(std::move(transport))) return false;
    MakeClient(nullptr);
    return true;
}

bool NetworkManager::StartClient(std::unique_ptr<Transport> transport) {
    if (isNetworkActive() || !transport) return false;
    stopRequested_ = false;
    MakeClient(std::move(transport));
    return true;
}

void NetworkManager::Stop() {
    if (servicing_) {
        // The call comes from a handler, with the server's or client's own method still on the
        // stack; destroying either here would pull it away from under that method.
        stopRequested_ = true;
        return;
    }
    TearDown();
}

void NetworkManager::TearDown() {
    stopRequested_ = false;
    // Stopping by choice tells nobody: the game knows, and may be going away itself.
    if (server_) {
        // Whatever the server raises while it is being destroyed then reaches no hook. The client
        // needs no such step, as its destructor closes without notifying.
        server_->onConnected = nullptr;
        server_->onDisconnected = nullptr;
        server_->onLayerMessage = nullptr;
    }
    // The client first: on the host it shares objects with the server.
    client_.reset();
    server_.reset();
}

void NetworkManager::Service() {
    servicing_ = true;
    if (server_ && !stopRequested_) server_->Service();
    // The flag is looked at again because a handler in the server's turn may have asked to stop.
    if (client_ && !stopRequested_) client_->Service();
    servicing_ = false;
    if (stopRequested_) TearDown();
}

void NetworkManager::HearOwnServer() {
    // Left to the host's own client, for which Flush means hearing; for a remote one it would send
    // instead.
    if (!client_ || !client_->isLocal() || stopRequested_) return;
    servicing_ = true;
    client_->Flush();
    servicing_ = false;
    if (stopRequested_) TearDown();
}

void NetworkManager::Flush() {
    servicing_ = true;
    // The host's own client first: what it hears may raise commands, whose answers leave too.
    if (client_ && !stopRequested_) client_->Flush();
    if (server_ && !stopRequested_) server_->Flush();
    servicing_ = false;
    if (stopRequested_) TearDown();
}

}  // namespace netlayer
