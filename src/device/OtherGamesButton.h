#pragma once

#include <string>
#include <vector>

#include "device/DeviceConfig.h"
#include "engine/Component.h"

namespace engine {
class Node;
}

// A menu button that shows one of the maker's other games, a different one each time it is
// shown, and opens its store page when pressed. Make it on an inactive node and set its fields
// before the node is first shown: that is when it is created.
class OtherGamesButton final : public engine::Component {
public:
    // The caption's text, when the caption is a text.
    static constexpr const char* captionKey = "k_tryThisGame";

    // The maker's games, this one among them; left empty, the table of the device settings.
    std::vector<DeviceConfig::OtherGame> games;
    std::string currentGameName;     // this game's own entry, never shown
    engine::Node* button = nullptr;  // the picture button
    engine::Node* label = nullptr;   // its caption
    int index = -1;                  // the entry shown, -1 before any

    // Picks another game at random and shows its picture.
    void UpdateButton();
    void OnClickButton();
    void OpenLink();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
