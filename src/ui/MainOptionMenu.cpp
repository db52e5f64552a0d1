/*
 * Shows the game options as labels and changes one setting per button press. The Change methods
 * write to the shared GameDetailConfig and build the label from the value read back, passing it
 * through a key function and then Show, which translates it. OnEnable fetches the settings,
 * refreshes the labels and lays out the visible rows again, so changes made elsewhere appear the
 * next time the panel is enabled.
 */
#include "ui/MainOptionMenu.h"

#include <array>

#include "device/DeviceCallManager.h"
#include "effects/BackgroundEffect.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "settings/GameDetailConfig.h"

namespace {

// The index is the setting's value, which does not follow the amount of items: 2 is "k_noItem" and
// 3 is "k_fewItem". Reordering the keys would mislabel the settings.
constexpr std::array<std::string_view, GameDetailConfig::maxSpecialItemRate + 1> kItemKeys = {
    "k_hasItem", "k_moreItem", "k_noItem", "k_fewItem"};
// Here too the position is the value, so 3 is "k_speedNo" and 4 is "k_speedLow". If maxGameSpeed
// grew without a new key, the extra entry would be an empty string.
constexpr std::array<std::string_view, GameDetailConfig::maxGameSpeed + 1> kSpeedKeys = {
    "k_speedNormal", "k_speedHigh", "k_speedHigher", "k_speedNo", "k_speedLow"};

}  // namespace

std::string_view MainOptionMenu::BlockKey(bool useComplexBlockType) {
    return useComplexBlockType ? "k_complexBlock" : "k_simpleBlock";
}

std::string_view MainOptionMenu::SoundKey(bool isSoundOn) {
    return isSoundOn ? "k_soundOn" : "k_soundOff";
}

std::string_view MainOptionMenu::ControlKey(bool useSimpleControl) {
    return useSimpleControl ? "k_simpleControl" : "k_complexControl";
}

// A rate outside the table, such as -1, gets the first key instead of reading past the array.
std::string_view MainOptionMenu::SpecialItemKey(int rate) {
    return rate >= 0 && rate < int(kItemKeys.size()) ? kItemKeys[rate] : kItemKeys[0];
}

std::string_view MainOptionMenu::SpeedKey(int speed) {
    return speed >= 0 && speed < int(kSpeedKeys.size()) ? kSpeedKeys[speed] : kSpeedKeys[0];
}

void MainOptionMenu::OnEnable() {
    config = &GameDetailConfig::share(engine());
    RefreshLabels();
    // The control scheme is for touch screens only.
    if (simpleControlButton) simpleControlButton->SetActive(!engine().input().mousePresent);
    // Comes after the control button is shown or hidden, because the layout counts active rows and
    // closes the gap a hidden one leaves.
    LayOutRows();
}

void MainOptionMenu::LayOutRows() {
    std::vector<engine::Node*> shown;
    for (engine::Node* row : rows) {
        if (row && row->activeSelf()) shown.push_back(row);
    }
    const std::size_t across = columns > 1 ? std::size_t(columns) : 1;
    // Division rounded up: five rows in two columns make (5 + 1) / 2 = 3 lines. With no visible
    // row the loop below does not run.
    const std::size_t lines = (shown.size() + across - 1) / across;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::size_t line = i / across, column = i % across;
        // Centres the block on zero, the first line on top. Three lines with a rowStep of 100
        // stand at 100, 0 and -100; two columns with a columnStep of 300 stand at -150 and 150,
        // and a fifth row sits alone at the left.
        shown[i]->localPosition.y = (float(lines) - 1) / 2.0f * rowStep - float(line) * rowStep;
        shown[i]->localPosition.x =
            (float(column) - (float(across) - 1) / 2.0f) * (across > 1 ? columnStep : 0.0f);
    }
}

GameDetailConfig& MainOptionMenu::Config() {
    // Lets the label and Change methods work even before OnEnable has fetched the settings.
    if (!config) config = &GameDetailConfig::share(engine());
    return *config;
}

void MainOptionMenu::RefreshLabels() {
    RefreshBlockLabel();
    Show(soundLabel, SoundKey(Config().isSoundOn()));
    Show(controlLabel, ControlKey(Config().useSimpleControl()));
    Show(specialItemLabel, SpecialItemKey(Config().SpecialItemRate()));
    Show(speedLabel, SpeedKey(Config().GameSpeed()));
}

void MainOptionMenu::RefreshBlockLabel() {
    const bool complex = Config().useComplexBlockType();
    Show(blockLabel, BlockKey(complex));
    // The flag is inverted: the brick display is passed true for simple blocks. It is rebuilt here
    // so that it matches the label.
    if (brick) brick->CreateDemoBrickList(!complex);
}

void MainOptionMenu::Show(engine::Node* label, std::string_view key) {
    if (!label) return;
    // A label node without text gets one here, so the assignments below have something to write
    // to.
    if (!label->text) label->text.emplace();
    label->text->text = Lang(key);
    // In the font of the language now in use, which may have changed since the panel was made.
    label->text->font = DeviceCallManager::share(engine()).font();
}

std::string MainOptionMenu::Lang(std::string_view key) {
    return engine().localization().Get(key);
}

void MainOptionMenu::ChangeBlockType() {
    Config().SetUseComplexBlockType(!Config().useComplexBlockType());
    RefreshBlockLabel();
}

void MainOptionMenu::ChangeSound() {
    Config().SetIsSoundOn(!Config().isSoundOn());
    Show(soundLabel, SoundKey(Config().isSoundOn()));
}

void MainOptionMenu::ChangeControl() {
    Config().SetUseSimpleControl(!Config().useSimpleControl());
    Show(controlLabel, ControlKey(Config().useSimpleControl()));
}

void MainOptionMenu::ChangeSpecialItem() {
    // No limit is applied here: at rate 3 this passes 4, and the setter decides what is kept. The
    // label therefore reads the rate back instead of reusing the sum.
    Config().SetSpecialItemRate(Config().SpecialItemRate() + 1);
    Show(specialItemLabel, SpecialItemKey(Config().SpecialItemRate()));
}

void MainOptionMenu::ChangeSpeed() {
    // As with the item rate, the step past the last speed is left to the setter, and the label
    // shows the speed it kept.
    Config().SetGameSpeed(Config().GameSpeed() + 1);
    Show(speedLabel, SpeedKey(Config().GameSpeed()));
}
