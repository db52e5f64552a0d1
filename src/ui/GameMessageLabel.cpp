#include "ui/GameMessageLabel.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "ui/LanguageFont.h"

void GameMessageLabel::Start() {
    const std::string font = LanguageFont(engine());
    if (messageLabel) {
        if (!messageLabel->text) messageLabel->text.emplace();
        color = messageLabel->text->color;
        messageLabel->text->font = font;
    }
    if (levelLabel) {
        if (!levelLabel->text) levelLabel->text.emplace();
        levelLabel->text->font = font;
    }
}

void GameMessageLabel::UpdateLevelLabel(int level) {
    if (!levelLabel) return;
    if (!levelLabel->text) levelLabel->text.emplace();
    levelLabel->text->text = "L" + std::to_string(level);
}

void GameMessageLabel::ShowMessage(const std::string& key) {
    if (!messageLabel) return;
    if (!messageLabel->text) messageLabel->text.emplace();
    messageLabel->text->text = Lang(key);
}

void GameMessageLabel::PopMessage(const std::string& key) {
    ShowMessage(key);
    if (messageLabel) FadeOut();
}

std::string GameMessageLabel::Lang(const std::string& key) {
    return engine().localization().Get(key);
}

engine::Routine GameMessageLabel::FadeOut() {
    engine::Color working = color;
    int count = 0;
    co_await engine::EndOfFrame();
    for (;;) {
        working.a -= fadePerFrame;
        messageLabel->text->color = working;
        ++count;
        if (count >= fadeFrames) {
            messageLabel->text->text.clear();
            co_return;
        }
        co_await engine::EndOfFrame();
    }
}
