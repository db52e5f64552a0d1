#include "ui/MenuEffect.h"

#include "engine/Engine.h"
#include "engine/Node.h"

void MenuEffect::Popup() {
    // A panel sent down a moment ago must not grow back late, nor vanish once it has come up.
    StopAllRoutines();
    engine().tweens().Stop(goDown_);
    node().SetActive(true);
    node().localScale = {0, 0, 0};
    Invoke([this] { StartPopup(); }, popupDelay);
}

void MenuEffect::StartPopup() {
    engine().tweens().ScaleTo(node(), {1, 1, 1}, animationTime, {}, this);
}

void MenuEffect::GoDown() {
    StopAllRoutines();
    goDown_ = engine().tweens().ScaleTo(
        node(), {0, 0, 0}, animationTime, [this] { FinishedGoDown(); }, this);
}

void MenuEffect::FinishedGoDown() {
    node().SetActive(false);
}
