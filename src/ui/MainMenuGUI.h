#pragma once

#include <string_view>

#include "engine/Component.h"

class BackgroundEffect;
class DeviceCallManager;
class GameDetailConfig;
class InterfaceRoot;
class MenuEffect;
class NetworkScreens;

namespace engine {
class Camera;
class Node;
}  // namespace engine

// The main menu: one panel showing at a time, the buttons that move between them or start a
// game, the title picture of the interface language and the device's back key (the quit panel).
class MainMenuGUI final : public engine::Component {
public:
    static constexpr std::string_view classicScene = "ClassicMode";
    static constexpr std::string_view demoScene = "Demo";
    // Below this height-to-width ratio the interface is laid out wider.
    static constexpr float squatRatio = 1.4f;
    static constexpr float squatReferenceWidth = 1100.0f;

    // --- set with the scene ---
    InterfaceRoot* root = nullptr;
    engine::Camera* cam = nullptr;
    engine::Node* title_e = nullptr;
    engine::Node* title_t = nullptr;
    engine::Node* title_s = nullptr;
    engine::Node* titleBar = nullptr;
    MenuEffect* MainMenu = nullptr;
    MenuEffect* BattleMenu = nullptr;
    MenuEffect* pvpMenu = nullptr;
    MenuEffect* OptionMenu = nullptr;
    MenuEffect* internetMenu = nullptr;
    // The notice that the LAN battle needs the desktop program, where the device has no UDP
    // (a browser); unset, the LAN battle's menu opens.
    MenuEffect* noLanMenu = nullptr;
    MenuEffect* languageMenu = nullptr;
    MenuEffect* controlsMenu = nullptr;  // the keys and the pad
    MenuEffect* replaysMenu = nullptr;
    MenuEffect* quitMenu = nullptr;
    BackgroundEffect* effect = nullptr;
    NetworkScreens* netControl = nullptr;  // taken at start when unset
    // The main panel's Quit, shown only where a mouse is present: on desktops, which have no
    // back key of their own to reach the quit panel with.
    engine::Node* quitButton = nullptr;

    DeviceCallManager* device = nullptr;  // taken when the scene is made
    GameDetailConfig* config = nullptr;

    // The panel now showing (nullptr while the network screens have the screen).
    MenuEffect* showing() const { return showing_; }

    void OnClickClassicMode();
    void OnClickBattleMode();
    void OnClickPvPMode();
    void BackFromNoLanMenu();
    void OnClickGameOptions();
    void OnClickHowToPlay();
    void OnClickMoreGames();
    void OnClickReplays();
    void BackFromReplaysMenu();
    void BackFromBattleMenu();
    void BackFromPvPMenu();
    void BackFromInternetMenu();
    void BackFromOptionMenu();
    void OnClickLanguageMenu();
    // The controls panel takes the whole screen, the title's place too.
    void OnClickControlsMenu();
    void BackFromControlsMenu();
    void UseEnglish();
    void UseChineseT();
    void UseChineseS();
    // The device's back key: the quit panel from the main panel, and back again.
    void LoadQuitMenu();
    // The main panel's Quit: the quit panel, as the back key opens it.
    void OnClickQuitGame();
    void ReturnFromQuitMenu();
    void ExitGame();
    void OnClickBackFromNetworkUI();
    void DisableNetUIPreviousMenu();
    void DisableMainMenu();
    void SelectTitle(int language);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Pops `to` up and sends `from` down, both at once.
    void Switch(MenuEffect* to, MenuEffect* from);
    void UseLanguage(int language);
    bool NoNetwork();

    MenuEffect* showing_ = nullptr;
};
