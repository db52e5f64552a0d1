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
    node().SetActive(true);
    winState = isWin;
    StopAllRoutines();
    ResultSequence();
}

engine::Routine NetworkGameoverMenu::ResultSequence() {
    co_await engine::Seconds(backgroundDelay);
    if (background) background->SetActive(true);
    if (title) title->SetActive(true);
    co_await engine::Seconds(titleDelay);
    if (title && title->text) title->text->text = winState ? winText : lossText;
    co_await engine::Seconds(buttonDelay);
    if (button) button->SetActive(true);
}
