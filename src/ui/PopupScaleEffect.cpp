#include "ui/PopupScaleEffect.h"

#include "engine/Engine.h"
#include "engine/Node.h"

void PopupScaleEffect::Popup() {
    // A node sent down a moment ago must neither vanish after it came up again nor grow twice.
    StopAllRoutines();
    engine().tweens().Stop(goDown_);
    goDown_ = 0;
    node().SetActive(true);
    node().localScale = {0, 0, 0};
    Invoke([this] { StartPopup(); }, popupDelay);
}

void PopupScaleEffect::StartPopup() {
    popup_ = engine().tweens().ScaleTo(node(), {fullScale, fullScale, fullScale}, animationTime, {},
                                       this);
}

void PopupScaleEffect::GoDown() {
    // A growth still under way would fight the shrink.
    StopAllRoutines();
    engine().tweens().Stop(popup_);
    engine().tweens().Stop(goDown_);
    goDown_ = engine().tweens().ScaleTo(
        node(), {0, 0, 0}, animationTime, [this] { FinishedGoDown(); }, this);
}

void PopupScaleEffect::FinishedGoDown() {
    goDown_ = 0;
    node().SetActive(false);
}

bool PopupScaleEffect::isGrown() const {
    return node().activeInHierarchy() && !isGoingDown() && node().localScale.x >= fullScale &&
           node().localScale.y >= fullScale;
}
