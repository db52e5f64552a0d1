#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
}

// What the main menus ask of the network screens, which the network part of the game provides
// (NetworkUIModule): create a battle, look for one, and show a connection lost in the last
// match. The main menu binds the three callbacks when it starts.
class NetworkScreens {
public:
    virtual ~NetworkScreens() = default;

    virtual void CreateBattle(int numberOfPlayer) = 0;
    virtual void FindBattle() = 0;
    // Joins the battle at `address` and shows its game room.
    virtual void JoinBattleAt(const std::string& address) = 0;
    virtual void CheckLostConnection() = 0;

    // --- bound by the main menu ---
    std::function<void()> onClickBackFromNetworkUI;  // show the main menu again
    std::function<void()> disableNetUIPreviousMenu;  // send the battle-type menu down
    std::function<void()> disableMainmenu;           // hide the main menu at once

    // The network screens of the engine's running scene, if it has them.
    static NetworkScreens* Of(engine::Engine& engine);
};
