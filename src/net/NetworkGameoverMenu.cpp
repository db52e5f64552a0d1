/*
 * Shows the end of a network match in timed steps. Show() and ShowNoResult() store the outcome,
 * activate the node and restart ResultSequence(), which reads that outcome only when it fills in
 * the title.
 */
#include "net/NetworkGameoverMenu.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "ui/InGameGUIControl.h"

void NetworkGameoverMenu::OnEnable() {
    if (shownBefore_) return;
    shownBefore_ = true;
    // The in-game controls make way for the result.
    if (mainMenu) mainMenu->Gameover();
}

void NetworkGameoverMenu::Show(bool isWin) {
    // A match stopped out of sync has no result to show after all.
    if (noResult) return;
    node().SetActive(true);
    winState = isWin;
    // Ends a sequence still waiting, so that two never reveal the parts side by side.
    StopAllRoutines();
    ResultSequence();
}

void NetworkGameoverMenu::ShowNoResult(const std::string& titleText, const std::string& lines) {
    noResult = titleText;
    node().SetActive(true);
    if (detail && detail->text) detail->text->text = lines;
    StopAllRoutines();
    ResultSequence();
}

engine::Routine NetworkGameoverMenu::ResultSequence() {
    // The delays add up: background at 0.5 s, title text at 1.5 s, button at 1.9 s.
    co_await engine::Seconds(backgroundDelay);
    if (background) background->SetActive(true);
    if (title) title->SetActive(true);
    co_await engine::Seconds(titleDelay);
    if (title && title->text)
        title->text->text = noResult ? *noResult : winState ? winText : lossText;
    if (noResult && detail) detail->SetActive(true);
    co_await engine::Seconds(buttonDelay);
    if (button) button->SetActive(true);
}
