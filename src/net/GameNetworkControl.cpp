/*
 * Sets up the network layer's manager and lobby, and turns menu requests into starting, joining
 * and ending a battle. MakeLayer builds both and wires the lobby's callbacks; those callbacks
 * share playerNumberCount, playerIndex and serving with CreateBattle and ServeBattle, which must
 * set them before the server starts. Hosting and joining both go through MakeTransport, which
 * picks ENet, the WebSocket link or the two joined. Update then services the manager and the lobby
 * each frame, and the frame-end hook sends what was raised. GameDisconnected and OnDestroy stop
 * the manager.
 */
#include "net/GameNetworkControl.h"

#include <charconv>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/BattleMessages.h"
#include "net/GameRoomData.h"
#include "net/NetPlayerData.h"
#include "net/NetPlayerManager.h"
#include "net/NetworkAddressControl.h"
#include "net/NetworkMenuHooks.h"
#include "net/layer/JoinedTransport.h"
#include "net/layer/MessageId.h"
#include "net/layer/WebSocketTransport.h"
#ifdef __EMSCRIPTEN__
#include "net/layer/BrowserSocketTransport.h"
#else
#include "engine/Assets.h"
#include "net/layer/EnetTransport.h"
#endif

// Returns the engine's registered control, or makes one on a node that outlives scene changes.
// OnDestroy takes the registration away again, so a later call makes a fresh control.
GameNetworkControl& GameNetworkControl::share(engine::Engine& engine) {
    if (auto* existing = engine.GetShared<GameNetworkControl>()) return *existing;
    engine::Node& node = engine.CreateNode(objectName);
    engine.DontDestroyOnLoad(node);
    auto& control = node.AddComponent<GameNetworkControl>();
    engine.SetShared(&control);
    // The layer is made at once: share() may be followed by a call before the first frame.
    if (!control.manager_) control.MakeLayer();
    return control;
}

GameNetworkControl& GameNetworkControl::share() {
    return share(engine::Engine::Current());
}

GameNetworkControl::GameNetworkControl() = default;

GameNetworkControl::~GameNetworkControl() {
    // The lobby unhooks itself from the manager, so it goes first.
    lobby_.reset();
    manager_.reset();
}

// Link settings, ports and the join timeout are read from settings_ at each use, so a change
// reaches the next start or check. The play scene is different: MakeLayer copied it into the
// lobby, so it has to be copied again here.
void GameNetworkControl::SetSettings(Settings settings) {
    settings_ = std::move(settings);
    if (lobby_) {
        lobby_->playScene = settings_.playScene;
    }
}

// Whichever of Awake and share() comes first makes the layer. Making it twice would add a second
// pair of frame hooks and replace the manager that the first lobby is hooked to.
void GameNetworkControl::Awake() {
    if (!manager_) MakeLayer();
}

