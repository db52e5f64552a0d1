/*
 * Switches between the network screens and passes the player's choices on to the lobby manager,
 * which reports back through the menu hooks implemented here. Hosting and searching first check
 * the network port and end at the error screen if it is unavailable; otherwise the screen changes
 * before the lobby is told to act. The buttons that close a screen also undo the lobby state
 * behind it, then go back through a callback. Screens and callbacks are optional: a null one is
 * skipped.
 */
#include "net/NetworkUIModule.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/FindBattleMenu.h"
#include "net/GameNetworkControl.h"
#include "net/GameRoomMenu.h"
#include "net/NetworkUIMenuEffect.h"

namespace {

void PopupScreen(NetworkUIMenuEffect* screen) {
    if (screen) screen->Popup();
}

void GoDownScreen(NetworkUIMenuEffect* screen) {
    if (screen) screen->GoDown();
}

}  // namespace

NetworkUIModule* NetworkUIModule::share(engine::Engine& engine) {
    return engine.GetShared<NetworkUIModule>();
}

// Null when no engine is current, so callers must check the result.
NetworkUIModule* NetworkUIModule::share() {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    return engine ? share(*engine) : nullptr;
}

// Registered under its own type and under the NetworkScreens interface; OnDestroy has to withdraw
// both.
void NetworkUIModule::Awake() {
    engine().SetShared(this);
    engine().SetShared<NetworkScreens>(this);
}

void NetworkUIModule::Start() {
    // Lobby() hooks the menus in only when it first fetches the manager, so they are set again
    // here in case that happened earlier.
    GameNetworkControl& lobby = Lobby();
    lobby.menus = this;
    if (findBattleMenu) findBattleMenu->Initial();
}

// Each registration is withdrawn only while it still points here, so a module that has since taken
// over keeps its own. The manager is looked up directly because Lobby(), if not used before, would
// hook this module in again.
void NetworkUIModule::OnDestroy() {
    if (engine().GetShared<NetworkUIModule>() == this) engine().SetShared<NetworkUIModule>(nullptr);
    if (engine().GetShared<NetworkScreens>() == this) engine().SetShared<NetworkScreens>(nullptr);
    // The lobby manager outlives the scene; it must not call into menus that are gone.
    if (auto* lobby = engine().GetShared<GameNetworkControl>()) {
        if (lobby->menus == this) lobby->menus = nullptr;
        if (findBattleMenu) lobby->addBattleDetail = nullptr;
    }
}

GameNetworkControl& NetworkUIModule::Lobby() {
    if (!control) {
        control = &GameNetworkControl::share(engine());
        control->menus = this;
    }
    return *control;
}

void NetworkUIModule::Back() {
    if (onClickBackFromNetworkUI) onClickBackFromNetworkUI();
}

void NetworkUIModule::CreateBattle(int numberOfPlayer) {
    GameNetworkControl& lobby = Lobby();
    if (!lobby.isNetworkPortAvailable()) {
        PopupScreen(networkErrorMenu);
        if (disableNetUIPreviousMenu) disableNetUIPreviousMenu();
        return;
    }
    if (gameRoomMenu) gameRoomMenu->Popup();
    if (disableNetUIPreviousMenu) disableNetUIPreviousMenu();
    lobby.CreateBattle(numberOfPlayer);
}

void NetworkUIModule::FindBattle() {
    GameNetworkControl& lobby = Lobby();
    if (!lobby.isNetworkPortAvailable()) {
        PopupScreen(networkErrorMenu);
        if (disableNetUIPreviousMenu) disableNetUIPreviousMenu();
        return;
    }
    PopupScreen(findBattleMenuEffect);
    if (disableNetUIPreviousMenu) disableNetUIPreviousMenu();
    lobby.FindBattle();
}

// Does nothing, and leaves the screens as they are, while the lobby cannot join a new battle. The
// room screen comes up before the join starts, so a failure reported through the hooks has that
// screen to take down.
void NetworkUIModule::JoinBattleAt(const std::string& address) {
    GameNetworkControl& lobby = Lobby();
    if (!lobby.CanJoinNewBattle()) return;
    if (disableNetUIPreviousMenu) disableNetUIPreviousMenu();
    JoinedBattleGotoGameroom();
    lobby.JoinBattle(address);
}

void NetworkUIModule::OnClickCloseFindBattleButton() {
    GoDownScreen(findBattleMenuEffect);
    Back();
    Lobby().StopFindingBattle();
}

void NetworkUIModule::OnClickCloseGameRoomButton() {
    Lobby().StopCreateBattle();
    if (gameRoomMenu) gameRoomMenu->GoDown();
    Back();
}

void NetworkUIModule::JoinedBattleGotoGameroom() {
    GoDownScreen(findBattleMenuEffect);
    if (gameRoomMenu) gameRoomMenu->Popup();
}

void NetworkUIModule::ClientLostConnectionInGameroom() {
    if (gameRoomMenu) gameRoomMenu->GoDown();
    PopupScreen(disconnectedMenu);
}

void NetworkUIModule::GameroomFullClientCannotJoin() {
    // At once, without the effect: the full-room screen takes its place.
    if (gameRoomMenu) gameRoomMenu->Hide();
    PopupScreen(fullGameroom);
}

// Leaves the flag set: the button on the disconnected screen clears it, and another call before
// then pops the screen up again.
void NetworkUIModule::CheckLostConnection() {
    if (!Lobby().isDisconnected) return;
    if (disableMainmenu) disableMainmenu();
    PopupScreen(disconnectedMenu);
}

void NetworkUIModule::OnClickConnectionLostButton() {
    Lobby().isDisconnected = false;
    GoDownScreen(disconnectedMenu);
    Back();
}

void NetworkUIModule::OnClickNetworkErrorButton() {
    Lobby().isDisconnected = false;
    GoDownScreen(networkErrorMenu);
    Back();
}

// The room screen was already hidden when the full-room screen came up, so only the lobby's side
// is left to stop.
void NetworkUIModule::OnClickFullGameroomButton() {
    GoDownScreen(fullGameroom);
    Back();
    Lobby().StopCreateBattle();
}

void NetworkUIModule::CreateGameroomSpace(int numberOfPlayer) {
    if (gameRoomMenu) gameRoomMenu->CreatePlayerSpace(numberOfPlayer);
}

engine::Node* NetworkUIModule::RequestGameroomPlayerLabel() {
    return gameRoomMenu ? gameRoomMenu->RequestPlayerLabel() : nullptr;
}

void NetworkUIModule::RemoveGameroomPlayerLabel(engine::Node* label) {
    if (gameRoomMenu) gameRoomMenu->RemovePlayerLabel(label);
}
