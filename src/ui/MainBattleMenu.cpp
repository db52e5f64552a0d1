/*
 * Turns clicks on a battle panel into changes of the shared game settings, then rewrites the label
 * concerned from the value the settings now hold. Label text goes from option value to key to
 * localised string, and the font comes from the device services. The remaining clicks load the
 * battle scene or hand over to the network screens.
 */
#include "ui/MainBattleMenu.h"

#include <array>

#include "device/DeviceCallManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "settings/GameDetailConfig.h"
#include "ui/NetworkScreens.h"

namespace {

// Indexed by AI level, so the order here must follow the level numbers: normal is 0, and the two
// slow levels come last, as 6 and 7. If the highest level is raised without a new key, the added
// entries are empty strings.
constexpr std::array<std::string_view, GameDetailConfig::maxAILevel + 1> kLevelKeys = {
    "k_aiNormal",   "k_aiLittleFast", "k_aiFast",     "k_aiMaster",
    "k_aiSuperman", "k_aiGod",        "k_aiVerySlow", "k_aiSlow"};

}  // namespace

std::string_view MainBattleMenu::AILevelKey(int level) {
    // A level outside the table shows as normal instead of reading past the array; -1, for one,
    // gives "k_aiNormal".
    return level >= 0 && level < int(kLevelKeys.size()) ? kLevelKeys[level] : kLevelKeys[0];
}

std::string_view MainBattleMenu::AttackKey(bool isAttackOn) {
    return isAttackOn ? "k_attackOn" : "k_attackOff";
}

std::string_view MainBattleMenu::SequenceKey(bool useDifferentBlockSequence) {
    return useDifferentBlockSequence ? "k_sequenceDiff" : "k_sequenceSame";
}

void MainBattleMenu::OnEnable() {
    config = &GameDetailConfig::share(engine());
    RefreshLabels();
}

GameDetailConfig& MainBattleMenu::Config() {
    // Fetched on first use, so a refresh or a click works even before the panel was enabled.
    if (!config) config = &GameDetailConfig::share(engine());
    return *config;
}

void MainBattleMenu::RefreshLabels() {
    if (AI_label) Show(AI_label, AILevelKey(Config().AILevel()));
    Show(attackLabel, AttackKey(Config().isAttackOn()));
    Show(sequenceLabel, SequenceKey(Config().useDifferentBlockSequence()));
}

void MainBattleMenu::Show(engine::Node* label, std::string_view key) {
    if (!label) return;
    if (!label->text) label->text.emplace();
    label->text->text = Lang(key);
    // In the font of the language now in use, which may have changed since the panel was made.
    label->text->font = DeviceCallManager::share(engine()).font();
}

std::string MainBattleMenu::Lang(std::string_view key) {
    return engine().localization().Get(key);
}

void MainBattleMenu::OnClickChangeAILevel() {
    Config().SetAILevel(Config().AILevel() + 1);
    // The level is read back, not computed here, so the label shows whatever the setter made of a
    // number past the highest level.
    if (AI_label) Show(AI_label, AILevelKey(Config().AILevel()));
}

void MainBattleMenu::OnClickChangeAttackType() {
    Config().SetIsAttackOn(!Config().isAttackOn());
    Show(attackLabel, AttackKey(Config().isAttackOn()));
}

void MainBattleMenu::OnClickChangeSequenceType() {
    Config().SetUseDifferentBlockSequence(!Config().useDifferentBlockSequence());
    Show(sequenceLabel, SequenceKey(Config().useDifferentBlockSequence()));
}

void MainBattleMenu::OnClickStartBattle() {
    engine().LoadScene(battleScene);
}

void MainBattleMenu::OnClickCreatePvpBattle() {
    if (title) title->SetActive(false);
    if (NetworkScreens* net = NetworkScreens::Of(engine())) net->CreateBattle(2);
}

void MainBattleMenu::OnClickJoinPvpBattle() {
    if (title) title->SetActive(false);
    if (NetworkScreens* net = NetworkScreens::Of(engine())) net->FindBattle();
}
