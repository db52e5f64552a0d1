#pragma once

#include "engine/Component.h"

class KeepGameboardPosition;

// Keeps the computer's board against the left edge of the screen. The board views place it for
// tall screens, where the scene's camera position leaves it left of the player's board; on a
// squarer or wider window its camera shows more to the sides and would bring it towards the
// middle, over the player's board. So its home view moves the camera right, never left, until
// the board's left edge is near the screen's. Follows the window when it changes shape.
class OpponentViewFit final : public engine::Component {
public:
    static constexpr float margin = 0.02f;  // of the screen's width, left of the board

    // Set with the scene.
    KeepGameboardPosition* keep = nullptr;
    float boardLeft = 0;  // world units from the board's root to its left edge (side columns too)
    float sceneX = 0;     // the camera's own home x

    // The camera's home x for the camera's present size and viewport.
    float HomeX() const;
    // The home for the screen as it is now.
    void Refit();

protected:
    void Update() override;

private:
    int width_ = 0;
    int height_ = 0;
    float size_ = 0;
};
