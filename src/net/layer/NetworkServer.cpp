#include "net/layer/NetworkServer.h"

#include <iostream>

#include "net/layer/NetworkClient.h"
#include "net/layer/NetworkObject.h"

namespace netlayer {

NetworkServer::NetworkServer(std::unique_ptr<Transport> transport, Settings settings)
    : settings_(std::move(settings)), transport_(std::move(transport)) {}

NetworkServer::~NetworkServer() {
    // One at a time: a handler may destroy objects not yet told, which then leave objects_.
    while (!objects_.empty()) {
        NetworkObject* object = objects_.begin()->second;
        objects_.erase(objects_.begin());
        // Cleared before the callback runs, so an object destroyed inside OnNetworkDestroy no
        // longer points at this server. One that the local client still holds gets no call here.
        object->server_ = nullptr;
        object->owner_ = kNoConnection;
        if (!object->client_) object->OnNetworkDestroy();
    }
    if (localClient_) localClient_->ServerGone();
    // The transport's destruction tells the remote clients.
}

std::ostream& NetworkServer::log() const {
    return settings_.log ? *settings_.log : std::cerr;
}

// --- connections ---

ConnectionId NetworkServer::AttachLocalClient(NetworkClient& client) {
    localClient_ = &client;
    localConnection_ = nextConnection_++;
    localEvents_.push_back({now(), {TransportEvent::Type::Connected, localConnection_, {}}});
    return localConnection_;
}

void NetworkServer::DetachLocalClient() {
    // The id is kept and the local fields are reset first, so that whatever RemoveConnection
    // triggers, onDisconnected included, finds no local client to deliver to.
    ConnectionId id = localConnection_;
    localClient_ = nullptr;
    localConnection_ = kNoConnection;
    localEvents_.clear();
    if (connections_.contains(id)) RemoveConnection(id);
}

bool NetworkServer::IsLocal(ConnectionId connection) const {
    auto it = connections_.find(connection);
    return it != connections_.end() && it->second.local;
}

std::vector<ConnectionId> NetworkServer::connections() const {
    std::vector<ConnectionId> ids;
    for (const auto& [id, c] : connections_)
        ids.push_back(id);
    return ids;
}

void NetworkServer::AddConnection(ConnectionId id, bool local, ConnectionId transportId) {
    Connection& c = connections_[id];
    c.local = local;
    c.transportId = transportId;
    // A connection that starts ready is shown the existing objects before onConnected runs; one
    // that does not gets them from SetReady.
    c.ready = newConnectionsReady_;
    if (!local) byTransport_[transportId] = id;
    if (c.ready) ShowAll(id);
    if (onConnected) onConnected(id);
}

void NetworkServer::RemoveConnection(ConnectionId id) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    if (!it->second.local) byTransport_.erase(it->second.transportId);
    // Erased before the despawns below, so that Forget sends none of them to the connection that
    // has left.
    connections_.erase(it);
    // What the departed player owned goes with it.
    for (auto& [netId, object] : std::map<NetId, NetworkObject*>(objects_)) {
        // One object's OnNetworkDestroy may take others off the network, and the copied map still
        // lists those. The id is tested first because the pointer may be dangling by then.
        if (objects_.contains(netId) && object->owner_ == id) Despawn(*object);
    }
    if (onDisconnected) onDisconnected(id);
}

void NetworkServer::Disconnect(ConnectionId connection) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    if (it->second.local) {
        NetworkClient* client = localClient_;
        RemoveConnection(connection);
        if (client) client->DeliverLocal({TransportEvent::Type::Disconnected, 1, {}});
        return;
    }
    ConnectionId transportId = it->second.transportId;
    RemoveConnection(connection);
    // Its later Disconnected event finds no connection and is ignored.
    if (transport_) transport_->Disconnect(transportId);
}

void NetworkServer::SetReady(ConnectionId connection, bool ready) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    // Turning ready off leaves the observed set as it is: objects already shown keep sending their
    // updates, and ShowAll later adds just the ones not yet seen.
    it->second.ready = ready;
    if (ready) ShowAll(connection);
}

void NetworkServer::SetAllNotReady() {
    for (auto& [id, c] : connections_)
        c.ready = false;
}

