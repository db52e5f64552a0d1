#pragma once

// Two devices of a network battle in one test: two headless engines joined by the layer's
// in-memory network, each with the lobby manager, the lobby scene and the play scene of the
// game (the match object, the device's own board and the mirror of the other's). Stepped in
// lockstep on the virtual clock, host first.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "board/BlockBaseClass.h"
#include "board/BlockSequence.h"
#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "board/BoardSideScore.h"
#include "board/GameStateManager.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "input/PlayerAction.h"
#include "net/GameNetworkControl.h"
#include "net/LoopbackDiscovery.h"
#include "net/NetPlayerData.h"
#include "net/NetPlayerManager.h"
#include "net/NetworkAddressControl.h"
#include "net/NetworkBoard.h"
#include "net/layer/EnetTransport.h"
#include "net/layer/MemoryNetwork.h"
#include "net/layer/WebSocketTransport.h"
#include "netlayer/LoopbackPort.h"
#include "scenes/NetworkBattleScene.h"
#include "settings/GameDetailConfig.h"

namespace net_test {

inline constexpr const char* kLobbyScene = "TestLobby";
inline constexpr const char* kPlayScene = "TestBattle";

struct DeviceOptions {
    std::uint64_t seed = 1;
    int gameSpeed = 2;
    bool attack = true;
    bool differentSequence = false;
    std::string modelName = "Device";
    bool hasPlayScene = true;    // false: the ordered scene never loads here
    bool hasMainBoard = true;    // false: this device's own player object never finds its board
    bool overEnet = false;       // ENet on loopback instead of the in-memory network
    bool overWebSocket = false;  // the WebSocket link on loopback instead
    bool overSockets() const { return overEnet || overWebSocket; }
    // The game's own play scene (network_battle::Build: its result screen, its recording, its
    // handling of copies that differ) instead of the plain one below; a computer of this level
    // plays this device's board.
    bool gameScene = false;
    int autoplayLevel = 5;
};

// What one copy of a board shows: the settled rows, the falling block, the hold slots and the
// counters. Two copies of one board must pass through the same snapshots.
struct BoardSnapshot {
    std::array<int, BoardController::boardSizeY> rows{};
    int blockType = -1, blockX = 0, blockY = 0, blockR = 0;
    std::array<int, BoardSideArea::holdSlotCount> hold{-1, -1};
    int score = 0;
    int lines = 0;
    bool gameOver = false;
    bool operator==(const BoardSnapshot&) const = default;

