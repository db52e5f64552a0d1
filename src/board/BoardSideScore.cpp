/*
 * Shows the line count at once but lets the displayed score, delayScore, catch up with score by
 * one step per Update. Other code writes score directly, and the label follows without being told.
 */
#include "board/BoardSideScore.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "settings/LanguageFont.h"

namespace {

void SetText(engine::Node* label, const std::string& text, const std::string* font = nullptr) {
    if (!label) return;
    if (!label->text) label->text.emplace();
    label->text->text = text;
    if (font) label->text->font = *font;
}

}  // namespace

void BoardSideScore::Start() {
    const std::string font = LanguageFont(engine());
    engine::Localization& texts = engine().localization();
    SetText(lineTitle, texts.Get("k_lineLabel"), &font);
    SetText(scoreTitle, texts.Get("k_scoreLabel"), &font);
    SetText(lineLabel, std::to_string(lineNumber_), &font);
    SetText(scoreLabel, std::to_string(delayScore), &font);
}

void BoardSideScore::SetLineNumber(int lineNumber) {
    lineNumber_ = lineNumber;
    SetText(lineLabel, std::to_string(lineNumber_));
}

// Each step is at most the difference when that is 1 or more, so the display lands exactly on the
// score: 137 behind steps 50, then 10 four times down to 47, then 5 nine times, then 1 twice.
int BoardSideScore::CountUpStep(int difference) {
    if (difference >= 500) return 100;
    if (difference >= 100) return 50;
    if (difference >= 50) return 10;
    if (difference >= 5) return 5;
    return 1;
}

void BoardSideScore::Update() {
    // A score set below the shown one leaves the label unchanged, as the display only counts up.
    if (delayScore >= score) return;
    delayScore += CountUpStep(score - delayScore);
    SetText(scoreLabel, std::to_string(delayScore));
}
