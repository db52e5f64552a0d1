/*
 * Runs a room with a fixed number of slots, with the server's and the client's part in one class.
 * On the server a new connection takes a free slot and gets a record, its ready messages lead to
 * CheckReady, and the game may then order a scene. Each client loads that scene and reports it
 * through Service, after which the server marks the connection ready and, in the play scene,
 * spawns its game player. Slots hold network ids instead of pointers, so a destroyed record simply
 * stops being found. The lobby occupies the manager's hooks from construction to destruction, so
 * the manager must outlive it.
 */
#include "net/layer/NetworkLobby.h"

#include <optional>
#include <ostream>

#include "net/layer/LayerMessages.h"
#include "net/layer/MessageId.h"

namespace netlayer {

NetworkLobby::NetworkLobby(NetworkManager& manager) : manager_(manager) {
    // Gives the default room size to the manager as well, so that both agree even if the game
    // never calls SetSlots.
    SetSlots(slots_);
    manager_.onServerStart = [this] {
        // A new room: the scene and the slots of an earlier battle of this run are gone.
        slotRecords_.assign(slots_, kNoNetId);
        allReadyNotified_ = false;
        serverScene_.clear();
        loaded_.clear();
    };
    manager_.onServerConnect = [this](ConnectionId c) { OnServerConnect(c); };
    manager_.onServerDisconnect = [this](ConnectionId c) { OnServerDisconnect(c); };
    manager_.onServerLayerMessage = [this](ConnectionId c, const MessageHeader& h, NetReader& r) {
        return OnServerMessage(c, h, r);
    };
    // A refusal or an unreported scene left from an earlier connection would otherwise silence a
    // real loss or be reported to the new server.
    manager_.onClientStart = [this] {
        roomFull_ = false;
        orderedScene_.clear();
    };
    manager_.onClientDisconnect = [this] {
        // A refused client was told why; that is not a lost connection.
        if (!roomFull_ && onClientLostConnection) onClientLostConnection();
    };
    manager_.onClientNotice = [this](std::uint32_t id, const std::string& text) {
        if (id == MessageIdOf(kRoomFullNotice)) {
            // Remembered before the hook runs and before the disconnect that follows the notice,
            // which is how onClientDisconnect knows to stay silent.
            roomFull_ = true;
            if (onClientRoomFull) onClientRoomFull();
        } else if (onClientNotice) {
            onClientNotice(id, text);
        }
    };
    manager_.onClientLayerMessage = [this](const MessageHeader& h, NetReader& r) {
        return OnClientMessage(h, r);
    };
}

// The hooks capture this lobby, and a manager that lives on would call into a destroyed object.
NetworkLobby::~NetworkLobby() {
    manager_.onServerStart = nullptr;
    manager_.onServerConnect = nullptr;
    manager_.onServerDisconnect = nullptr;
    manager_.onServerLayerMessage = nullptr;
    manager_.onClientStart = nullptr;
    manager_.onClientDisconnect = nullptr;
    manager_.onClientNotice = nullptr;
    manager_.onClientLayerMessage = nullptr;
}

// Clamps the count to 1 up to kMaxSlots, so 0 becomes 1. Every slot is emptied as well, which
// would lose track of the records in a running room.
void NetworkLobby::SetSlots(std::size_t count) {
    if (count < 1) count = 1;
    if (count > LobbyPlayer::kMaxSlots) count = LobbyPlayer::kMaxSlots;
    slots_ = count;
    slotRecords_.assign(count, kNoNetId);
    manager_.SetMaxConnections(count);
}

// Gives nullptr without a server, for a slot out of range, and for an id that no longer leads to a
// LobbyPlayer. The rest of the lobby treats a slot as free exactly when this is nullptr.
LobbyPlayer* NetworkLobby::RecordIn(std::size_t slot) const {
    NetworkServer* server = manager_.server();
    if (!server || slot >= slotRecords_.size()) return nullptr;
    return dynamic_cast<LobbyPlayer*>(server->Find(slotRecords_[slot]));
}

// Empty slots are skipped, so a place in the list is not a slot number: with slots 0 and 2 filled,
// the record of slot 2 is at index 1.
std::vector<LobbyPlayer*> NetworkLobby::records() const {
    std::vector<LobbyPlayer*> list;
    for (std::size_t i = 0; i < slotRecords_.size(); ++i) {
        if (LobbyPlayer* record = RecordIn(i)) list.push_back(record);
    }
    return list;
}

bool NetworkLobby::allPlayersReady() const {
    for (std::size_t i = 0; i < slotRecords_.size(); ++i) {
        LobbyPlayer* record = RecordIn(i);
        // An empty slot counts as not ready, so one ready player in a room of two does not begin
        // the game.
        if (!record || !record->readyToBegin()) return false;
    }
    return true;
}

void NetworkLobby::OnServerConnect(ConnectionId connection) {
    NetworkServer* server = manager_.server();
    std::size_t slot = 0;
    // Finds the lowest free slot: with 0 and 2 taken out of three it stops at 1, and with all
    // three taken it ends at 3, which is slots_ and means the room is full.
    while (slot < slots_ && RecordIn(slot))
        ++slot;
    if (slot == slots_) {
        // Sent ahead of the disconnect, or the client would take the refusal for a lost
        // connection.
        server->SendTo(connection, layer_messages::NoticeMessage(kRoomFullNotice).bytes());
        server->Disconnect(connection);
        return;
    }
    if (!serverScene_.empty()) {
        // A late joiner loads the scene the others are in before it is shown anything.
        if (auto message = layer_messages::LobbyMessage(layer_messages::sceneChange, serverScene_))
            server->SendTo(connection, message->bytes());
    }
    LobbyPlayer* record =
        onServerCreateLobbyPlayer ? onServerCreateLobbyPlayer(connection) : nullptr;
    if (!record) return;
    // The record has its slot before Spawn shows it to anyone.
    record->SetSlot(static_cast<int>(slot));
    slotRecords_[slot] = server->Spawn(*record, lobbyPlayerType, connection);
    allReadyNotified_ = false;
}

void NetworkLobby::OnServerDisconnect(ConnectionId connection) {
    loaded_.erase(connection);
    // The departed player's record went with its connection: its slot is free again.
    for (std::size_t i = 0; i < slotRecords_.size(); ++i) {
        if (!RecordIn(i)) slotRecords_[i] = kNoNetId;
    }
    // The room has changed, so the game is to be told again when all slots are next ready.
    allReadyNotified_ = false;
}

// False refuses the message as malformed, not the sender's to send, or of a kind the lobby does
// not know. True also covers messages that came too late to matter, such as a ready for a record
// already gone.
bool NetworkLobby::OnServerMessage(ConnectionId from, const MessageHeader& header,
                                   NetReader& reader) {
    NetworkServer* server = manager_.server();
    if (header.kind == MessageKind::LobbyReady) {
        auto values = layer_messages::lobbyReady.Read(reader);
        if (!values) return false;
        const auto [ready] = *values;
        auto* record = dynamic_cast<LobbyPlayer*>(server->Find(header.netId));
        if (!record) return true;  // left meanwhile
        // The id in the header is the sender's choice, so the owner is compared before the record
        // is touched.
        if (record->ownerConnection() != from) {
            server->log() << "netlayer: ready message for lobby record " << header.netId
                          << " from connection " << from << ", which does not own it; rejected\n";
            return false;
        }
        // Readiness belongs to the room: once the play scene is ordered, a change would only
        // order it again.
        if (playSceneOrdered()) {
            server->Offence(from, "ready change once the play scene is ordered");
            return true;
        }
        record->SetReadyToBegin(ready);
        // Taking readiness back lets the notice be given once more; repeating a ready that already
        // stands does not.
        if (!ready) allReadyNotified_ = false;
        CheckReady();
        return true;
    }
    if (header.kind == MessageKind::SceneLoaded) {
        auto values = layer_messages::sceneLoaded.Read(reader);
        if (!values) return false;
        const auto& [scene] = *values;
        // A report of a scene ordered before the last order is stale.
        if (scene != serverScene_ || loaded_.contains(from)) return true;
        // Noted once per scene order, so that a repeated report does not make a second game
        // player.
        loaded_.insert(from);
        // Lifts, for this connection alone, the not-ready mark that ServerChangeScene set, before
        // its game player is spawned.
        server->SetReady(from, true);
        if (scene != playScene) return true;
        for (LobbyPlayer* record : records()) {
            if (record->ownerConnection() != from || !onServerCreateGamePlayer) continue;
            NetworkObject* player = onServerCreateGamePlayer(*record);
            if (!player) continue;
            if (onServerSceneLoadedForPlayer && !onServerSceneLoadedForPlayer(*record, *player))
                continue;
            server->Spawn(*player, gamePlayerType, from);
        }
        return true;
    }
    return false;
}

void NetworkLobby::CheckReady() {
    if (allReadyNotified_ || !allPlayersReady()) return;
    // Set before the hook, which may order a scene or otherwise lead back here, so that the notice
    // is not given twice.
    allReadyNotified_ = true;
    if (onServerAllPlayersReady) onServerAllPlayersReady();
}

void NetworkLobby::ServerChangeScene(const std::string& scene) {
    NetworkServer* server = manager_.server();
    if (!server) {
        manager_.log() << "netlayer: scene change to " << scene
                       << " ordered where no server runs\n";
        return;
    }
    // Built before any state changes, so that an order that cannot be sent leaves the room as it
    // was.
    const auto message = layer_messages::LobbyMessage(layer_messages::sceneChange, scene);
    if (!message) {
        manager_.log() << "netlayer: scene change to a scene without a name; not ordered\n";
        return;
    }
    // From here on reports are compared with the new scene, and loaded_ starts empty so that
    // connections which reported the last scene can report this one.
    serverScene_ = scene;
    loaded_.clear();
    // Connections present now lose their ready mark and later ones begin without it; each gets it
    // through its own report of the loaded scene.
    server->SetAllNotReady();
    server->SetNewConnectionsReady(false);
    for (ConnectionId connection : server->connections())
        server->SendTo(connection, message->bytes());
    if (loadScene) loadScene(scene);
}

bool NetworkLobby::OnClientMessage(const MessageHeader& header, NetReader& reader) {
    if (header.kind != MessageKind::SceneChange) return false;
    auto values = layer_messages::sceneChange.Read(reader);
    if (!values) return false;
    const std::string& scene = std::get<0>(*values);
    // Waits here until Service reports it. A newer order overwrites one not yet reported, so only
    // the latest scene is reported.
    orderedScene_ = scene;
    NetworkClient* client = manager_.client();
    // The host's server has changed this device's scene already.
    if (client && !client->isLocal() && loadScene) loadScene(scene);
    if (onClientSceneChange) onClientSceneChange(scene);
    return true;
}

void NetworkLobby::Service() {
    NetworkClient* client = manager_.client();
    if (orderedScene_.empty() || !client || !client->isConnected()) return;
    // Without a currentScene hook the ordered scene is taken as loaded at once.
    if (currentScene && currentScene() != orderedScene_) return;
    const auto message = layer_messages::LobbyMessage(layer_messages::sceneLoaded, orderedScene_);
    // Cleared before sending, so that one order gives one report; on the host the server handles
    // that report inside SendToServer, before it returns.
    orderedScene_.clear();
    if (message) client->SendToServer(message->bytes());
}

}  // namespace netlayer