    static BoardSnapshot Of(const BoardController& board) {
        BoardSnapshot s;
        s.rows = board.boardElement;
        if (BlockBaseClass* block = board.activeBlock()) {
            s.blockType = block->type();
            s.blockX = block->currentX();
            s.blockY = block->currentY();
            s.blockR = block->currentR();
        }
        if (board.side) {
            for (std::size_t i = 0; i < s.hold.size(); ++i) {
                if (BlockBaseClass* held = board.side->holdBlockInfo[i].get())
                    s.hold[i] = held->type();
            }
        }
        if (board.sideScore) {
            s.score = board.sideScore->score;
            s.lines = board.sideScore->lineNumber();
        }
        s.gameOver = board.isGameOver;
        return s;
    }
};

inline std::ostream& operator<<(std::ostream& out, const BoardSnapshot& s) {
    out << "{block " << s.blockType << " at " << s.blockX << "," << s.blockY << " r" << s.blockR
        << " hold " << s.hold[0] << "," << s.hold[1] << " score " << s.score << " lines " << s.lines
        << (s.gameOver ? " over" : "") << " rows";
    for (int row : s.rows)
        out << " " << (row & 0x7FE);
    return out << "}";
}

class Device {
public:
    Device(netlayer::MemoryNetwork& network, std::uint16_t port, DeviceOptions options)
        : options_(options), engine_(MakeOptions(options)) {
        engine_.SetAudio(std::make_unique<engine::HeadlessAudio>());
        GameDetailConfig& config = GameDetailConfig::share(engine_);
        config.SetGameSpeed(options.gameSpeed);
        config.SetIsAttackOn(options.attack);
        config.SetUseDifferentBlockSequence(options.differentSequence);
        engine_.RegisterScene(kLobbyScene, [](engine::Engine& e) { e.CreateNode("Lobby"); });
        if (options.gameScene) {
            network_battle::AutoplayLevel(engine_) = options.autoplayLevel;
            engine_.RegisterScene(kPlayScene, network_battle::Build);
        } else if (options.hasPlayScene) {
            engine_.RegisterScene(kPlayScene, [this](engine::Engine& e) {
                BuildPlayScene(e, options_.hasMainBoard);
                e.Find(NetPlayerManager::sceneKey)->GetComponent<NetPlayerManager>()->message =
                    [this](const std::string& text, float) {
                        messages.emplace_back(text, engine_.frame());
                    };
            });
        }
        engine_.LoadSceneNow(kLobbyScene);

        NetworkAddressControl& discovery = NetworkAddressControl::share(engine_);
        NetworkAddressControl::Settings discoverySettings;
        discoverySettings.broadcastAddress = "127.0.0.1";
        discoverySettings.port = netlayer::testing::FreeLoopbackPort();
        discoverySettings.deviceModelName = [name = options.modelName] { return name; };
        discoverySettings.log = log_.get();
        discovery.SetSettings(discoverySettings);

        control = &GameNetworkControl::share(engine_);
        GameNetworkControl::Settings settings;
        settings.networkPort = port;
        settings.bindAddress = "127.0.0.1";
        settings.lobbyScene = kLobbyScene;
        settings.playScene = kPlayScene;
        settings.log = log_.get();
        settings.webPort = 0;  // the match's own link alone
        engine::Engine* engine = &engine_;
        if (options.overWebSocket) {
            settings.transport = [this, log = log_.get()](
                                     bool server, const std::string& address,
                                     std::uint16_t p) -> std::unique_ptr<netlayer::Transport> {
                netlayer::WebSocketTransport::Settings web;
                web.log = log;
                if (server) return netlayer::WebSocketTransport::Listen(address, p, web);
                return netlayer::WebSocketTransport::Connect(address, connectPort ? connectPort : p,
                                                             web);
            };
        } else if (!options.overEnet) {
            settings.transport = [&network, engine](bool server, const std::string&,
                                                    std::uint16_t p) {
                netlayer::FrameClock clock = [engine] { return engine->frame(); };
                return server ? network.Listen(p, clock) : network.Connect(p, clock);
            };
        } else {
            settings.transport = [this, log = log_.get()](
                                     bool server, const std::string& address,
                                     std::uint16_t p) -> std::unique_ptr<netlayer::Transport> {
                netlayer::EnetTransport::Settings enet;
                enet.log = log;
                if (server) return netlayer::EnetTransport::Listen(address, p, enet);
                return netlayer::EnetTransport::Connect(address, connectPort ? connectPort : p,
                                                        enet);
            };
        }
        control->SetSettings(settings);
    }

