#include "scenes/OpponentViewFit.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "ui/KeepGameboardPosition.h"

float OpponentViewFit::HomeX() const {
    if (!keep || !keep->cam) return sceneX;
    const engine::Camera& cam = *keep->cam;
    const float halfWidth = cam.orthographicSize * cam.aspect();
    const float fit = keep->node().worldPosition().x + boardLeft + halfWidth * (1 - 2 * margin);
    return std::max(sceneX, fit);
}

void OpponentViewFit::Update() {
    // A fitted layout places the camera itself; once back to the table, the home is found anew.
    if (keep && keep->isFitted()) {
        width_ = height_ = 0;
        return;
    }
    const engine::Screen& screen = engine().screen();
    if (!keep || !keep->cam || (screen.width == width_ && screen.height == height_)) return;
    width_ = screen.width;
    height_ = screen.height;
    const float x = HomeX();
    if (x == keep->camHomePosition.x) return;
    keep->camHomePosition.x = x;
    keep->ChangeView(keep->currentView());  // the chosen view, from the new home
}