void GameNetworkControl::MakeLayer() {
    engine::Engine& engine = this->engine();
    netlayer::NetworkManager::Settings settings;
    // The layer's clock counts frames, not seconds; the room's join timeout uses engine().time()
    // instead.
    settings.clock = [&engine] { return engine.frame(); };
    settings.log = settings_.log ? settings_.log : &engine.diagnostics();
    manager_ = std::make_unique<netlayer::NetworkManager>(settings);
    // The host's own moves meet its board before the frame is drawn; what the frame raised
    // (moves, the fall, the server's answers) leaves at its end.
    networkStepHook_ = engine.AddNetworkStepHook([this] { manager_->HearOwnServer(); });
    frameEndHook_ = engine.AddFrameEndHook([this] { manager_->Flush(); });
    lobby_ = std::make_unique<netlayer::NetworkLobby>(*manager_);
    lobby_->lobbyPlayerType = lobbyRecordType;
    lobby_->gamePlayerType = gamePlayerType;
    lobby_->playScene = settings_.playScene;
    addressControl = &NetworkAddressControl::share(engine);

    // The factories are registered under the same two names the lobby was given above as its
    // player types, so the names must stay equal in both places.
    manager_->RegisterFactory(lobbyRecordType, [&engine] {
        return static_cast<netlayer::NetworkObject*>(&GameRoomData::Create(engine));
    });
    manager_->RegisterFactory(gamePlayerType, [&engine] {
        return static_cast<netlayer::NetworkObject*>(&NetPlayerData::Create(engine));
    });

    lobby_->onServerCreateLobbyPlayer =
        [this, &engine](netlayer::ConnectionId connection) -> netlayer::LobbyPlayer* {
        // A server alone has a client of its own (see ServeBattle), which takes no seat.
        netlayer::NetworkServer* server = manager_->server();
        // Only the server's own connection is refused a record, and only under ServeBattle; a host
        // from CreateBattle has a seat like its joiners.
        if (serving && server && server->IsLocal(connection)) return nullptr;
        GameRoomData& record = GameRoomData::Create(engine);
        record.SetNumberOfPlayer(playerNumberCount);
        // CloseIdleJoiners counts the joiner's allowed time from this moment.
        record.joinedAt = engine.time();
        return &record;
    };
    // A battle for one loads at once. With two or more the announcement is withdrawn first, so no
    // further device finds a battle that is about to begin, and the scene follows 0.2 seconds
    // later.
    lobby_->onServerAllPlayersReady = [this] {
        if (playerNumberCount < 2) {
            LoadGame();
            return;
        }
        if (addressControl) addressControl->StopNetwork();
        Invoke([this] { LoadGame(); }, 0.2f);
    };
    lobby_->onServerCreateGamePlayer = [&engine](netlayer::LobbyPlayer&) {
        return static_cast<netlayer::NetworkObject*>(&NetPlayerData::Create(engine));
    };
    lobby_->onServerSceneLoadedForPlayer = [this](netlayer::LobbyPlayer& record,
                                                  netlayer::NetworkObject& object) {
        auto* room = dynamic_cast<GameRoomData*>(&record);
        auto* player = dynamic_cast<NetPlayerData*>(&object);
        // A pair of other types is refused before playerIndex moves on, so no number is used up by
        // it.
        if (!room || !player) return false;
        player->SetPlayerName(room->playerName());
        player->SetNumberOfPlayer(room->numberOfPlayer());
        // Numbers follow the order in which players finish loading: the first gets 0, the next 1.
        // NetPlayerData uses number 0 to choose the first board where no player is local, so each
        // new battle must start the count at 0 again.
        player->SetPlayerIndex(playerIndex);
        ++playerIndex;
        return true;
    };
    lobby_->loadScene = [&engine](const std::string& scene) { engine.LoadScene(scene); };
    lobby_->currentScene = [&engine] { return engine.sceneName(); };
    lobby_->onClientLostConnection = [this] {
        if (menus) menus->ClientLostConnectionInGameroom();
        isDisconnected = true;
    };
    lobby_->onClientRoomFull = [this] {
        // Said on the diagnostics too: a run without a window has no screen to show it.
        manager_->log() << "tessilo: the battle's room is full\n";
        if (menus) menus->GameroomFullClientCannotJoin();
    };
    lobby_->onClientNotice = [&engine](std::uint32_t id, const std::string&) {
        // Notices are told apart by the id derived from their name; the others are ignored here.
        if (id != netlayer::MessageIdOf(battle_messages::closedOutOfSyncNotice)) return;
        if (NetPlayerManager* match = NetPlayerManager::share(engine)) match->ClosedOutOfSync();
    };
}