    static void BuildPlayScene(engine::Engine& e, bool withMainBoard) {
        GameStateManager& state = e.CreateNode("State").AddComponent<GameStateManager>();
        BlockSequence& sequence = e.CreateNode("Sequence").AddComponent<BlockSequence>();
        sequence.isBattleMode = true;
        std::array<BoardController*, 2> boards{};
        const std::array<const char*, 2> roots{"MainBoard", "OtherBoard"};
        const std::array<const char*, 2> names{"PlayerBoard", "OtherBoard"};
        for (std::size_t i = 0; i < 2; ++i) {
            engine::Node& root = e.CreateNode(i == 0 && !withMainBoard ? "Elsewhere" : roots[i]);
            BoardController& board = e.CreateNode(names[i], &root).AddComponent<BoardController>();
            board.isNetworkMaster = i == 0;
            board.state = &state;
            // Network boards: both copies move by the server's calls alone.
            auto& network = board.node().AddComponent<NetworkBoard>();
            network.board = &board;
            board.commands = &network;
            board.match = &network;
            engine::Node& sideNode = e.CreateNode("Side", &root);
            board.sideScore = &sideNode.AddComponent<BoardSideScore>();
            BoardSideArea& side = sideNode.AddComponent<BoardSideArea>();
            side.board = &board;
            side.sequence = &sequence;
            side.nextArea = &e.CreateNode("NextArea", &sideNode);
            side.holdArea = &e.CreateNode("HoldArea", &sideNode);
            board.side = &side;
            board.lossMessage = &e.CreateNode("LossMessage", &root);
            board.lossMessage->SetActive(false);
            boards[i] = &board;
            if (i == 0) {
                PlayerAction& action = e.CreateNode("Input", &root).AddComponent<PlayerAction>();
                action.control = &board;
            }
        }
        // Without the main board in its place the device's own player finds no board to bind.
        state.board1 = withMainBoard ? boards[0] : nullptr;
        state.board2 = boards[1];
        NetPlayerManager& match =
            e.CreateNode(NetPlayerManager::sceneKey).AddComponent<NetPlayerManager>();
        match.sequenceGenerator = &sequence;
        match.state = &state;
        state.netManager = &match;
        state.readsSettings = false;
    }

    engine::Engine& engine() { return engine_; }
    std::string log() const { return log_->str(); }
    const DeviceOptions& options() const { return options_; }

    bool inPlayScene() const { return engine_.sceneName() == kPlayScene; }
    BoardController* mainBoard() const {
        return BoardAt(options_.hasMainBoard ? "/MainBoard/PlayerBoard" : "/Elsewhere/PlayerBoard");
    }
    BoardController* otherBoard() const { return BoardAt("/OtherBoard/OtherBoard"); }
    NetPlayerManager* match() const {
        return NetPlayerManager::share(const_cast<engine::Engine&>(engine_));
    }
    GameStateManager* state() const {
        engine::Node* node = engine_.Find(options_.gameScene ? "/GameState" : "/State");
        return node ? node->GetComponent<GameStateManager>() : nullptr;
    }
    PlayerAction* action() const {
        engine::Node* node =
            engine_.Find(options_.hasMainBoard ? "/MainBoard/Input" : "/Elsewhere/Input");
        return node ? node->GetComponent<PlayerAction>() : nullptr;
    }
    NetPlayerData* localPlayer() const { return match() ? match()->localPlayer() : nullptr; }
    // The player object of the other device, as this device holds it.
    NetPlayerData* otherPlayer() const {
        if (!match()) return nullptr;
        for (NetPlayerData* p : match()->playersRoom())
            if (p != match()->localPlayer()) return p;
        return nullptr;
    }

    // The reports on the boards that this device's server compared with its own copies.
    int syncChecks() const {
        int checks = 0;
        if (match())
            for (const NetPlayerData* p : match()->playersRoom())
                checks += p->syncCheck().reportsCompared();
        return checks;
    }
    bool outOfSync() const { return match() && match()->outOfSync().has_value(); }

    GameNetworkControl* control = nullptr;
    // Over ENet, a joiner connects to this port of loopback (a relay's) instead of the host's.
    std::uint16_t connectPort = 0;
    // The match's timed messages on this device: text and frame.
    std::vector<std::pair<std::string, std::int64_t>> messages;
    std::int64_t FrameOf(const std::string& text) const {
        for (const auto& [t, f] : messages)
            if (t == text) return f;
        return -1;
    }

private:
    BoardController* BoardAt(const char* path) const {
        engine::Node* node = engine_.Find(path);
        return node ? node->GetComponent<BoardController>() : nullptr;
    }
    engine::Engine::Options MakeOptions(const DeviceOptions& options) {
        engine::Engine::Options o;
        o.seed = options.seed;
        o.diagnostics = log_.get();
        return o;  // the store: in memory
    }

