#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "net/layer/NetworkLobby.h"
#include "net/layer/NetworkManager.h"
#include "net/layer/Transport.h"

namespace engine {
class Engine;
}

class GameRoomData;
class NetworkAddressControl;
class NetworkMenuHooks;

// The lobby manager, for the whole run: creates a battle (host) or joins one (client), finds the
// battles announced nearby, configures the layer's lobby and reacts to its notices, and services
// the layer once a frame.
class GameNetworkControl final : public engine::Component {
public:
    static constexpr const char* objectName = "GameNetworkControl";
    static constexpr const char* lobbyRecordType = "GameRoomData";
    static constexpr const char* gamePlayerType = "NetPlayerData";
    static constexpr std::size_t maxFoundBattles = 5;

    // Makes the transport of a server listening on `port`, or of a client connecting to
    // `address`:`port`. ENet by default; a test gives the in-memory network.
    using TransportFactory = std::function<std::unique_ptr<netlayer::Transport>(
        bool server, const std::string& address, std::uint16_t port)>;
    // A joiner's address of the WebSocket link: "ws://HOST:PORT" (a page's own host, or a
    // desktop joining over it), with the link's path or without.
    struct WebAddress {
        std::string host;
        std::uint16_t port = 0;
        std::string url() const;
    };
    static std::optional<WebAddress> ParseWebAddress(const std::string& address);

    struct Settings {
        std::uint16_t networkPort = 21320;
        // Where a server listens: every interface in play, loopback in tests.
        std::string bindAddress = "0.0.0.0";
        std::string lobbyScene = "NetworkLobby";
        std::string playScene = "NetworkBattle";
        TransportFactory transport;  // empty: ENet
        std::ostream* log = nullptr;
        // Seconds a joiner has, from joining the room, to name itself and report ready before
        // its connection is closed and its slot freed (0: for ever).
        double roomJoinTimeout = 10.0;
        // A host also serves the page and the WebSocket link to it on this TCP port (0: not).
        std::uint16_t webPort = 8642;
        // The page's files; empty: the installed ones, else those of the source tree's build.
        std::filesystem::path webSite;
        // The WebSocket link's transport, as `transport` (empty: WebSocket).
        TransportFactory webTransport;
        // Each link as it is made (the program's meter of what it sends); empty: as it is.
        std::function<std::unique_ptr<netlayer::Transport>(std::unique_ptr<netlayer::Transport>)>
            wrapLink;
    };

    static GameNetworkControl& share(engine::Engine& engine);
    static GameNetworkControl& share();

    GameNetworkControl();
    ~GameNetworkControl() override;

    void SetSettings(Settings settings);
    const Settings& settings() const { return settings_; }

    // --- state ---
    bool isHost = false;
    // This device serves the battle without a player of its own (ServeBattle): both slots are
    // joiners', and its copies of their boards are the server's.
    bool serving = false;
    bool isDisconnected = false;
    // While this device hosts and serves the page: the port it is served on (0: not served).
    std::uint16_t servingWebPort = 0;
    int playerNumberCount = 2;
    int playerIndex = 0;
    std::optional<std::map<std::string, std::string>> foundBattleAddress;
    std::function<void(const std::string& battleAddress, const std::string& battleName)>
        addBattleDetail;
    NetworkAddressControl* addressControl = nullptr;
    NetworkMenuHooks* menus = nullptr;  // the network menus, while they exist
    std::string serverAddress;

    // --- discovery ---
    bool isNetworkPortAvailable();
    void FindBattle();
    void StopFindingBattle();
    void FoundBattleDetail(const std::string& battleAddress, const std::string& battleName);
    bool CanJoinNewBattle() const;
    void JoinBattle(const std::string& ipAddress);

    // --- lobby ---
    void CreateBattle(int numberOfPlayer);
    // A battle for two joiners, served and announced as a host's is, with no player here.
    void ServeBattle();
    void StopCreateBattle();
    void GameDisconnected();
    void LoadGame();
    // The application goes to the background: a running network game ends on this device.
    void ApplicationSentToBackground();

    bool isNetworkActive() const { return manager_ && manager_->isNetworkActive(); }
    netlayer::NetworkManager& manager() { return *manager_; }
    netlayer::NetworkLobby& lobby() { return *lobby_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void MakeLayer();
    // Listens on both links, announces the battle and starts the server with its own client.
    void StartServing();
    // Server, in the room: closes the joiners that hold a slot without naming themselves and
    // reporting ready in time.
    void CloseIdleJoiners();
    std::unique_ptr<netlayer::Transport> MakeTransport(bool server, const std::string& address);
    // One link's transport: `web` the WebSocket one, else ENet.
    std::unique_ptr<netlayer::Transport> MakeLink(bool web, bool server, const std::string& address,
                                                  std::uint16_t port);
    std::unique_ptr<netlayer::Transport> MakeDefaultLink(bool web, bool server,
                                                         const std::string& address,
                                                         std::uint16_t port);

    Settings settings_;
    std::unique_ptr<netlayer::NetworkManager> manager_;
    std::unique_ptr<netlayer::NetworkLobby> lobby_;
    std::uint64_t networkStepHook_ = 0;
    std::uint64_t frameEndHook_ = 0;
};
