/*
 * Updates the stored records of a finished game, fills the result labels and reveals the panel
 * part by part. The order of calls matters: SingleGameover sets the mode that CreateKey builds
 * into key, and the battle, played and score updates all use key to find their records. Show then
 * hides the game's controls on its first call and starts Reveal.
 */
#include "ui/GameoverMenu.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "settings/GameDetailConfig.h"
#include "ui/InGameGUIControl.h"

std::string GameoverMenu::RecordText(int value) {
    // A real result of 0, such as a game without a cleared line, shows as dashes too.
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

GameRecords GameoverMenu::records() {
    return GameRecords(GameDetailConfig::share(engine()).store());
}

int GameoverMenu::LoadRecord(const std::string& recordKey) {
    return records().LoadRecord(recordKey);
}

void GameoverMenu::SaveRecord(const std::string& recordKey, int data) {
    records().SaveRecord(recordKey, data);
}

void GameoverMenu::SingleGameover() {
    isSingleMode = true;
    SetShown(battleState, false);
    // The games-played line takes the place of the missing wins and losses.
    if (playedState) playedState->localPosition = {0, 140, 0};
}

void GameoverMenu::CreateKey() {
    key = GameRecords::RecordKey(isSingleMode, GameDetailConfig::share(engine()).options());
}

void GameoverMenu::UpdatedBattleState(bool isWin) {
    // Each counter has its own entry, made of the settings key and a suffix, so battles under
    // different options are counted apart.
    const std::string winKey = key + std::string(GameRecords::win);
    const std::string loseKey = key + std::string(GameRecords::lose);
    int wins = LoadRecord(winKey);
    int losses = LoadRecord(loseKey);
    if (isWin) {
        ++wins;
        SaveRecord(winKey, wins);
        SetLabel(title, "You Win");
    } else {
        ++losses;
        SaveRecord(loseKey, losses);
        SetLabel(title, "You Lose");
    }
    // Both totals are shown, though only the one that changed was saved.
    SetLabel(winState, RecordText(wins));
    SetLabel(loseState, RecordText(losses));
}

void GameoverMenu::AddPlayedTime() {
    const int played = records().CountOne(key, GameRecords::played);
    SetLabel(playedTimesLabel, std::to_string(played));
}

void GameoverMenu::UpdateRecord(int score, int line) {
    const std::string scoreKey = key + std::string(GameRecords::score);
    const std::string lineKey = key + std::string(GameRecords::line);
    const int best = LoadRecord(scoreKey);
    const int bestLines = LoadRecord(lineKey);
    // The best labels show the records as they stood before this game.
    SetLabel(bestScore, RecordText(best));
    SetLabel(bestLine, RecordText(bestLines));
    SetLabel(currentScore, RecordText(score));
    SetLabel(currentLine, RecordText(line));
    // Score and lines are kept apart, so the two bests may come from different games: with records
    // of 500 and 20, a game of 600 points and 15 lines stores 600 and leaves 20. A tie writes
    // nothing.
    if (score > best) SaveRecord(scoreKey, score);
    if (line > bestLines) SaveRecord(lineKey, line);
}

void GameoverMenu::Show() {
    node().SetActive(true);
    // A later Show plays the reveal again without telling the menu a second time.
    if (!hasAppeared_) {
        hasAppeared_ = true;
        // The controls vanish before the reveal starts.
        if (menu) menu->Gameover();
    }
    Reveal();
}

// In a battle the parts appear at 1.0, 1.4, 1.8, 2.2, 2.6, 3.0 and 3.4 seconds. A single game
// skips the battle part together with its delay, so the button comes at 3.0 seconds.
engine::Routine GameoverMenu::Reveal() {
    // Everything is hidden first, so parts left visible by the scene or an earlier reveal do not
    // show ahead of their turn.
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
