/*
 * Fits both cameras and the anchored nodes to the window. Each frame the sizes and positions are
 * worked out afresh from the root's reference width and the current aspect, so repeating the work
 * does not accumulate. A changed window size first goes through a relayout, which picks the screen
 * class and reference width, applies them, and only then has the controller place its buttons.
 */
#include "scenes/InterfaceLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Routine.h"
#include "ui/InGameGUIControl.h"
#include "ui/InterfaceRoot.h"
#include "ui/MenuEffect.h"
#include "ui/ScreenAnchor.h"

namespace {

// Width over height, from the camera if it gives a positive finite value, otherwise from the
// screen; 1 when the screen has no height, so callers can divide by it.
float Aspect(const engine::Camera* camera, const engine::Screen& screen) {
    if (camera) {
        const float a = camera->aspect();
        if (a > 0 && std::isfinite(a)) return a;
    }
    return screen.height > 0 ? float(screen.width) / float(screen.height) : 1.0f;
}

}  // namespace

float InterfaceLayout::interfaceHeight() const {
    const float width = root ? root->referenceWidth : InterfaceRoot::defaultReferenceWidth;
    return width / Aspect(cam, engine().screen());
}

float InterfaceLayout::unitsPerPixel() const {
    const float width = root ? root->referenceWidth : InterfaceRoot::defaultReferenceWidth;
    const float pixels = cam ? cam->pixelRect().width : float(engine().screen().width);
    return pixels > 0 ? width / pixels : 1.0f;
}

void InterfaceLayout::Start() {
    startFrame_ = engine().frame();
    width_ = engine().screen().width;
    height_ = engine().screen().height;
    Apply();
}

void InterfaceLayout::Update() {
    const engine::Screen& screen = engine().screen();
    if (screen.width != width_ || screen.height != height_) {
        width_ = screen.width;
        height_ = screen.height;
        Relayout();
    }
    Apply();
}

void InterfaceLayout::Apply() {
    const float width = root ? root->referenceWidth : InterfaceRoot::defaultReferenceWidth;
    const float height = interfaceHeight();
    // An orthographic size is half the visible height.
    if (cam) cam->orthographicSize = height / 2;
    const float perPixel = unitsPerPixel();
    for (ScreenAnchor* anchor : anchors) {
        if (!anchor) continue;
        engine::Vec3& p = anchor->node().localPosition;
        // Anchors run from 0 to 1 with the origin at the centre: 0 gives minus half the width, 0.5
        // the middle. The pixel offset is converted to interface units.
        p.x = (anchor->anchor.x - 0.5f) * width + anchor->pixelOffset.x * perPixel;
        p.y = (anchor->anchor.y - 0.5f) * height + anchor->pixelOffset.y * perPixel;
    }
    if (boardCamera) {
        // The board view sizes its camera when it starts; a narrow window then gets more
        // height, so the board's width still fits.
        if (baseBoardSize_ <= 0) baseBoardSize_ = boardCamera->orthographicSize;
        const float aspect = Aspect(boardCamera, engine().screen());
        // With a base of 16 and a half width of 11.5, an aspect of 0.5 gives 23, while 1 keeps 16.
        // The base is stored once, since reading back a widened size would stop the view from
        // shrinking again.
        boardCamera->orthographicSize = std::max(baseBoardSize_, boardHalfWidth / aspect);
    }
}

void InterfaceLayout::Relayout() {
    if (!menu) return;
    const engine::Rect pixels =
        cam ? cam->pixelRect() : engine::Rect{0, 0, float(width_), float(height_)};
    // Height over width, the inverse of Aspect: 1080 by 1920 gives about 1.78.
    menu->ratio = pixels.width > 0 ? pixels.height / pixels.width : 1.0f;
    const auto screenClass = InGameGUIControl::ScreenClassOf(menu->ratio);
    menu->isPadResolution = screenClass == InGameGUIControl::ScreenClass::Pad;
    menu->isPhone4Resolution = screenClass == InGameGUIControl::ScreenClass::Phone3To2;
    menu->is16To10Resolution = screenClass == InGameGUIControl::ScreenClass::SixteenToTen;
    if (root) {
        // Must be set before Apply, which derives the camera size and anchor positions from it.
        root->referenceWidth = menu->isPadResolution ? InGameGUIControl::padReferenceWidth
                                                     : InterfaceRoot::defaultReferenceWidth;
    }
    Apply();  // the reference point moves with the new shape before the buttons are placed
    // Before the controller's own first layout there is nothing to move yet.
    const std::int64_t enableFrame =
        startFrame_ + engine::FramesFor(InGameGUIControl::enableButtonsDelay);
    if (engine().frame() <= enableFrame || menu->isDemoScene()) return;
    engine::Node* option = menu->optionButton;
    engine::Node* keys = menu->controlKeys ? &menu->controlKeys->node() : nullptr;
    // Visibility is read before EnableButtons and put back after it, so a resize cannot reveal a
    // hidden group or hide a shown one.
    const bool optionShown = option && option->activeSelf();
    const bool keysShown = keys && keys->activeSelf();
    menu->EnableButtons();
    if (option) option->SetActive(optionShown);
    if (keys) keys->SetActive(keysShown);
}
