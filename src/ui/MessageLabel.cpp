/*
 * Shows a localized line together with its background; the timed ShowMessage runs the untimed one
 * first, then schedules HideMessage.
 */
#include "ui/MessageLabel.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "settings/LanguageFont.h"

void MessageLabel::Start() {
    if (!message) return;
    // The text part is optional, so it is created here for the font to have a place.
    if (!message->text) message->text.emplace();
    message->text->font = LanguageFont(engine());
}

void MessageLabel::ShowMessage(const std::string& key, float time) {
    ShowMessage(key);
    if (!key.empty()) Invoke([this] { HideMessage(); }, time);
}

void MessageLabel::ShowMessage(const std::string& key) {
    if (key.empty()) {
        if (message && message->text) message->text->text.clear();
        if (background) background->SetActive(false);
        return;
    }
    if (message) {
        if (!message->text) message->text.emplace();
        message->text->text = engine().localization().Get(key);
        message->text->color.a = 1.0f;
    }
    if (background) background->SetActive(true);
}

// Only the opacity drops: the string and the background stay, and the next ShowMessage must set
// alpha back to 1.
void MessageLabel::HideMessage() {
    if (message && message->text) message->text->color.a = 0.0f;
}