    std::unique_ptr<std::ostringstream> log_ = std::make_unique<std::ostringstream>();
    DeviceOptions options_;
    engine::Engine engine_;
};

// The host and the joiner on one in-memory network.
class NetMatch {
public:
    explicit NetMatch(DeviceOptions hostOptions = {}, DeviceOptions joinerOptions = Joiner())
        : port(hostOptions.overSockets() ? netlayer::testing::FreeLoopbackPort() : 4000),
          host(network, port, hostOptions),
          joiner(network, port, joinerOptions) {}

    static DeviceOptions Joiner() {
        DeviceOptions o;
        o.seed = 2;
        o.gameSpeed = 4;
        o.attack = false;
        o.differentSequence = true;
        o.modelName = "Joiner";
        return o;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            host.engine().Step();
            joiner.engine().Step();
            // Over real sockets, give loopback a moment to hand the datagrams over.
            if (host.options().overSockets())
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    // Steps until `done` holds; answers whether it did within `limit` frames.
    template <class Done>
    bool StepUntil(Done done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    // Host creates, joiner joins; steps until both are in the play scene with their players
    // logged in.
    bool Connect() {
        host.control->CreateBattle(2);
        Step(2);
        joiner.control->JoinBattle("127.0.0.1");
        return StepUntil([this] {
            return host.inPlayScene() && joiner.inPlayScene() && host.match() && joiner.match() &&
                   host.match()->playersRoom().size() == 2 &&
                   joiner.match()->playersRoom().size() == 2;
        });
    }
    bool Start() { return Connect() && WaitForStart(); }
    // Steps until the match has started on both devices, every board with its first block.
    bool WaitForStart() {
        return StepUntil([this] {
            return host.match()->allPlayersInitialized() &&
                   joiner.match()->allPlayersInitialized() && host.mainBoard()->activeBlock() &&
                   joiner.mainBoard()->activeBlock() && host.otherBoard()->activeBlock() &&
                   joiner.otherBoard()->activeBlock();
        });
    }

    // Bad messages counted so far: by the host's server against any connection, and by each
    // client against its server. An honest match counts none.
    int Offences() {
        int count = 0;
        for (Device* d : {&host, &joiner}) {
            netlayer::NetworkManager& manager = d->control->manager();
            if (manager.server()) count += manager.server()->offencesTotal();
            if (manager.client()) count += manager.client()->offences();
        }
        return count;
    }

    netlayer::MemoryNetwork network;
    std::uint16_t port;
    Device host;
    Device joiner;
};

// The state each copy of a board was in as each of the server's operations met it, from the
// first: the host's own, the host's mirror, the joiner's own, the joiner's mirror. Copies of one
// board must meet every operation alike, however the messages were grouped into frames.
struct OperationsMet {
    explicit OperationsMet(NetMatch& match) {
        const std::array<NetPlayerData*, 4> objects{
            match.host.localPlayer(), match.host.otherPlayer(), match.joiner.localPlayer(),
            match.joiner.otherPlayer()};
        for (std::size_t i = 0; i < 4; ++i) {
            objects[i]->beforeBoardOperation = [&seen = met[i]](const BoardController& board) {
                seen.push_back(BoardSnapshot::Of(board));
            };
        }
    }
    // Both boards' copies met the same states, at least `least` operations each, and ended alike.
    void ExpectAlike(NetMatch& match, std::size_t least) const {
        for (const auto& [a, b, what] :
             {std::tuple{0, 3, "host's board"}, {2, 1, "joiner's board"}}) {
            EXPECT_GT(met[a].size(), least) << what;
            for (std::size_t i = 0; i < std::min(met[a].size(), met[b].size()); ++i)
                ASSERT_EQ(met[a][i], met[b][i]) << what << ", operation " << i;
            ASSERT_EQ(met[a].size(), met[b].size()) << what;
        }
        EXPECT_EQ(BoardSnapshot::Of(*match.host.mainBoard()),
                  BoardSnapshot::Of(*match.joiner.otherBoard()));
        EXPECT_EQ(BoardSnapshot::Of(*match.joiner.mainBoard()),
                  BoardSnapshot::Of(*match.host.otherBoard()));
    }
    std::array<std::vector<BoardSnapshot>, 4> met;
};

}  // namespace net_test
