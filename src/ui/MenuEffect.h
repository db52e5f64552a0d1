#pragma once

#include "engine/Component.h"
#include "engine/TweenManager.h"

// The pop-up and go-down animation of a panel (the node it sits on).
class MenuEffect final : public engine::Component {
public:
    static constexpr float popupDelay = 0.1f;
    static constexpr float animationTime = 0.15f;

    // Shows the panel at scale 0 and grows it to full size after a short delay.
    void Popup();
    void StartPopup();
    // Shrinks the panel to nothing, then hides it.
    void GoDown();
    void FinishedGoDown();

private:
    engine::TweenManager::Id goDown_ = 0;
};
