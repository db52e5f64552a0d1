/*
 * Plays the end of a network match as one timed sequence: background and title node after 0.5 s,
 * the title's text at 1.5 s, the button at 1.9 s. Both entry points set what the title will say
 * and then restart that sequence; once an ending other than a win or loss is set, later calls
 * change nothing.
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
    // A match that ended otherwise has no other result to show after all.
    if (ending) return;
    node().SetActive(true);
    winState = isWin;
    StopAllRoutines();
    ResultSequence();
}

void NetworkGameoverMenu::ShowEnding(const std::string& titleText, const std::string& lines) {
    if (ending) return;
    ending = titleText;
    node().SetActive(true);
    if (detail && detail->text) detail->text->text = lines;
    // Cuts off a win or loss sequence still running; the new run finds `ending` set and writes it
    // instead of the result.
    StopAllRoutines();
    ResultSequence();
}

engine::Routine NetworkGameoverMenu::ResultSequence() {
    co_await engine::Seconds(backgroundDelay);
    if (background) background->SetActive(true);
    if (title) title->SetActive(true);
    co_await engine::Seconds(titleDelay);
    if (title && title->text) title->text->text = ending ? *ending : winState ? winText : lossText;
    if (ending && detail) detail->SetActive(true);
    co_await engine::Seconds(buttonDelay);
    if (button) button->SetActive(true);
}
