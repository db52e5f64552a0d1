#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/DeviceCallManager.h"
#include "device/DeviceSettings.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "net/GameNetworkControl.h"
#include "net/NetworkAddressControl.h"
#include "net/layer/MemoryNetwork.h"
#include "scenes/MainMenuScene.h"
#include "ui/MainMenuGUI.h"
#include "ui/MenuEffect.h"

namespace main_menu_test {

// The real "MainMenu" scene on the virtual clock, with the game scenes it leads to recorded
// instead of built and the device's network switchable.
class MainMenuScene {
public:
    explicit MainMenuScene(int storedLanguage = -1, engine::Screen screen = {})
        : engine_(Options()) {
        engine_.screen() = screen;
        engine_.localization().Load(engine::FindAssetsFolder() / "lang");
        settings_.systemLocale = "en_GB.UTF-8";  // a first run takes English
        if (storedLanguage >= 0) {
            engine_.store().SetInt("Initialized", 1);
            engine_.store().SetInt("GameLanguage", storedLanguage);
        }
        settings_.networkReachable = [this] { return hasNetwork; };
        settings_.openAddress = [this](std::string_view address) {
            opened.emplace_back(address);
            return true;
        };
        engine_.SetShared<DeviceSettings>(&settings_);
        for (const char* scene : {"ClassicMode", "AIBattleMode", "Demo", "NetworkLobby"}) {
            engine_.RegisterScene(scene, [this, scene](engine::Engine& e) {
                loaded.emplace_back(scene);
                // Stands for the game scene; its way back is the main menu.
                e.CreateNode("Stand-in");
            });
        }
        // The lobby on an in-memory network, announcing on loopback only.
        NetworkAddressControl::defaultSettings(engine_).broadcastAddress = "127.0.0.1";
        GameNetworkControl::Settings net;
        net.networkPort = 5000;
        net.bindAddress = "127.0.0.1";
        net.log = &netLog;
        net.webPort = 0;  // the in-memory link alone
        engine::Engine* e = &engine_;
        net.transport = [this, e](bool server, const std::string&, std::uint16_t port) {
            netlayer::FrameClock clock = [e] { return e->frame(); };
            return server ? network_.Listen(port, clock) : network_.Connect(port, clock);
        };
        GameNetworkControl::share(engine_).SetSettings(net);
        main_menu::Register(engine_);
        engine_.LoadSceneNow("MainMenu");
        engine_.Step();
    }
    ~MainMenuScene() { engine_.SetShared<DeviceSettings>(nullptr); }

    engine::Engine& engine() { return engine_; }
    MainMenuGUI& gui() {
        return *engine_.Require("UI Root/MainMenuGUI")->GetComponent<MainMenuGUI>();
    }
    engine::Node& node(const std::string& path) { return *engine_.Require(path); }
    // Long enough for every panel animation to end.
    void Settle() { engine_.StepFrames(12); }
    // The panels now on screen (active), by name.
    std::vector<std::string> ShownPanels() {
        std::vector<std::string> shown;
        // The names come out in this fixed order, whatever order the panels were opened in.
        // Network screens are not listed and have to be checked by their own nodes.
        for (const char* name : {"MainMenu", "BattleMenu", "PvPMenu", "OptionMenu", "InternetMenu",
                                 "LanguageMenu", "QuitMenu", "ControlsMenu"}) {
            if (node(std::string("UI Root/") + name).activeSelf()) shown.emplace_back(name);
        }
        return shown;
    }
    // Steps a single frame, so a test calls Settle before it looks at the panels.
    void PressBack() {
        engine_.inputQueue().PressKey(engine::Key::Escape);
        engine_.Step();
    }

    bool hasNetwork = true;
    std::vector<std::string> loaded;
    std::vector<std::string> opened;
    std::ostringstream netLog;

private:
    static engine::Engine::Options Options() {
        engine::Engine::Options o;
        o.seed = 5;
        o.store = std::make_unique<engine::MemoryStore>();
        return o;
    }

    DeviceSettings settings_;
    netlayer::MemoryNetwork network_;
    // Declared last and so destroyed first, while the network, settings and log that its callbacks
    // use still exist.
    engine::Engine engine_;
};

}  // namespace main_menu_test
