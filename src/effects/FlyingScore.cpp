/*
 * Writes a score onto a label and starts a routine that lifts and fades it, one step a frame.
 * ReadBaseColor also makes sure the label has a text, so Show calls it before touching that text.
 */
#include "effects/FlyingScore.h"

#include "engine/Node.h"

engine::Node& FlyingScore::Label() const {
    return label ? *label : node();
}

void FlyingScore::ReadBaseColor() {
    if (hasBaseColor_) return;
    engine::Node& target = Label();
    if (!target.text) target.text.emplace();
    baseColor_ = target.text->color;
    hasBaseColor_ = true;
}

void FlyingScore::Show(const std::string& text, float positionY) {
    ReadBaseColor();
    engine::Node& target = Label();
    target.text->text = text;
    target.localPosition = {labelX, positionY, labelZ};
    engine::Color color = baseColor_;
    color.a = 1.0f;
    target.text->color = color;
    Fade();
}

engine::Routine FlyingScore::Fade() {
    engine::Ref<engine::Node> target = Label();
    engine::Vec3 position = target->localPosition;
    engine::Color color = target->text->color;
    for (int step = 0; step < fadeSteps; ++step) {
        co_await engine::EndOfFrame();
        // The label may have gone during the wait; the fade then ends here.
        if (!target || !target->text) co_return;
        position.y += risePerStep;
        color.b -= fadePerStep;
        color.a -= fadePerStep;
        target->localPosition = position;
        target->text->color = color;
    }
    // Twenty steps take only 0.6 off alpha, from 1 to 0.4, so clearing the text hides what
    // remains.
    target->text->text.clear();
}
