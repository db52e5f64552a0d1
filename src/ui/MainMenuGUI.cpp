/*
 * Moves the player between menu panels and records the current one in showing_, which the back key
 * consults to open or close the quit panel. Button handlers change panels through Switch, which
 * keeps the record in step; the handlers that deal with the network screens update it by hand.
 * Awake fetches the shared settings and device services and picks the title, then Start hooks
 * three callbacks into the network screens, so that they can hide these panels and bring the main
 * one back.
 */
#include "ui/MainMenuGUI.h"

#include "device/DeviceCallManager.h"
#include "device/DeviceSettings.h"
#include "effects/BackgroundEffect.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "settings/GameDetailConfig.h"
#include "ui/InterfaceRoot.h"
#include "ui/MenuEffect.h"
#include "ui/NetworkScreens.h"

void MainMenuGUI::Awake() {
    config = &GameDetailConfig::share(engine());
    device = &DeviceCallManager::share(engine());
    // The reciprocal of the aspect is height over width, and the check before it avoids dividing
    // by zero. An aspect of 0.75 gives 1.33, under 1.4, and widens the layout; 0.5 gives 2 and
    // leaves it alone.
    if (cam && root && cam->aspect() > 0.0f && 1.0f / cam->aspect() < squatRatio)
        root->referenceWidth = squatReferenceWidth;
    SelectTitle(device->language);
    // A main panel that starts hidden leaves showing_ null, and the back key does nothing while it
    // is.
    if (MainMenu && MainMenu->node().activeSelf()) showing_ = MainMenu;
}

void MainMenuGUI::Start() {
    if (!netControl) netControl = NetworkScreens::Of(engine());
    if (!netControl) return;
    // The callbacks go in before CheckLostConnection, so they are in place for whatever that call
    // sets off.
    netControl->onClickBackFromNetworkUI = [this] { OnClickBackFromNetworkUI(); };
    netControl->disableNetUIPreviousMenu = [this] { DisableNetUIPreviousMenu(); };
    netControl->disableMainmenu = [this] { DisableMainMenu(); };
    netControl->CheckLostConnection();
}

void MainMenuGUI::Update() {
    // The platform reports the mouse with each frame's input, from the first frame on.
    if (quitButton) quitButton->SetActive(engine().input().mousePresent);
}

// Either panel may be null. Without `to`, the old panel still goes down and showing_ becomes null.
void MainMenuGUI::Switch(MenuEffect* to, MenuEffect* from) {
    if (to) to->Popup();
    if (from) from->GoDown();
    showing_ = to;
}

bool MainMenuGUI::NoNetwork() {
    // Without device services the network counts as present.
    return device && device->noInternetConnection();
}

void MainMenuGUI::OnClickClassicMode() {
    if (NoNetwork()) {
        Switch(internetMenu, MainMenu);
        return;
    }
    engine().LoadScene(classicScene);
}

void MainMenuGUI::OnClickBattleMode() {
    Switch(NoNetwork() ? internetMenu : BattleMenu, MainMenu);
}

void MainMenuGUI::OnClickPvPMode() {
    // A page that a host served joins that host's game room at once.
    const DeviceSettings* settings = engine().GetShared<DeviceSettings>();
    // The host link comes before the other checks. Missing settings, an unset hostLink, an empty
    // link or no network control leads on to the ordinary panels below.
    if (const std::string link = settings && settings->hostLink ? settings->hostLink() : "";
        !link.empty() && netControl) {
        if (MainMenu) MainMenu->GoDown();
        // With the record cleared, the back key cannot open the quit panel over the network
        // screens. OnClickBackFromNetworkUI restores the record and the title bar.
        showing_ = nullptr;
        if (titleBar) titleBar->SetActive(false);
        netControl->JoinBattleAt(link);
        return;
    }
    // A set noLanMenu wins over the connection check, so its notice shows offline too.
    if (noLanMenu) {
        Switch(noLanMenu, MainMenu);
        return;
    }
    Switch(NoNetwork() ? internetMenu : pvpMenu, MainMenu);
}

void MainMenuGUI::BackFromNoLanMenu() {
    Switch(MainMenu, noLanMenu);
}

