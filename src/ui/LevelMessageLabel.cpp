/*
 * Writes a level and a message into two optional label nodes, and fades the message out frame by
 * frame from the colour saved on start.
 */
#include "ui/LevelMessageLabel.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "settings/LanguageFont.h"

void LevelMessageLabel::Start() {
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

void LevelMessageLabel::ShowLevel(int level) {
    if (!levelLabel) return;
    if (!levelLabel->text) levelLabel->text.emplace();
    levelLabel->text->text = "L" + std::to_string(level);
}

void LevelMessageLabel::SetMessage(const std::string& text) {
    if (!messageLabel) return;
    if (!messageLabel->text) messageLabel->text.emplace();
    messageLabel->text->text = text;
}

engine::Routine LevelMessageLabel::FadeOut() {
    // A copy is faded, so the saved colour keeps its opacity for the next fade.
    engine::Color working = color;
    int count = 0;
    co_await engine::EndOfFrame();
    for (;;) {
        working.a -= fadePerFrame;
        messageLabel->text->color = working;
        ++count;
        // Counting the steps, not testing the opacity, ends the fade: at 0.02 a step, full opacity
        // needs 50 frames to reach zero.
        if (count >= fadeFrames_) {
            messageLabel->text->text.clear();
            co_return;
        }
        co_await engine::EndOfFrame();
    }
}
