#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

class BackgroundEffect;
class GameDetailConfig;

namespace engine {
class Node;
}

// The options panel of the main menu: block set, sound, control scheme, item rate and speed.
// Refreshes its labels (and the block-set preview) each time it shows.
class MainOptionMenu final : public engine::Component {
public:
    // --- set with the scene ---
    engine::Node* simpleControlButton = nullptr;
    engine::Node* blockLabel = nullptr;
    engine::Node* soundLabel = nullptr;
    engine::Node* controlLabel = nullptr;
    engine::Node* specialItemLabel = nullptr;
    engine::Node* speedLabel = nullptr;
    BackgroundEffect* brick = nullptr;
    // The buttons top to bottom, centred on the panel `rowStep` apart; a hidden one leaves no
    // gap.
    std::vector<engine::Node*> rows;
    float rowStep = 0;
    // Two on a screen on its side too low for one: the rows then go left and right, then down,
    // `columnStep` apart.
    int columns = 1;
    float columnStep = 0;

    GameDetailConfig* config = nullptr;  // taken each time the panel shows

    // The label keys by option value.
    static std::string_view BlockKey(bool useComplexBlockType);
    static std::string_view SoundKey(bool isSoundOn);
    static std::string_view ControlKey(bool useSimpleControl);
    static std::string_view SpecialItemKey(int rate);
    static std::string_view SpeedKey(int speed);

    void ChangeBlockType();
    void ChangeSound();
    void ChangeControl();
    void ChangeSpecialItem();
    void ChangeSpeed();
    std::string Lang(std::string_view key);

    void RefreshLabels();
    void LayOutRows();

protected:
    void OnEnable() override;

private:
    GameDetailConfig& Config();
    void Show(engine::Node* label, std::string_view key);
    void RefreshBlockLabel();
};
