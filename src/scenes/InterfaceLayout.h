#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"

class InGameGUIControl;
class InterfaceRoot;
class ScreenAnchor;

namespace engine {
class Camera;
}

// Keeps the interface fitted to the window: the interface camera spans the root's reference
// width across the screen, anchored elements sit at their points of the screen, and the board
// camera always shows the whole width of the board and its side columns. When the window changes
// shape it lays out the in-game buttons again for the new screen class, keeping what is shown
// and what is hidden as it was.
class InterfaceLayout final : public engine::Component {
public:
    // Set with the scene.
    InterfaceRoot* root = nullptr;
    engine::Camera* cam = nullptr;  // the interface camera
    std::vector<ScreenAnchor*> anchors;
    InGameGUIControl* menu = nullptr;
    engine::Camera* boardCamera = nullptr;
    // Half the width, in world units, that the board camera must always show.
    float boardHalfWidth = 11.5f;

    // Interface units from the bottom to the top of the screen.
    float interfaceHeight() const;
    // Interface units per pixel.
    float unitsPerPixel() const;
    void Apply();

protected:
    void Start() override;
    void Update() override;

private:
    void Relayout();

    int width_ = 0;
    int height_ = 0;
    std::int64_t startFrame_ = 0;
    float baseBoardSize_ = 0;  // the size the board view chose, before any widening
};