bool NetworkServer::IsReady(ConnectionId connection) const {
    auto it = connections_.find(connection);
    return it != connections_.end() && it->second.ready;
}

bool NetworkServer::SendTo(ConnectionId connection, std::span<const std::uint8_t> message) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return false;
    if (it->second.local) {
        if (!localClient_) return false;
        localClient_->DeliverLocal(
            {TransportEvent::Type::Received, 1, {message.begin(), message.end()}});
        return true;
    }
    return transport_ && transport_->Send(it->second.transportId, message);
}

void NetworkServer::Offence(ConnectionId connection, std::string_view what) {
    auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    log() << "netlayer: connection " << connection << ": " << what << "; dropped\n";
    ++offencesTotal_;
    // The host's own client is this program: its mistakes are logged, not punished.
    if (++it->second.offences > settings_.offenceLimit && !it->second.local) {
        log() << "netlayer: connection " << connection << " keeps sending bad messages; closed\n";
        Disconnect(connection);
    }
}

void NetworkServer::CloseWithNotice(ConnectionId connection, std::string_view notice) {
    if (!connections_.contains(connection) || IsLocal(connection)) return;
    SendTo(connection, layer_messages::NoticeMessage(notice).bytes());
    log() << "netlayer: connection " << connection << " closed: " << notice << '\n';
    Disconnect(connection);
}

int NetworkServer::offences(ConnectionId connection) const {
    auto it = connections_.find(connection);
    return it == connections_.end() ? 0 : it->second.offences;
}

// --- the frame ---

void NetworkServer::Service() {
    std::int64_t frame = now();
    while (!localEvents_.empty() && localEvents_.front().frame < frame) {
        TransportEvent event = std::move(localEvents_.front().event);
        localEvents_.pop_front();
        if (event.type == TransportEvent::Type::Connected) {
            if (connections_.size() >= settings_.maxConnections) {
                NetworkClient* client = localClient_;
                const NetWriter notice = layer_messages::NoticeMessage(kRoomFullNotice);
                if (client) {
                    // Told why, as a remote client is, and let go.
                    client->DeliverLocal({TransportEvent::Type::Connected, 1, {}});
                    client->DeliverLocal({TransportEvent::Type::Received,
                                          1,
                                          {notice.bytes().begin(), notice.bytes().end()}});
                    client->DeliverLocal({TransportEvent::Type::Disconnected, 1, {}});
                }
                continue;
            }
            // The client hears of its connection before what the server shows it on it.
            if (localClient_) localClient_->DeliverLocal({TransportEvent::Type::Connected, 1, {}});
            AddConnection(event.connection, true, kNoConnection);
        } else if (event.type == TransportEvent::Type::Received) {
            if (connections_.contains(event.connection))
                HandleMessage(event.connection, event.data);
        }
    }
    if (transport_) {
        events_.clear();
        transport_->Service(events_);
        std::vector<TransportEvent> events = std::move(events_);
        for (TransportEvent& event : events)
            OnTransportEvent(event);
    }
    SendStateUpdates();
}

void NetworkServer::Flush() {
    SendStateUpdates();
    if (transport_) transport_->Flush();
}

void NetworkServer::OnTransportEvent(TransportEvent& event) {
    ConnectionId transportId = event.connection;
    switch (event.type) {
        case TransportEvent::Type::Connected: {
            if (connections_.size() >= settings_.maxConnections) {
                // Told why before it is closed, so that the player sees a full room rather than
                // a lost connection.
                transport_->Send(transportId,
                                 layer_messages::NoticeMessage(kRoomFullNotice).bytes());
                transport_->Disconnect(transportId);
                // Remembered because the transport still reports a Disconnected event for this id,
                // which has no connection to remove. That event erases the entry.
                refused_.insert(transportId);
                log() << "netlayer: a client was refused: " << kRoomFullNotice << '\n';
                return;
            }
            AddConnection(nextConnection_++, false, transportId);
            return;
        }
        case TransportEvent::Type::Disconnected: {
            if (refused_.erase(transportId) > 0) return;
            auto it = byTransport_.find(transportId);
            if (it != byTransport_.end()) RemoveConnection(it->second);
            return;
        }
        case TransportEvent::Type::Received: {
            auto it = byTransport_.find(transportId);
            // Messages left in the batch after their connection was closed find no mapping here
            // and are dropped without an offence.
            if (it != byTransport_.end()) HandleMessage(it->second, event.data);
            return;
        }
    }
}

