#include "ui/GameoverMenu.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "settings/GameDetailConfig.h"
#include "ui/InGameGUIControl.h"

std::string GameoverMenu::RecordKey(bool isSingleMode, int aiLevel, bool isAttackOn,
                                    bool useDifferentBlockSequence, bool useComplexBlockType,
                                    int gameSpeed, int specialItemRate) {
    std::string recordKey;
    if (isSingleMode) {
        recordKey = "Single-";
    } else {
        recordKey = "AI-L" + std::to_string(aiLevel);
        recordKey += isAttackOn ? "-AttOn" : "-AttOff";
        recordKey += useDifferentBlockSequence ? "-UseDiff-" : "-UseSame-";
    }
    recordKey += useComplexBlockType ? "UseComplex-" : "UseSimple-";
    recordKey += "S" + std::to_string(gameSpeed);
    recordKey += "I" + std::to_string(specialItemRate);
    return recordKey;
}

std::string GameoverMenu::RecordText(int value) {
    return value == 0 ? "----" : std::to_string(value);
}

void GameoverMenu::SetLabel(engine::Node* label, const std::string& text) {
    if (!label) return;
    if (!label->text) label->text.emplace();
    label->text->text = text;
}

void GameoverMenu::SetShown(engine::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

int GameoverMenu::LoadRecord(const std::string& recordKey) {
    return std::max(0, engine().store().GetInt(recordKey));
}

void GameoverMenu::SaveRecord(const std::string& recordKey, int data) {
    engine::KeyValueStore& store = engine().store();
    store.SetInt(recordKey, data);
    store.Save();
}

void GameoverMenu::SingleGameover() {
    isSingleMode = true;
    SetShown(battleState, false);
    // The games-played line takes the place of the missing wins and losses.
    if (playedState) playedState->localPosition = {0, 140, 0};
}

void GameoverMenu::CreateKey() {
    const GameDetailConfig& config = GameDetailConfig::share(engine());
    key = RecordKey(isSingleMode, config.AILevel(), config.isAttackOn(),
                    config.useDifferentBlockSequence(), config.useComplexBlockType(),
                    config.GameSpeed(), config.SpecialItemRate());
}

void GameoverMenu::UpdatedBattleState(bool isWin) {
    int wins = LoadRecord(key + "-Win");
    int losses = LoadRecord(key + "-Lose");
    if (isWin) {
        ++wins;
        SaveRecord(key + "-Win", wins);
        SetLabel(title, "You Win");
    } else {
        ++losses;
        SaveRecord(key + "-Lose", losses);
        SetLabel(title, "You Lose");
    }
    SetLabel(winState, RecordText(wins));
    SetLabel(loseState, RecordText(losses));
}

void GameoverMenu::AddPlayedTime() {
    const int played = LoadRecord(key + "-Played") + 1;
    SaveRecord(key + "-Played", played);
    SetLabel(playedTimesLabel, std::to_string(played));
}

void GameoverMenu::UpdateRecord(int score, int line) {
    const int best = LoadRecord(key + "-Score");
    const int bestLines = LoadRecord(key + "-Line");
    // The best labels show the records as they stood before this game.
    SetLabel(bestScore, RecordText(best));
    SetLabel(bestLine, RecordText(bestLines));
    SetLabel(currentScore, RecordText(score));
    SetLabel(currentLine, RecordText(line));
    if (score > best) SaveRecord(key + "-Score", score);
    if (line > bestLines) SaveRecord(key + "-Line", line);
}

void GameoverMenu::Show() {
    node().SetActive(true);
    if (!hasAppeared_) {
        hasAppeared_ = true;
        // The controls vanish before the reveal starts.
        if (menu) menu->Gameover();
    }
    Reveal();
}

engine::Routine GameoverMenu::Reveal() {
    for (engine::Node* part :
         {background, title, playedState, battleState, oldState, currentState, button}) {
        SetShown(part, false);
    }
    co_await engine::Seconds(backgroundDelay);
    SetShown(background, true);
    co_await engine::Seconds(stepDelay);
    SetShown(title, true);
    co_await engine::Seconds(stepDelay);
    SetShown(playedState, true);
    if (!isSingleMode) {
        co_await engine::Seconds(stepDelay);
        SetShown(battleState, true);
    }
    co_await engine::Seconds(stepDelay);
    SetShown(oldState, true);
    co_await engine::Seconds(stepDelay);
    SetShown(currentState, true);
    co_await engine::Seconds(stepDelay);
    SetShown(button, true);
}
