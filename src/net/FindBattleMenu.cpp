/*
 * Fills the list of found battles. Initial hooks the lobby's callback to AddBattleDetail, which
 * makes an entry, hands it its address and name and places it below the earlier ones. OnEnable
 * requests destruction of the old entries and OnDisable resets the position counter, so a new
 * showing starts again at the top.
 */
#include "net/FindBattleMenu.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/GameBattleDetail.h"
#include "net/GameNetworkControl.h"

void FindBattleMenu::Initial() {
    GameNetworkControl::share(engine()).addBattleDetail = [this](const std::string& address,
                                                                 const std::string& name) {
        AddBattleDetail(address, name);
    };
}

std::size_t FindBattleMenu::entryCount() const {
    if (!GameRooms) return 0;
    std::size_t live = 0;
    // A node whose destruction was requested can still be among the children, so it is left out.
    for (std::size_t i = 0; i < GameRooms->childCount(); ++i)
        if (!GameRooms->child(i)->destroyRequested()) ++live;
    return live;
}

void FindBattleMenu::OnEnable() {
    if (message) message->SetActive(true);
    if (title) title->SetActive(false);
    if (!GameRooms) return;
    for (std::size_t i = 0; i < GameRooms->childCount(); ++i)
        engine().Destroy(*GameRooms->child(i));
}

void FindBattleMenu::OnDisable() {
    count = 0;
}

void FindBattleMenu::AddBattleDetail(const std::string& battleAddress,
                                     const std::string& battleName) {
    if (!entryTemplate || !GameRooms) return;
    engine::Node& entry = entryTemplate(engine(), *GameRooms);
    if (auto* detail = entry.GetComponent<GameBattleDetail>()) {
        detail->control = control;
        detail->Initial(battleAddress, battleName);
    }
    entry.localScale = {1, 1, 1};
    // The third entry, with count at 2, lands at 240 - 120 * 2 = 0.
    entry.localPosition = {0, firstEntryY - entrySpacing * float(count), 0};
    if (entryCount() > 0) {
        if (message) message->SetActive(false);
        if (title) title->SetActive(true);
    }
    ++count;
}
