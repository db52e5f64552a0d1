/*
 * Pops a message by setting its text and starting the fade, if there is a label.
 */
#include "ui/GameLevelLabel.h"

void GameLevelLabel::PopMessage(const std::string& text) {
    if (!messageLabel) return;
    SetMessage(text);
    FadeOut();
}