void NetworkServer::ReceiveFromLocal(std::span<const std::uint8_t> message) {
    // localConnection_ is set on attaching, but the connection exists only once Service has
    // handled the Connected event. Anything sent before that is dropped, in either mode.
    if (!connections_.contains(localConnection_)) return;
    if (settings_.hostCommandsAtOnce) {
        HandleMessage(localConnection_, message);
    } else {
        localEvents_.push_back(
            {now(),
             {TransportEvent::Type::Received, localConnection_, {message.begin(), message.end()}}});
    }
}

bool NetworkServer::WithinBudget(Connection& connection) {
    // The host's own client is this program, never a flood.
    if (connection.local) return true;
    const std::int64_t frame = now();
    // The first message of a new frame restarts the count. With the defaults, messages 1 to 128
    // pass and the 129th is refused; a connection with no earlier offences is closed at the 145th,
    // its 17th offence.
    if (connection.budgetFrame != frame) {
        connection.budgetFrame = frame;
        connection.commandsInFrame = 0;
    }
    return ++connection.commandsInFrame <= settings_.commandsPerFrame;
}

void NetworkServer::HandleMessage(ConnectionId from, std::span<const std::uint8_t> message) {
    auto connection = connections_.find(from);
    if (connection == connections_.end()) return;
    // Counted before the size and header checks, so malformed messages use up the budget too.
    if (!WithinBudget(connection->second))
        return Offence(from, "more messages in one frame than a player sends");
    if (message.size() > kMaxMessageBytes) return Offence(from, "oversize message");
    NetReader reader(message);
    MessageHeader header;
    if (!MessageHeader::Read(reader, header)) return Offence(from, "malformed header");
    switch (header.kind) {
        case MessageKind::Command: {
            NetworkObject* object = Find(header.netId);
            // An object just despawned may still get a command in flight: not the sender's fault.
            if (!object) return;
            // Ownership is checked before Dispatch, so a handler runs only for the owner's
            // commands. An object owned by no connection accepts none from clients.
            if (object->owner_ != from) {
                log() << "netlayer: command " << header.messageId << " on object " << header.netId
                      << " from connection " << from << ", which does not own it; rejected\n";
                return Offence(from, "command on an object it does not own");
            }
            // The handler may despawn the object or close the connection, so neither `object` nor
            // `connection` is used afterwards; Offence looks the sender up again by id.
            if (!object->Dispatch(object->commands_, header.messageId, reader))
                return Offence(from, "malformed or unknown command");
            return;
        }
        case MessageKind::LobbyReady:
        case MessageKind::SceneLoaded:
            // With no onLayerMessage set, these messages count as offences.
            if (!onLayerMessage || !onLayerMessage(from, header, reader))
                return Offence(from, "malformed lobby message");
            return;
        default:
            return Offence(from, "message of a kind only the server sends");
    }
}

void NetworkServer::SendStateUpdates() {
    for (auto& [id, object] : std::map<NetId, NetworkObject*>(objects_)) {
        if (objects_.contains(id)) SendStateUpdate(*object);
    }
}

void NetworkServer::SendStateUpdate(NetworkObject& object) {
    NetWriter message;
    MessageHeader{MessageKind::State, 0, object.netId()}.Write(message);
    const bool changed = object.OnSerialize(message, false);
    // Cleared even when nothing is sent. A connection that has not seen the object loses nothing,
    // since ShowTo later writes the full state.
    object.ClearAllDirtyBits();
    // The host's own client shares the instance: it has the state already.
    if (changed) SendToObservers(object, message.bytes(), false);
}

// --- objects ---

NetId NetworkServer::Register(NetworkObject& object) {
    // kNoNetId means "no object", so the counter steps over it.
    if (nextNetId_ == kNoNetId) ++nextNetId_;
    NetId id = nextNetId_++;
    object.netId_ = id;
    object.server_ = this;
    objects_[id] = &object;
    return id;
}

