#include "input/HoldButton.h"

#include "board/BoardSideArea.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "input/ControlSettings.h"
#include "input/KeyLabels.h"

void HoldButton::Start() {
    TakeMaterial();
    if (!label) return;
    label->SetActive(engine().input().mousePresent);
    // The hint names the slot's key in the key set in use: 1 and 2 with the classic keys.
    const ControlAction hold = index == 0 ? ControlAction::Hold1 : ControlAction::Hold2;
    const engine::Key key = ControlSettings::share(engine()).scheme().bindings.FirstKey(hold);
    if (label->text && key != engine::Key::Unknown) {
        if (hintSize_ == 0) hintSize_ = label->text->size;
        label->text->text = KeyLabels::Label(key);
        // Long key names ("Space", "LShift") in a smaller size, to keep clear of the slot.
        label->text->size = label->text->text.size() > 2 ? hintSize_ * 0.55f : hintSize_;
    }
}

void HoldButton::TakeMaterial() {
    if (hasMaterial_) return;
    hasMaterial_ = true;
    if (!node().sprite) node().sprite.emplace();
    oldColor = node().sprite->color;
}

void HoldButton::OnScreenTouched() {
    if (board) board->SwapHoldItem(index);
}

void HoldButton::ShowDenied() {
    Flash(Channel::Red);
}

void HoldButton::ShowAccept() {
    Flash(Channel::Green);
}

engine::Vec3 HoldButton::position() const {
    return node().localPosition;
}

engine::Color HoldButton::tint() const {
    return node().sprite ? node().sprite->color : engine::Color{};
}

void HoldButton::SetTint(engine::Color value) {
    if (!node().sprite) node().sprite.emplace();
    node().sprite->color = value;
}

float& HoldButton::ChannelOf(engine::Color& c, Channel channel) {
    return channel == Channel::Red ? c.r : c.g;
}

engine::Routine HoldButton::Flash(Channel channel) {
    // A refusal can come before the first frame of the scene; the tint it found is the one to
    // go back to.
    TakeMaterial();
    color = tint();
    ChannelOf(color, channel) = 1.0f;
    SetTint(color);
    // Each flash keeps its own fade, so two overlapping flashes both run to their end.
    float fade = 1.0f;
    currentColor = fade;
    co_await engine::Seconds(flashHold);

    engine::Color resting = oldColor;
    const float target = ChannelOf(resting, channel);
    while (fade > target) {
        fade -= flashStep;
        currentColor = fade;
        color = tint();
        ChannelOf(color, channel) = fade;
        SetTint(color);
        co_await engine::NextFrame();
    }
    SetTint(oldColor);
}
