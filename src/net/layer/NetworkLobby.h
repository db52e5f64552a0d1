#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/layer/LobbyPlayer.h"
#include "net/layer/NetworkManager.h"

namespace netlayer {

// The lobby on top of a network manager: a fixed number of slots, one lobby record per player,
// ready-to-begin messages, the server's notice that every slot is ready, a scene change that the
// server orders and each client reports loaded, a game player made per lobby record in the play
// scene, and the client's notices of a lost connection and of a full room. The game fills the
// hooks; the lobby keeps the manager's notices to itself.
class NetworkLobby final {
public:
    explicit NetworkLobby(NetworkManager& manager);
    NetworkLobby(const NetworkLobby&) = delete;
    NetworkLobby& operator=(const NetworkLobby&) = delete;
    ~NetworkLobby();

    // The room size: this many slots, and no more connections than that. Set before starting.
    void SetSlots(std::size_t count);
    std::size_t slots() const { return slots_; }
    std::string lobbyPlayerType = "LobbyPlayer";
    std::string gamePlayerType = "GamePlayer";
    // The scene in which game players are made.
    std::string playScene;

    // --- server ---
    // Makes the lobby record of a new connection (the game's template); nullptr: none.
    std::function<LobbyPlayer*(ConnectionId)> onServerCreateLobbyPlayer;
    // Every slot holds a record and every record is ready. Called once until that changes.
    std::function<void()> onServerAllPlayersReady;
    // Makes the game player of a record, when its owner has loaded the play scene.
    std::function<NetworkObject*(LobbyPlayer&)> onServerCreateGamePlayer;
    // The record's player has loaded the play scene; false keeps the game player unshown.
    std::function<bool(LobbyPlayer&, NetworkObject&)> onServerSceneLoadedForPlayer;
    // Orders every client (and this device) into `scene`.
    void ServerChangeScene(const std::string& scene);
    std::vector<LobbyPlayer*> records() const;
    bool allPlayersReady() const;
    // The server has ordered the play scene: the room is over, and ready messages are refused.
    bool playSceneOrdered() const { return !playScene.empty() && serverScene_ == playScene; }

    // --- scenes, on every device ---
    std::function<void(const std::string&)> loadScene;
    std::function<std::string()> currentScene;

    // --- client ---
    std::function<void()> onClientLostConnection;
    std::function<void()> onClientRoomFull;
    // Any other notice the server sent before it closed this client: the game's reasons.
    std::function<void(std::uint32_t id, const std::string& text)> onClientNotice;
    std::function<void(const std::string&)> onClientSceneChange;

    // Once a frame, after the manager's: reports an ordered scene once it is loaded.
    void Service();

private:
    void OnServerConnect(ConnectionId connection);
    void OnServerDisconnect(ConnectionId connection);
    bool OnServerMessage(ConnectionId from, const MessageHeader& header, NetReader& reader);
    bool OnClientMessage(const MessageHeader& header, NetReader& reader);
    void CheckReady();
    LobbyPlayer* RecordIn(std::size_t slot) const;

    NetworkManager& manager_;
    std::size_t slots_ = 2;
    std::vector<NetId> slotRecords_;
    bool allReadyNotified_ = false;
    std::string serverScene_;
    std::set<ConnectionId> loaded_;
    std::string orderedScene_;  // client: waiting for it to load
    bool roomFull_ = false;
};

}  // namespace netlayer
