#pragma once

#include <string>

#include "engine/Component.h"

class NetworkUIModule;

namespace engine {
class Node;
}

// One entry of the found-battles list: the announcing device's name and the address its
// announcement came from; a tap joins that battle.
class GameBattleDetail final : public engine::Component {
public:
    static constexpr float joinDelay = 0.05f;

    // --- set with the entry ---
    engine::Node* nameLabel = nullptr;
    NetworkUIModule* control = nullptr;

    std::string ipAddress;

    void Initial(const std::string& battleAddress, const std::string& battleName);
    // The entry's tap action: listening stops at once, the join follows a moment later.
    void JoinBattle();
    void DelayJoinAction();
};
