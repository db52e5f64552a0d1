/*
 * Holds one found battle and joins it in two steps: JoinBattle stops the network, and after
 * joinDelay DelayJoinAction asks the lobby whether a join is possible, then changes the screen and
 * joins.
 */
#include "net/GameBattleDetail.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/GameNetworkControl.h"
#include "net/NetworkAddressControl.h"
#include "net/NetworkUIModule.h"

void GameBattleDetail::Initial(const std::string& battleAddress, const std::string& battleName) {
    // Kept because the join reads it only after the delay.
    ipAddress = battleAddress;
    if (nameLabel && nameLabel->text) nameLabel->text->text = battleName;
}

void GameBattleDetail::JoinBattle() {
    NetworkAddressControl::share(engine()).StopNetwork();
    Invoke([this] { DelayJoinAction(); }, joinDelay);
}

void GameBattleDetail::DelayJoinAction() {
    GameNetworkControl& lobby = GameNetworkControl::share(engine());
    // A second tap, or a tap while this device already plays, joins nothing more.
    if (!lobby.CanJoinNewBattle()) return;
    if (control) control->JoinedBattleGotoGameroom();
    lobby.JoinBattle(ipAddress);
}
