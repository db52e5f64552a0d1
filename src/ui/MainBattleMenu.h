#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"

class GameDetailConfig;

namespace engine {
class Node;
}

// A battle panel of the main menu: the computer battle panel (level, attack and sequence
// labels) or the network battle panel (no level label). Refreshes its labels each time it shows.
class MainBattleMenu final : public engine::Component {
public:
    static constexpr std::string_view battleScene = "AIBattleMode";

    // --- set with the scene ---
    engine::Node* title = nullptr;
    engine::Node* AI_label = nullptr;
    engine::Node* attackLabel = nullptr;
    engine::Node* sequenceLabel = nullptr;

    GameDetailConfig* config = nullptr;  // taken each time the panel shows

    // The label keys by option value.
    static std::string_view AILevelKey(int level);
    static std::string_view AttackKey(bool isAttackOn);
    static std::string_view SequenceKey(bool useDifferentBlockSequence);

    void OnClickChangeAILevel();
    void OnClickChangeAttackType();
    void OnClickChangeSequenceType();
    void OnClickStartBattle();
    void OnClickCreatePvpBattle();
    void OnClickJoinPvpBattle();
    std::string Lang(std::string_view key);

    void RefreshLabels();

protected:
    void OnEnable() override;

private:
    GameDetailConfig& Config();
    void Show(engine::Node* label, std::string_view key);
};