std::optional<GameNetworkControl::WebAddress> GameNetworkControl::ParseWebAddress(
    const std::string& address) {
    constexpr std::string_view scheme = "ws://";
    if (!address.starts_with(scheme)) return std::nullopt;
    std::string_view rest = std::string_view(address).substr(scheme.size());
    // The link's own path is cut off before the slash check below, which then refuses any other
    // path.
    if (rest.ends_with(netlayer::WebSocketTransport::kPath))
        rest.remove_suffix(std::string_view(netlayer::WebSocketTransport::kPath).size());
    if (rest.empty() || rest.find('/') != std::string_view::npos) return std::nullopt;
    const std::size_t colon = rest.rfind(':'), bracket = rest.rfind(']');
    // Without a port (an IPv6 address's colons are inside its brackets): the web's own.
    if (colon == std::string_view::npos || (bracket != std::string_view::npos && colon < bracket))
        return WebAddress{std::string(rest), 80};
    if (colon == 0) return std::nullopt;
    const std::string_view digits = rest.substr(colon + 1);
    // Read into a type wider than the 16-bit port, so that 70000 is seen as too large; cast
    // straight to 16 bits it would become 4464.
    unsigned port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The end check refuses trailing characters, as in "80x", and from_chars itself reports an
    // error for an empty port.
    if (error != std::errc{} || end != digits.data() + digits.size() || port == 0 || port > 65535)
        return std::nullopt;
    return WebAddress{std::string(rest.substr(0, colon)), std::uint16_t(port)};
}

std::string GameNetworkControl::WebAddress::url() const {
    return "ws://" + host + ":" + std::to_string(port) + netlayer::WebSocketTransport::kPath;
}

std::unique_ptr<netlayer::Transport> GameNetworkControl::MakeLink(bool web, bool server,
                                                                  const std::string& address,
                                                                  std::uint16_t port) {
    std::unique_ptr<netlayer::Transport> link;
    // A factory from the settings replaces the built-in link entirely, even when it returns null;
    // there is no falling back to the default.
    if (const TransportFactory& made = web ? settings_.webTransport : settings_.transport) {
        link = made(server, address, port);
    } else {
        link = MakeDefaultLink(web, server, address, port);
    }
    // A link that could not be made stays null and is not wrapped, so callers can still test for
    // failure.
    if (link && settings_.wrapLink) return settings_.wrapLink(std::move(link));
    return link;
}

std::unique_ptr<netlayer::Transport> GameNetworkControl::MakeDefaultLink(bool web, bool server,
                                                                         const std::string& address,
                                                                         std::uint16_t port) {
#ifdef __EMSCRIPTEN__
    // A page has the browser's WebSocket alone, and never hosts.
    if (!web || server) return nullptr;
    return netlayer::BrowserSocketTransport::Connect(WebAddress{address, port}.url(),
                                                     &manager_->log());
#else
    if (web) {
        netlayer::WebSocketTransport::Settings link;
        link.log = &manager_->log();
        if (!server) return netlayer::WebSocketTransport::Connect(address, port, link);
        link.site = settings_.webSite.empty() ? engine::FindWebSiteFolder() : settings_.webSite;
        std::error_code error;
        // The error_code form answers false for a missing or unreadable folder instead of
        // throwing, so the link is still opened.
        if (!std::filesystem::is_regular_file(link.site / "index.html", error)) {
            manager_->log() << "tessilo: no web page in " << link.site.string()
                            << " (scripts/build web builds it): the link is served without it\n";
        }
        return netlayer::WebSocketTransport::Listen(address, port, link);
    }
    netlayer::EnetTransport::Settings enet;
    enet.log = &manager_->log();
    if (server) return netlayer::EnetTransport::Listen(address, port, enet);
    return netlayer::EnetTransport::Connect(address, port, enet);
#endif
}

