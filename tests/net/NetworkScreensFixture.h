#pragma once

// Devices of a network battle that run the game's own network screens and scenes: the
// "NetworkLobby" scene, the "NetworkBattle" play scene and a main menu that holds the network
// menus as the real one does (its panel hidden by disableMainmenu, shown again by the way back).
// Joined by the layer's in-memory network; discovery runs on real UDP, on loopback only.

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "net/GameNetworkControl.h"
#include "net/LoopbackDiscovery.h"
#include "net/NetworkAddressControl.h"
#include "net/NetworkUIModule.h"
#include "net/layer/MemoryNetwork.h"
#include "netlayer/LoopbackPort.h"
#include "scenes/NetworkBattleScene.h"
#include "scenes/NetworkLobbyScene.h"
#include "scenes/ScreenButton.h"
#include "settings/GameDetailConfig.h"

namespace screens_test {

inline constexpr const char* kMenus = "/UI Root/NetworkUI";
inline constexpr const char* kMainMenuPanel = "/UI Root/MainMenuPanel";

struct ScreenDeviceOptions {
    std::string modelName = "Host";
    std::uint64_t seed = 1;
    std::uint16_t gamePort = 5000;
    std::uint16_t discoveryPort = 0;
    std::string broadcastAddress = "127.0.0.1";
    int gameSpeed = 2;
};

class ScreenDevice {
public:
    ScreenDevice(netlayer::MemoryNetwork& network, ScreenDeviceOptions options)
        : options_(std::move(options)), engine_(MakeOptions()) {
        engine_.SetAudio(std::make_unique<engine::HeadlessAudio>());
        GameDetailConfig::share(engine_).SetGameSpeed(options_.gameSpeed);
        network_lobby::Register(engine_);
        network_battle::Register(engine_);
        engine_.RegisterScene("MainMenu", [this](engine::Engine& e) { BuildMainMenu(e); });

        NetworkAddressControl& discovery = NetworkAddressControl::share(engine_);
        NetworkAddressControl::Settings discoverySettings;
        discoverySettings.broadcastAddress = options_.broadcastAddress;
        discoverySettings.port = options_.discoveryPort;
        discoverySettings.deviceModelName = [name = options_.modelName] { return name; };
        discoverySettings.log = log_.get();
        discovery.SetSettings(discoverySettings);

        control = &GameNetworkControl::share(engine_);
        GameNetworkControl::Settings settings;
        settings.networkPort = options_.gamePort;
        settings.bindAddress = "127.0.0.1";
        settings.lobbyScene = std::string(network_lobby::sceneName);
        settings.playScene = std::string(network_battle::sceneName);
        settings.log = log_.get();
        settings.webPort = 0;  // the in-memory link alone
        engine::Engine* engine = &engine_;
        settings.transport = [&network, engine](bool server, const std::string&,
                                                std::uint16_t port) {
            netlayer::FrameClock clock = [engine] { return engine->frame(); };
            return server ? network.Listen(port, clock) : network.Connect(port, clock);
        };
        control->SetSettings(settings);
        engine_.LoadSceneNow("MainMenu");
    }

    engine::Engine& engine() { return engine_; }
    std::string log() const { return log_->str(); }
    NetworkUIModule* menus() { return NetworkUIModule::share(engine_); }

    engine::Node* Find(const std::string& path) { return engine_.Find(path); }
    engine::Node* Screen(const std::string& name) { return Find(std::string(kMenus) + "/" + name); }
    bool ScreenShown(const std::string& name) {
        engine::Node* node = Screen(name);
        return node && node->activeInHierarchy();
    }
    bool MainMenuShown() {
        engine::Node* node = Find(kMainMenuPanel);
        return node && node->activeInHierarchy();
    }
    // Presses the button at `path` under the network menus, as a touch would.
    void Click(const std::string& path) {
        engine::Node* node = Find(std::string(kMenus) + "/" + path);
        ASSERT_NE(node, nullptr) << path;
        node->GetComponent<ScreenButton>()->OnScreenTouched();
    }
    // The texts of the game room's labels, top down.
    std::vector<std::string> RoomNames() {
        std::vector<std::string> names;
        engine::Node* container = Find(std::string(kMenus) + "/GameRoom/PlayersName");
        if (!container) return names;
        for (std::size_t i = 0; i < container->childCount(); ++i) {
            engine::Node* label = container->child(i);
            if (!label->destroyRequested() && label->text) names.push_back(label->text->text);
        }
        return names;
    }
    bool inPlayScene() const { return engine_.sceneName() == network_battle::sceneName; }

    GameNetworkControl* control = nullptr;
    int backToMainMenu = 0;  // how often the network menus gave the main menu back

private:
    void BuildMainMenu(engine::Engine& e) {
        engine::Node& root = e.CreateNode("UI Root");
        engine::Node& panel = e.CreateNode("MainMenuPanel", &root);
        NetworkUIModule& module = network_lobby::BuildMenus(e, root);
        engine::Node* main = &panel;
        module.disableMainmenu = [main] { main->SetActive(false); };
        module.onClickBackFromNetworkUI = [this, main] {
            ++backToMainMenu;
            main->SetActive(true);
        };
        module.CheckLostConnection();
    }
    engine::Engine::Options MakeOptions() {
        engine::Engine::Options o;
        o.seed = options_.seed;
        o.diagnostics = log_.get();
        return o;  // the store: in memory
    }

    std::unique_ptr<std::ostringstream> log_ = std::make_unique<std::ostringstream>();
    ScreenDeviceOptions options_;
    engine::Engine engine_;
};

// A host and a joiner on one in-memory network, discovering each other on a free loopback port.
class ScreenPair {
public:
    ScreenPair()
        : discoveryPort(netlayer::testing::FreeLoopbackPort()),
          host(network, Options("Host", 1)),
          joiner(network, Options("Joiner", 2)) {}

    ScreenDeviceOptions Options(std::string name, std::uint64_t seed) const {
        ScreenDeviceOptions o;
        o.modelName = std::move(name);
        o.seed = seed;
        o.discoveryPort = discoveryPort;
        return o;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            host.engine().Step();
            joiner.engine().Step();
            for (ScreenDevice* d : extra)
                d->engine().Step();
            // Real datagrams on loopback take a moment.
            if (sockets) std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    template <class Done>
    bool StepUntil(Done done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    // The host creates a battle through its menus; the joiner finds it and taps its entry.
    bool JoinThroughTheScreens() {
        host.menus()->CreateBattle(2);
        joiner.menus()->FindBattle();
        if (!StepUntil([this] { return Entries() > 0; }, 300)) return false;
        joiner.Click("FindBattle/GameRooms/Battle");
        return StepUntil([this] { return joiner.control->isNetworkActive(); }, 30);
    }
    std::size_t Entries() {
        engine::Node* list = joiner.Screen("FindBattle/GameRooms");
        std::size_t live = 0;
        for (std::size_t i = 0; list && i < list->childCount(); ++i)
            if (!list->child(i)->destroyRequested()) ++live;
        return live;
    }

    netlayer::MemoryNetwork network;
    std::uint16_t discoveryPort;
    ScreenDevice host;
    ScreenDevice joiner;
    std::vector<ScreenDevice*> extra;
    bool sockets = true;
};

}  // namespace screens_test
