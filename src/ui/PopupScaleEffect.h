#pragma once

#include "engine/Component.h"
#include "engine/TweenManager.h"

// The pop-up and go-down animation of a panel or screen (the node it sits on): it pops up from
// nothing and goes down to nothing, then hides.
class PopupScaleEffect : public engine::Component {
public:
    static constexpr float popupDelay = 0.1f;
    static constexpr float animationTime = 0.15f;

    // The scale it grows to: below 1 where the screen is too small for the panel.
    float fullScale = 1;

    // Active at scale 0 at once; grows to full size from popupDelay on.
    void Popup();
    void StartPopup();
    // Shrinks to nothing in animationTime, and only then is the node inactive.
    void GoDown();
    void FinishedGoDown();
    // Shrinking away: still active, but already on its way out.
    bool isGoingDown() const { return goDown_ != 0; }
    // Active, grown to its full scale and not going down.
    bool isGrown() const;

private:
    engine::TweenManager::Id popup_ = 0;
    engine::TweenManager::Id goDown_ = 0;
};
