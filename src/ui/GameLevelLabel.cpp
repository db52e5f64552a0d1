#include "ui/GameLevelLabel.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "ui/LanguageFont.h"

void GameLevelLabel::Start() {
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

void GameLevelLabel::UpdateLabel(int level) {
    if (!levelLabel) return;
    if (!levelLabel->text) levelLabel->text.emplace();
    levelLabel->text->text = "L" + std::to_string(level);
}

void GameLevelLabel::PopMessage(const std::string& text) {
    if (!messageLabel) return;
    if (!messageLabel->text) messageLabel->text.emplace();
    messageLabel->text->text = text;
    FadeOut();
}

engine::Routine GameLevelLabel::FadeOut() {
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