std::unique_ptr<netlayer::Transport> GameNetworkControl::MakeTransport(bool server,
                                                                       const std::string& address) {
    // For a client the form of the address chooses the link. A web address brings its own port;
    // the rest use networkPort.
    if (!server) {
        if (const std::optional<WebAddress> web = ParseWebAddress(address))
            return MakeLink(true, false, web->host, web->port);
        return MakeLink(false, false, address, settings_.networkPort);
    }
    // The ENet link is required and the web link is an extra: without the first, hosting fails,
    // while without the second the battle is served over ENet alone.
    std::unique_ptr<netlayer::Transport> enet =
        MakeLink(false, true, address, settings_.networkPort);
    if (!enet || settings_.webPort == 0) return enet;
    // Beside it, the page and its WebSocket link for the devices without UDP.
    std::unique_ptr<netlayer::Transport> web = MakeLink(true, true, address, settings_.webPort);
    if (!web) {
        manager_->log() << "tessilo: cannot serve the page on port " << settings_.webPort
                        << "; joiners come over the local network's link alone\n";
        return enet;
    }
    // Set only once the web link is made. Update puts it back to 0 when the network is no longer
    // active.
    servingWebPort = settings_.webPort;
    std::vector<std::unique_ptr<netlayer::Transport>> links;
    links.push_back(std::move(enet));
    links.push_back(std::move(web));
    return std::make_unique<netlayer::JoinedTransport>(std::move(links));
}

void GameNetworkControl::Update() {
    if (!manager_) return;
    if (!manager_->isNetworkActive()) servingWebPort = 0;
    // What has arrived is heard and answered before anything else of the frame moves.
    manager_->Service();
    lobby_->Service();
    // Comes after both Service calls, so a name or ready report that arrived this frame counts
    // before its sender is judged.
    CloseIdleJoiners();
}

void GameNetworkControl::CloseIdleJoiners() {
    netlayer::NetworkServer* server = manager_->server();
    // The limit applies only in the room: once the play scene is ordered, no one is closed for
    // being idle.
    if (!server || settings_.roomJoinTimeout <= 0 || lobby_->playSceneOrdered()) return;
    // Owners are collected first and closed after the loop, so that a disconnect cannot change the
    // lobby's records while they are being walked.
    std::vector<netlayer::ConnectionId> idle;
    for (netlayer::LobbyPlayer* record : lobby_->records()) {
        auto* room = dynamic_cast<GameRoomData*>(record);
        const netlayer::ConnectionId owner = record->ownerConnection();
        // The host's own record is this program's; it waits in its room as long as it likes.
        if (!room || server->IsLocal(owner)) continue;
        // Both are needed: a joiner that sent its name but never reported ready is still timed
        // out.
        if (room->nameReceived() && room->readyToBegin()) continue;
        // With the default of 10 seconds, a joiner that came at 30.0 is closed in the first frame
        // at 40.0 or later.
        if (engine().time() - room->joinedAt >= settings_.roomJoinTimeout) idle.push_back(owner);
    }
    for (netlayer::ConnectionId owner : idle) {
        manager_->log() << "tessilo: connection " << owner
                        << " did not name itself and report ready in time; closed\n";
        server->Disconnect(owner);
    }
}

void GameNetworkControl::OnDestroy() {
    // Both hooks capture this object and call its manager, so they must be gone before it is.
    engine().RemoveFrameHook(networkStepHook_);
    engine().RemoveFrameHook(frameEndHook_);
    if (manager_) manager_->Stop();
    // The registration is cleared only if it is this control's own, so another registered control
    // keeps its place.
    if (engine().GetShared<GameNetworkControl>() == this)
        engine().SetShared<GameNetworkControl>(nullptr);
}

// --- discovery ---

bool GameNetworkControl::isNetworkPortAvailable() {
    return addressControl && addressControl->isPortAvailable();
}

void GameNetworkControl::FindBattle() {
    // An engaged map, even an empty one, marks a search as running, and emplace() also drops the
    // results of an earlier search.
    foundBattleAddress.emplace();
    if (!addressControl) return;
    addressControl->foundBattleDetail = [this](const std::string& address,
                                               const std::string& name) {
        FoundBattleDetail(address, name);
    };
    addressControl->ListenBroadcastedAddress();
}

void GameNetworkControl::StopFindingBattle() {
    // From here FoundBattleDetail ignores reports, including one that arrives late.
    foundBattleAddress.reset();
    if (!addressControl) return;
    addressControl->foundBattleDetail = nullptr;
    addressControl->StopNetwork();
}

