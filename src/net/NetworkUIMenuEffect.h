#pragma once

#include "engine/Component.h"
#include "engine/TweenManager.h"

// The scale effect of one network screen (the node it sits on): pops up from nothing and goes
// down to nothing, then hides.
class NetworkUIMenuEffect final : public engine::Component {
public:
    static constexpr float popupDelay = 0.1f;
    static constexpr float animationTime = 0.15f;

    // Active at scale 0 at once; grows to full size from popupDelay on.
    void Popup();
    void StartPopup();
    // Shrinks to nothing in animationTime, and only then is the screen inactive.
    void GoDown();
    void FinishedGoDown();

private:
    engine::TweenManager::Id popup_ = 0;
    engine::TweenManager::Id goDown_ = 0;
};
