#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"

class NetworkUIMenuEffect;

namespace engine {
class Engine;
class Node;
}  // namespace engine

// The game room screen: one name label per room slot, handed to the players' lobby records as
// they arrive and given back when they leave.
class GameRoomMenu final : public engine::Component {
public:
    static constexpr float firstLabelY = 240.0f;
    static constexpr float labelSpacing = 120.0f;
    static constexpr const char* freeLabelText = "- - -";

    // Makes one name label (a node with a text) under `parent`.
    using LabelTemplate = std::function<engine::Node&(engine::Engine&, engine::Node& parent)>;

    // --- set with the scene ---
    LabelTemplate labelTemplate;
    engine::Node* playersName = nullptr;
    NetworkUIMenuEffect* menuEffet = nullptr;

    std::vector<engine::Node*> empty;  // free labels, in screen order
    std::vector<engine::Node*> full;   // labels held by a player
    bool isEnable() const { return isEnable_; }

    void CreatePlayerSpace(int number);
    engine::Node* RequestPlayerLabel();
    void RemovePlayerLabel(engine::Node* label);
    void Popup();
    void GoDown();
    // Gone at once, without the effect.
    void Hide();

protected:
    void OnEnable() override;

private:
    bool isEnable_ = false;
};