// Keeps the first name heard for each address and at most maxFoundBattles addresses, so repeated
// announcements call addBattleDetail once and a sixth address is dropped.
void GameNetworkControl::FoundBattleDetail(const std::string& battleAddress,
                                           const std::string& battleName) {
    if (!foundBattleAddress) return;
    if (foundBattleAddress->size() >= maxFoundBattles) return;
    if (foundBattleAddress->contains(battleAddress)) return;
    foundBattleAddress->emplace(battleAddress, battleName);
    if (addBattleDetail) addBattleDetail(battleAddress, battleName);
}

bool GameNetworkControl::CanJoinNewBattle() const {
    return !isNetworkActive();
}

void GameNetworkControl::JoinBattle(const std::string& ipAddress) {
    if (isNetworkActive()) return;
    serverAddress = ipAddress;
    isHost = false;
    serving = false;
    auto transport = MakeTransport(false, serverAddress);
    // The menus are told of this as of a lost connection, but isDisconnected stays as it was.
    if (!transport) {
        manager_->log() << "tessilo: cannot connect to " << serverAddress << "\n";
        if (menus) menus->ClientLostConnectionInGameroom();
        return;
    }
    manager_->StartClient(std::move(transport));
}

// --- lobby ---

void GameNetworkControl::CreateBattle(int numberOfPlayer) {
    if (isNetworkActive()) return;
    playerIndex = 0;
    playerNumberCount = numberOfPlayer;
    isHost = true;
    serving = false;
    // Raised to at least 1 before the cast, since a negative number would become a huge unsigned
    // slot count.
    lobby_->SetSlots(static_cast<std::size_t>(numberOfPlayer < 1 ? 1 : numberOfPlayer));
    StartServing();
}

void GameNetworkControl::ServeBattle() {
    if (isNetworkActive()) return;
    playerIndex = 0;
    playerNumberCount = 2;
    isHost = true;
    // Must be set before StartServing, because the lobby's record callback reads it when the
    // server's own client connects.
    serving = true;
    // Comes before the connection limit, which is worked out from slots(): 2 seats and the
    // server's own client make 3.
    lobby_->SetSlots(2);
    // The server's own client keeps its copies of both boards moving with its calls, as the
    // host's client does; it holds no seat, so the room takes one connection more than seats.
    manager_->SetMaxConnections(lobby_->slots() + 1);
    StartServing();
}

void GameNetworkControl::StartServing() {
    if (addressControl) addressControl->BroadcastAddress();
    auto transport = MakeTransport(true, settings_.bindAddress);
    if (!transport) {
        manager_->log() << "tessilo: cannot listen on port " << settings_.networkPort << "\n";
        // The announcement went out before the port was tried, so a failed listen has to withdraw
        // it.
        if (addressControl) addressControl->StopNetwork();
        return;
    }
    manager_->StartHost(std::move(transport));
}

// The announcement ends at once and the network 0.05 seconds later. If the network has already
// stopped by then, GameDisconnected does nothing.
void GameNetworkControl::StopCreateBattle() {
    if (addressControl) addressControl->StopNetwork();
    Invoke([this] { GameDisconnected(); }, 0.05f);
}

void GameNetworkControl::GameDisconnected() {
    if (!isNetworkActive()) return;
    // The match hears of the leaving before Stop, while the network layer is still running.
    if (NetPlayerManager* match = NetPlayerManager::share(engine())) match->ThisDeviceLeaves();
    manager_->Stop();
}

// Reached directly for a battle of one and through a delayed call for larger ones.
void GameNetworkControl::LoadGame() {
    // Ordered once: a second order would start the match again.
    if (lobby_->playSceneOrdered()) return;
    lobby_->ServerChangeScene(settings_.playScene);
}

void GameNetworkControl::ApplicationSentToBackground() {
    // A battle for a single player is left running in the background.
    if (!isNetworkActive() || playerNumberCount == 1) return;
    isDisconnected = true;
    // Called directly, not through Invoke as in StopCreateBattle, so the game has ended before
    // this returns and needs no later frame.
    GameDisconnected();
}
