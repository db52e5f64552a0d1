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
    // Solves for the camera x that puts the board's edge at the margin. With the edge at -5 and a
    // half width of 10 it gives -5 + 10 * 0.96 = 4.6: the screen then starts at -5.4, and the gap
    // of 0.4 is 2% of 20.
    const float fit = keep->node().worldPosition().x + boardLeft + halfWidth * (1 - 2 * margin);
    return std::max(sceneX, fit);
}

void OpponentViewFit::Update() {
    // A fitted layout places the camera itself, and calls Refit once back to the tables.
    if (keep && keep->isFitted()) return;
    const engine::Screen& screen = engine().screen();
    // The board view sizes the camera when it starts, which may come after this one's first look.
    const float size = keep && keep->cam ? keep->cam->orthographicSize : 0;
    if (screen.width != width_ || screen.height != height_ || size != size_) Refit();
}

void OpponentViewFit::Refit() {
    const engine::Screen& screen = engine().screen();
    width_ = screen.width;
    height_ = screen.height;
    if (!keep || !keep->cam) return;
    size_ = keep->cam->orthographicSize;
    const float x = HomeX();
    if (x == keep->camHomePosition.x) return;
    keep->camHomePosition.x = x;
    keep->ChangeView(keep->currentView());  // the chosen view, from the new home
}
