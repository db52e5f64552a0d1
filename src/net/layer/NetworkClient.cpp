/*
 * Runs one client's side of a connection, turning transport events, or events the server of the
 * same process queued in memory, into calls on network objects, factories and the owner's
 * callbacks. Service takes each event through OnEvent to HandleMessage, which checks the header
 * and picks a handler by kind; a spawn goes on through HandleSpawn. The map objects_ holds what is
 * shown now, leaving_ holds what a close has still to tell, and sceneObjects_ and pendingScene_
 * match scene objects with their spawns whichever comes first. Objects point back through client_
 * or sceneRegistry_, so cutting a link means clearing both ends. Nothing here reopens a closed
 * client.
 */
#include "net/layer/NetworkClient.h"

#include <iostream>

#include "net/layer/LayerMessages.h"
#include "net/layer/NetworkObject.h"
#include "net/layer/NetworkServer.h"

namespace netlayer {

namespace {
constexpr ConnectionId kServer = 1;
// Scene objects the server showed before this device's scene had them.
constexpr std::size_t kMaxPendingSceneObjects = 64;
}  // namespace

NetworkClient::NetworkClient(std::unique_ptr<Transport> transport, Settings settings)
    : settings_(std::move(settings)), transport_(std::move(transport)) {}

NetworkClient::NetworkClient(NetworkServer& server, Settings settings)
    : settings_(std::move(settings)), server_(&server), local_(true) {
    // Done in the body, when every member is initialised, because the server is handed this object
    // itself.
    server.AttachLocalClient(*this);
}

NetworkClient::~NetworkClient() {
    // Objects still shown are told they leave, but onDisconnected is not called; after an earlier
    // Close this returns at once.
    Close(false);
    // Scene objects still waiting for their spawn point back at this client, and that pointer
    // would dangle after it is gone.
    for (auto& [key, object] : sceneObjects_)
        object->sceneRegistry_ = nullptr;
}

std::ostream& NetworkClient::log() const {
    return settings_.log ? *settings_.log : std::cerr;
}

// Only queues, so that nothing is handled in the middle of the server's own call; HearLocal takes
// it up.
void NetworkClient::DeliverLocal(TransportEvent event) {
    inbox_.push_back(std::move(event));
}

// The pointer is dropped first, so that the Close this event leads to does not call into a server
// that is going away. What the server queued earlier is still heard before the event.
void NetworkClient::ServerGone() {
    server_ = nullptr;
    inbox_.push_back({TransportEvent::Type::Disconnected, kServer, {}});
}

void NetworkClient::HearLocal() {
    // What a handler makes the server send now waits for the next call, as it would on a link.
    for (std::size_t count = inbox_.size(); count > 0 && !closed_ && !inbox_.empty(); --count) {
        // Taken out before it is handled, since a handler may add to the inbox or, by closing,
        // clear it. With three events queued and a fourth added by the first handler, this call
        // handles three and leaves one.
        TransportEvent event = std::move(inbox_.front());
        inbox_.pop_front();
        OnEvent(event);
    }
}

void NetworkClient::Service() {
    if (closed_) {
        // Keeps the transport going so that our goodbye leaves; what arrives is not heard.
        if (transport_) {
            events_.clear();
            transport_->Service(events_);
        }
        return;
    }
    if (local_) return HearLocal();
    if (!transport_) return;
    events_.clear();
    transport_->Service(events_);
    // Moved to a local list, because a Service called from a handler clears and refills events_
    // and would upset the loop below.
    std::vector<TransportEvent> events = std::move(events_);
    for (TransportEvent& event : events) {
        // A handler may close the client midway; the rest of the batch is then dropped.
        if (closed_) break;
        OnEvent(event);
    }
}

void NetworkClient::Flush() {
    if (local_) return HearLocal();
    if (transport_) transport_->Flush();
}

void NetworkClient::OnEvent(TransportEvent& event) {
    switch (event.type) {
        case TransportEvent::Type::Connected:
            // Set before the callback, since SendToServer refuses while it is false and
            // onConnected may want to send.
            connected_ = true;
            if (onConnected) onConnected();
            return;
        case TransportEvent::Type::Disconnected:
            Close(true);
            return;
        case TransportEvent::Type::Received:
            if (connected_) HandleMessage(event.data);
            return;
    }
}

void NetworkClient::Disconnect() {
    Close(false);
}

// Only the first call does anything, so after a Disconnect by choice a later loss of the link
// stays silent. Both flags change before any outside code runs, so handlers called from here can
// neither close again nor send.
void NetworkClient::Close(bool notify) {
    if (closed_) return;
    closed_ = true;
    connected_ = false;
    inbox_.clear();
    if (local_ && server_) {
        NetworkServer* server = server_;
        // Cleared before the call, so that nothing the server does in return finds a link to it
        // here.
        server_ = nullptr;
        server->DetachLocalClient();
    }
    if (transport_) transport_->Disconnect(kServer);
    LeaveAll();
    if (notify && onDisconnected) onDisconnected();
}

void NetworkClient::LeaveAll() {
    // One at a time: a handler may destroy objects not yet told, which then drop out of leaving_.
    leaving_ = std::move(objects_);
    objects_.clear();
    while (!leaving_.empty()) {
        NetworkObject* object = leaving_.begin()->second;
        // Erased and unlinked before the call, because OnNetworkDestroy is where the game may
        // destroy the object. The loop starts from begin() each time, as no iterator would survive
        // a handler that destroys other objects.
        leaving_.erase(leaving_.begin());
        object->client_ = nullptr;
        object->authority_ = false;
        object->OnNetworkDestroy();
    }
}

// Counts each bad message and closes past the limit: with the default of 16, sixteen are put up
// with and the 17th disconnects a remote client. That Close notifies, as the client did not choose
// it.
void NetworkClient::Offence(std::string_view what) {
    log() << "netlayer: from the server: " << what << "; dropped\n";
    // The host's own server is this program: what it sends may be refused, never an attack.
    if (++offences_ > settings_.offenceLimit && !local_) {
        log() << "netlayer: the server keeps sending bad messages; disconnected\n";
        Close(true);
    }
}

bool NetworkClient::SendToServer(std::span<const std::uint8_t> message) {
    if (!connected_ || closed_) return false;
    if (local_) {
        if (!server_) return false;
        server_->ReceiveFromLocal(message);
        return true;
    }
    return transport_ && transport_->Send(kServer, message);
}

void NetworkClient::RegisterFactory(std::string typeName, Factory factory) {
    factories_[std::move(typeName)] = std::move(factory);
}

void NetworkClient::RegisterSceneObject(std::string key, NetworkObject& object) {
    // A client whose connection has gone holds nothing any more: the object stays off the
    // network (and never points at a client that may go before it).
    if (closed_) return;
    auto pending = pendingScene_.find(key);
    if (pending != pendingScene_.end()) {
        // Moved out before the erase, which destroys the entry they live in.
        auto [id, state] = std::move(pending->second);
        pendingScene_.erase(pending);
        Attach(object, id, key, false, true, state);
        return;
    }
    // Kept with the map entry, so that Forget can tell that a destroyed object is registered here.
    object.sceneRegistry_ = this;
    sceneObjects_[std::move(key)] = &object;
}

NetworkObject* NetworkClient::Find(NetId id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
}

// A snapshot in the order of the ids: later spawns and despawns do not change it, so its pointers
// are good only while the objects live.
std::vector<NetworkObject*> NetworkClient::objects() const {
    std::vector<NetworkObject*> list;
    for (const auto& [id, object] : objects_)
        list.push_back(object);
    return list;
}

// Cuts both links an object can have to this client. During LeaveAll an object not yet told still
// points here and sits in leaving_, so both maps are tried; one already told has a null client_
// and is passed over.
void NetworkClient::Forget(NetworkObject& object) {
    if (object.client_ == this) {
        objects_.erase(object.netId_);
        leaving_.erase(object.netId_);
        object.client_ = nullptr;
    }
    if (object.sceneRegistry_ == this) {
        std::erase_if(sceneObjects_, [&](const auto& entry) { return entry.second == &object; });
        object.sceneRegistry_ = nullptr;
    }
}

void NetworkClient::HandleMessage(std::span<const std::uint8_t> message) {
    if (message.size() > kMaxMessageBytes) return Offence("oversize message");
    NetReader reader(message);
    MessageHeader header;
    if (!MessageHeader::Read(reader, header)) return Offence("malformed header");
    switch (header.kind) {
        case MessageKind::Spawn:
            return HandleSpawn(header, reader);
        case MessageKind::State: {
            NetworkObject* object = Find(header.netId);
            // An id not shown here is no offence. The host's own client skips the state because
            // its objects are the server's instances, which hold it already.
            if (!object || local_) return;
            object->OnDeserialize(reader, false);
            if (!reader.AtEndWithoutFailure()) Offence("malformed state update");
            return;
        }
        case MessageKind::RemoteCall: {
            NetworkObject* object = Find(header.netId);
            if (!object) return;  // gone here already
            if (!object->Dispatch(object->remoteCalls_, header.messageId, reader))
                Offence("malformed or unknown remote call");
            return;
        }
        case MessageKind::Despawn: {
            NetworkObject* object = Find(header.netId);
            if (!object) return;
            objects_.erase(header.netId);
            // Unlinked in full before the call, after which the object may no longer exist.
            object->client_ = nullptr;
            object->authority_ = false;
            object->OnNetworkDestroy();
            return;
        }
        case MessageKind::Notice: {
            auto text = layer_messages::notice.Read(reader);
            if (!text) return Offence("malformed notice");
            if (onNotice) onNotice(header.messageId, std::get<0>(*text));
            return;
        }
        case MessageKind::SceneChange:
            // Without a hook the message counts as an offence too, just as when the hook returns
            // false.
            if (!onLayerMessage || !onLayerMessage(header, reader))
                Offence("malformed lobby message");
            return;
        default:
            return Offence("message of a kind only clients send");
    }
}

void NetworkClient::HandleSpawn(const MessageHeader& header, NetReader& reader) {
    bool isScene = false;
    bool owned = false;
    std::string name;
    // Results of the single reads are not looked at: one failed() check after the last read covers
    // them all. What follows the owned flag is the initial state.
    reader.ReadBool(isScene);
    reader.ReadString(name);
    reader.ReadBool(owned);
    std::span<const std::uint8_t> state = reader.ReadRest();
    if (reader.failed() || header.netId == kNoNetId) return Offence("malformed spawn");
    if (objects_.contains(header.netId)) return Offence("spawn of an object shown already");
    if (local_) {
        // The host's client shares the server's instance, state and all.
        NetworkObject* object = server_ ? server_->Find(header.netId) : nullptr;
        // The server may have removed the object between sending the spawn and this client hearing
        // it.
        if (!object) return;
        object->client_ = this;
        object->authority_ = owned;
        // Entered before OnStartClient, so that Find and Forget already work from inside it.
        objects_[header.netId] = object;
        object->OnStartClient();
        // OnStartClient may have destroyed it.
        if (owned && Find(header.netId) == object) object->OnStartAuthority();
        return;
    }
    if (isScene) {
        auto it = sceneObjects_.find(name);
        if (it == sceneObjects_.end()) {
            // With 64 keys waiting, a 65th is refused, but a key already waiting may still have
            // its entry replaced by a newer spawn.
            if (pendingScene_.size() >= kMaxPendingSceneObjects && !pendingScene_.contains(name))
                return Offence("too many unknown scene objects");
            // The state is copied because the span only views the message being handled.
            pendingScene_[name] = {header.netId, {state.begin(), state.end()}};
            return;
        }
        NetworkObject* object = it->second;
        // Off the waiting list before Attach, which may run game code; it goes back below only if
        // Attach refuses it.
        sceneObjects_.erase(it);
        object->sceneRegistry_ = nullptr;
        if (!Attach(*object, header.netId, name, owned, true, state)) {
            object->sceneRegistry_ = this;
            sceneObjects_[name] = object;
        }
        return;
    }
    auto factory = factories_.find(name);
    if (factory == factories_.end()) return Offence("spawn of a type with no factory: " + name);
    NetworkObject* object = factory->second();
    if (!object) return;
    // The game owns what its factory made, so a refused object is told OnNetworkDestroy as the
    // sign to destroy it.
    if (!Attach(*object, header.netId, name, owned, false, state)) object->OnNetworkDestroy();
}

// Reads the initial state before linking the object, so OnStartClient finds the state in place and
// an object whose state is malformed never enters objects_. True means it was attached, even if
// OnStartClient has destroyed it since.
bool NetworkClient::Attach(NetworkObject& object, NetId id, const std::string& name, bool owned,
                           bool isScene, std::span<const std::uint8_t> state) {
    // HandleSpawn has checked this for a spawn handled at once, but a spawn kept for a scene
    // object may find its id taken by the time the object registers.
    if (objects_.contains(id)) return false;
    object.netId_ = id;
    if (isScene) {
        object.sceneKey_ = name;
    }
    object.typeName_ = name;
    NetReader reader(state);
    object.OnDeserialize(reader, true);
    if (!reader.AtEndWithoutFailure()) {
        Offence("malformed initial state");
        return false;
    }
    object.client_ = this;
    object.authority_ = owned;
    objects_[id] = &object;
    object.OnStartClient();
    if (owned && Find(id) == &object) object.OnStartAuthority();
    return true;
}

}  // namespace netlayer
