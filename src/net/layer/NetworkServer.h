#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "net/layer/LayerMessages.h"
#include "net/layer/MessageHeader.h"
#include "net/layer/NetLimits.h"
#include "net/layer/Transport.h"

namespace netlayer {

class NetworkClient;
class NetworkObject;

// The server: connections with ids (the host's own client is one of them), a room limit, the
// networked objects and who has seen them, and the checks on what clients send.
class NetworkServer final {
public:
    struct Settings {
        FrameClock clock;
        std::ostream* log = nullptr;  // default std::cerr
        std::size_t maxConnections = 4;
        // Malformed or refused messages a connection may send before it is closed.
        int offenceLimit = 16;
        // The host's own commands run on the server at once, as the game's flows expect;
        // otherwise they wait for the next frame like a remote client's.
        bool hostCommandsAtOnce = true;
        // What one remote connection may send in one frame (commands and lobby messages): many
        // frames' worth of a player's input, as a stalled link hands it over at once. What comes
        // past it is dropped, each one an offence, so that a flood costs its sender alone.
        int commandsPerFrame = 128;
    };

    // `transport` may be null for a server that only serves the host's own client.
    NetworkServer(std::unique_ptr<Transport> transport, Settings settings);
    NetworkServer(const NetworkServer&) = delete;
    NetworkServer& operator=(const NetworkServer&) = delete;
    // Every object leaves the network; connections are closed.
    ~NetworkServer();

    // Receives what has arrived and answers it, then queues the change updates of dirty
    // objects.
    void Service();
    // The end of the frame's network step: the change updates, then everything queued for the
    // remote clients in the frame goes out.
    void Flush();
    void SendStateUpdates();
    // The change update of one object, if it carries a change: sent before each of its remote
    // calls, so that a client meets every call with the state the server had when raising it.
    void SendStateUpdate(NetworkObject& object);

    // Shows `object` to every ready connection; `owner` may raise its commands.
    NetId Spawn(NetworkObject& object, std::string typeName, ConnectionId owner = kNoConnection);
    // An object that every device's scene holds under `key`; clients match it instead of making
    // one.
    NetId SpawnSceneObject(NetworkObject& object, std::string key);
    void Despawn(NetworkObject& object);
    NetworkObject* Find(NetId id) const;
    std::vector<NetworkObject*> objects() const;

    std::vector<ConnectionId> connections() const;
    bool IsConnected(ConnectionId connection) const { return connections_.contains(connection); }
    bool IsLocal(ConnectionId connection) const;
    void Disconnect(ConnectionId connection);
    // A connection that is not ready (loading a scene) is shown new objects when it is ready.
    void SetReady(ConnectionId connection, bool ready);
    void SetAllNotReady();
    // Whether a new connection starts ready; not once a scene has been ordered that it must
    // load first.
    void SetNewConnectionsReady(bool ready) { newConnectionsReady_ = ready; }
    bool IsReady(ConnectionId connection) const;
    // Sends a layer message to one connection (local or remote).
    bool SendTo(ConnectionId connection, std::span<const std::uint8_t> message);
    // Counts one offence against `connection` and closes it past the limit.
    void Offence(ConnectionId connection, std::string_view what);
    // Closes a remote connection at once, telling it why first (a notice); never the host's own.
    void CloseWithNotice(ConnectionId connection, std::string_view notice);
    // Offences counted against a connection so far (0 once it is gone), and against every
    // connection since the server started, the host's own client included.
    int offences(ConnectionId connection) const;
    int offencesTotal() const { return offencesTotal_; }

    std::function<void(ConnectionId)> onConnected;
    std::function<void(ConnectionId)> onDisconnected;
    // Layer messages the server does not handle itself (the lobby's); false when malformed.
    std::function<bool(ConnectionId, const MessageHeader&, NetReader&)> onLayerMessage;

    std::ostream& log() const;
    std::int64_t now() const { return settings_.clock ? settings_.clock() : 0; }

private:
    friend class NetworkClient;
    friend class NetworkObject;

    struct Connection {
        bool local = false;
        ConnectionId transportId = kNoConnection;
        bool ready = true;
        int offences = 0;
        std::int64_t budgetFrame = -1;
        int commandsInFrame = 0;
        std::set<NetId> observed;
    };
    struct LocalEvent {
        std::int64_t frame = 0;
        TransportEvent event;
    };

    // The host's own client; its connection is made at the server's next Service.
    ConnectionId AttachLocalClient(NetworkClient& client);
    void DetachLocalClient();
    // What the host's own client sends: handled at once, or queued for the next frame.
    void ReceiveFromLocal(std::span<const std::uint8_t> message);

    void OnTransportEvent(TransportEvent& event);
    void AddConnection(ConnectionId id, bool local, ConnectionId transportId);
    void RemoveConnection(ConnectionId id);
    void HandleMessage(ConnectionId from, std::span<const std::uint8_t> message);
    // Counts one message against the sender's budget for this frame; false past it.
    bool WithinBudget(Connection& connection);
    void SendToObservers(NetworkObject& object, std::span<const std::uint8_t> message,
                         bool includeLocal);
    bool SendToObserver(NetworkObject& object, ConnectionId connection,
                        std::span<const std::uint8_t> message);
    void ShowTo(ConnectionId connection, NetworkObject& object);
    void ShowAll(ConnectionId connection);
    void Forget(NetworkObject& object);
    NetId Register(NetworkObject& object);

    Settings settings_;
    std::unique_ptr<Transport> transport_;
    std::map<ConnectionId, Connection> connections_;
    std::map<ConnectionId, ConnectionId> byTransport_;
    std::set<ConnectionId> refused_;  // transport ids told that the room is full
    std::map<NetId, NetworkObject*> objects_;
    NetId nextNetId_ = 1;
    ConnectionId nextConnection_ = 1;
    bool newConnectionsReady_ = true;
    int offencesTotal_ = 0;
    NetworkClient* localClient_ = nullptr;
    ConnectionId localConnection_ = kNoConnection;
    std::deque<LocalEvent> localEvents_;
    std::vector<TransportEvent> events_;
};

}  // namespace netlayer