NetId NetworkServer::Spawn(NetworkObject& object, std::string typeName, ConnectionId owner) {
    // Spawning again on the same server changes nothing: the old id is returned and the new type
    // name and owner are ignored.
    if (object.server_ == this) return object.netId_;
    if (object.server_ || object.client_) {
        log() << "netlayer: object " << object.netId_ << " is on the network already\n";
        return kNoNetId;
    }
    NetId id = Register(object);
    object.typeName_ = std::move(typeName);
    object.owner_ = owner;
    object.OnStartServer();
    // OnStartServer may have despawned or destroyed the object, so the test uses the id. Showing
    // comes after it, so the first full state includes what OnStartServer set.
    if (!objects_.contains(id)) return kNoNetId;
    for (auto& [connection, c] : std::map<ConnectionId, Connection>(connections_)) {
        if (c.ready && objects_.contains(id)) ShowTo(connection, object);
    }
    return id;
}

NetId NetworkServer::SpawnSceneObject(NetworkObject& object, std::string key) {
    // Set before Spawn, because ShowTo reads the key to tell a scene object from one the client
    // must make.
    object.sceneKey_ = key;
    return Spawn(object, std::move(key), kNoConnection);
}

void NetworkServer::ShowTo(ConnectionId connection, NetworkObject& object) {
    auto it = connections_.find(connection);
    if (it == connections_.end() || it->second.observed.contains(object.netId_)) return;
    NetWriter message;
    MessageHeader{MessageKind::Spawn, 0, object.netId_}.Write(message);
    bool isScene = !object.sceneKey_.empty();
    message.WriteBool(isScene);
    message.WriteString(isScene ? object.sceneKey_ : object.typeName_);
    // This flag differs by receiver, so the message is built anew for each connection instead of
    // being shared.
    message.WriteBool(object.owner_ == connection);
    object.OnSerialize(message, true);
    // From here on the connection receives the object's updates and its despawn, and a second
    // ShowTo does nothing.
    it->second.observed.insert(object.netId_);
    SendTo(connection, message.bytes());
}

void NetworkServer::ShowAll(ConnectionId connection) {
    for (auto& [id, object] : std::map<NetId, NetworkObject*>(objects_)) {
        if (objects_.contains(id)) ShowTo(connection, *object);
    }
}

void NetworkServer::SendToObservers(NetworkObject& object, std::span<const std::uint8_t> message,
                                    bool includeLocal) {
    // Walks the live map, so SendTo must not remove a connection while this runs.
    for (auto& [connection, c] : connections_) {
        if (c.local && !includeLocal) continue;
        if (c.observed.contains(object.netId_)) SendTo(connection, message);
    }
}

bool NetworkServer::SendToObserver(NetworkObject& object, ConnectionId connection,
                                   std::span<const std::uint8_t> message) {
    auto it = connections_.find(connection);
    if (it == connections_.end() || !it->second.observed.contains(object.netId_)) return false;
    return SendTo(connection, message);
}

void NetworkServer::Despawn(NetworkObject& object) {
    if (object.server_ != this) return;
    Forget(object);
    // On the host the local client's copy is the same instance; it leaves when the client hears.
    if (!object.client_) object.OnNetworkDestroy();
}

void NetworkServer::Forget(NetworkObject& object) {
    if (object.server_ != this) return;
    NetWriter message;
    MessageHeader{MessageKind::Despawn, 0, object.netId_}.Write(message);
    for (auto& [connection, c] : connections_) {
        // The erase doubles as the test: only connections that were shown the object are told it
        // is gone.
        if (c.observed.erase(object.netId_) > 0) SendTo(connection, message.bytes());
    }
    objects_.erase(object.netId_);
    // Marks the object as off this server, so a second Forget or Despawn returns at once.
    // OnNetworkDestroy is left to the caller.
    object.server_ = nullptr;
    object.owner_ = kNoConnection;
}

NetworkObject* NetworkServer::Find(NetId id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
}

std::vector<NetworkObject*> NetworkServer::objects() const {
    std::vector<NetworkObject*> list;
    for (const auto& [id, object] : objects_)
        list.push_back(object);
    return list;
}

}  // namespace netlayer
