#pragma once

#include <functional>

#include "engine/Component.h"
#include "net/NetworkMenuHooks.h"
#include "ui/NetworkScreens.h"

class FindBattleMenu;
class GameNetworkControl;
class GameRoomMenu;
class NetworkUIMenuEffect;

namespace engine {
class Engine;
}

// The network menus: lead from the battle menu into a network battle (the game room when
// creating one, the found-battles screen when joining one) and out again, and show the three
// failure screens (lost connection, network error, full room). The main menu binds the three
// callbacks when it starts and then calls CheckLostConnection(); its battle menu's create and
// join buttons call CreateBattle(2) and FindBattle() on share().
class NetworkUIModule final : public engine::Component,
                              public NetworkMenuHooks,
                              public NetworkScreens {
public:
    // The network menus of the current scene; none in the play scene.
    static NetworkUIModule* share(engine::Engine& engine);
    static NetworkUIModule* share();

    // --- set with the scene ---
    GameRoomMenu* gameRoomMenu = nullptr;
    FindBattleMenu* findBattleMenu = nullptr;
    NetworkUIMenuEffect* findBattleMenuEffect = nullptr;
    NetworkUIMenuEffect* disconnectedMenu = nullptr;
    NetworkUIMenuEffect* networkErrorMenu = nullptr;
    NetworkUIMenuEffect* fullGameroom = nullptr;

    GameNetworkControl* control = nullptr;  // taken at start

    void CreateBattle(int numberOfPlayer) override;
    void FindBattle() override;
    void JoinBattleAt(const std::string& address) override;
    void OnClickCloseFindBattleButton();
    void OnClickCloseGameRoomButton();
    void JoinedBattleGotoGameroom();
    void CheckLostConnection() override;
    void OnClickConnectionLostButton();
    void OnClickNetworkErrorButton();
    void OnClickFullGameroomButton();

    // --- what the lobby asks ---
    void CreateGameroomSpace(int numberOfPlayer) override;
    engine::Node* RequestGameroomPlayerLabel() override;
    void RemoveGameroomPlayerLabel(engine::Node* label) override;
    void ClientLostConnectionInGameroom() override;
    void GameroomFullClientCannotJoin() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The lobby manager, taken now if the menus have not started yet.
    GameNetworkControl& Lobby();
    void Back();
};