void MainMenuGUI::OnClickGameOptions() {
    // The effect stays off through the language and controls panels, which lead back to
    // OptionMenu; BackFromOptionMenu turns it on again.
    if (effect) effect->EffectOff();
    Switch(OptionMenu, MainMenu);
}

void MainMenuGUI::OnClickHowToPlay() {
    engine().LoadScene(demoScene);
}

void MainMenuGUI::OnClickMoreGames() {
    if (device) device->OpenAllOtherGameLinks();
}

void MainMenuGUI::BackFromBattleMenu() {
    Switch(MainMenu, BattleMenu);
}

void MainMenuGUI::OnClickReplays() {
    Switch(replaysMenu, MainMenu);
}

void MainMenuGUI::BackFromReplaysMenu() {
    Switch(MainMenu, replaysMenu);
}

void MainMenuGUI::BackFromPvPMenu() {
    Switch(MainMenu, pvpMenu);
}

void MainMenuGUI::BackFromInternetMenu() {
    Switch(MainMenu, internetMenu);
}

void MainMenuGUI::BackFromOptionMenu() {
    Switch(MainMenu, OptionMenu);
    if (effect) effect->EffectOn();
}

void MainMenuGUI::OnClickLanguageMenu() {
    Switch(languageMenu, OptionMenu);
}

void MainMenuGUI::OnClickControlsMenu() {
    if (titleBar) titleBar->SetActive(false);
    Switch(controlsMenu, OptionMenu);
}

void MainMenuGUI::BackFromControlsMenu() {
    if (titleBar) titleBar->SetActive(true);
    Switch(OptionMenu, controlsMenu);
}

void MainMenuGUI::UseLanguage(int language) {
    // The language changes before the option panel pops up, so labels refreshed when a panel is
    // enabled, as MainOptionMenu does, are read in the new one.
    if (device) device->ChangeLanguage(language);
    SelectTitle(language);
    Switch(OptionMenu, languageMenu);
}

void MainMenuGUI::UseEnglish() {
    UseLanguage(DeviceCallManager::english);
}

void MainMenuGUI::UseChineseT() {
    UseLanguage(DeviceCallManager::chineseTraditional);
}

void MainMenuGUI::UseChineseS() {
    UseLanguage(DeviceCallManager::chineseSimplified);
}

void MainMenuGUI::LoadQuitMenu() {
    // Testing showing_ for null keeps an unset menu from matching an empty record. With another
    // panel up, such as OptionMenu, the key does nothing.
    if (showing_ && showing_ == MainMenu) {
        Switch(quitMenu, MainMenu);
    } else if (showing_ && showing_ == quitMenu) {
        ReturnFromQuitMenu();
    }
}

void MainMenuGUI::OnClickQuitGame() {
    // A click that arrives after another panel has taken over is ignored, so the quit panel cannot
    // come up beside it.
    if (showing_ == MainMenu) Switch(quitMenu, MainMenu);
}

void MainMenuGUI::ReturnFromQuitMenu() {
    Switch(MainMenu, quitMenu);
}

void MainMenuGUI::ExitGame() {
    engine().Quit();
}

void MainMenuGUI::OnClickBackFromNetworkUI() {
    if (MainMenu) MainMenu->Popup();
    showing_ = MainMenu;
    if (titleBar) titleBar->SetActive(true);
}

void MainMenuGUI::DisableNetUIPreviousMenu() {
    if (pvpMenu) pvpMenu->GoDown();
    // Another panel's record is left alone, so that the back key still knows what is showing.
    if (showing_ == pvpMenu) showing_ = nullptr;
}

void MainMenuGUI::DisableMainMenu() {
    // Switched off at once, without the GoDown that Switch uses.
    if (MainMenu) MainMenu->node().SetActive(false);
    if (showing_ == MainMenu) showing_ = nullptr;
}

void MainMenuGUI::SelectTitle(int language) {
    // A language that is neither of the Chinese ones gets title_e. If the chosen picture is unset,
    // the others are still hidden and no title shows.
    engine::Node* chosen = language == DeviceCallManager::chineseSimplified    ? title_s
                           : language == DeviceCallManager::chineseTraditional ? title_t
                                                                               : title_e;
    for (engine::Node* title : {title_e, title_t, title_s})
        if (title) title->SetActive(title == chosen);
}
