/*
 * Shows messages by key, looking up the text in the current language; popping one also starts its
 * fade.
 */
#include "ui/GameMessageLabel.h"

#include "engine/Engine.h"

void GameMessageLabel::ShowMessage(const std::string& key) {
    SetMessage(Lang(key));
}

void GameMessageLabel::PopMessage(const std::string& key) {
    ShowMessage(key);
    if (messageLabel) FadeOut();
}

std::string GameMessageLabel::Lang(const std::string& key) {
    return engine().localization().Get(key);
}
