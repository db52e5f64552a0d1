#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

// The menus without a mouse: one per scene, on its interface root. Of the panels it is given,
// the one showing (active at full size, not going down) has a focus among its buttons in screen
// order, top to bottom and left to right. Arrows, Tab / Shift+Tab and the pad's D-pad move it;
// Return, Space and the pad's A press the button as a click would; Backspace and the pad's B
// press the panel's way back, when it has one. Escape, the device's back key, does so too with
// the modern or custom keys, on the panels where the back key does nothing of its own.
//
// The focus shows only once one of these keys is used while a panel shows (the first press
// shows it without acting); a click, a touch or a mouse move hides it again. The mouse over a
// button of the panel lights that button faintly.
class MenuFocus final : public engine::Component {
public:
    struct Panel {
        engine::Node* node = nullptr;
        // The button that leaves the panel the way it came (Back, Stay, Resume, Close), if any.
        std::function<engine::Node*()> back;
        // The device's back key already acts on this panel (the main and quit panels, the
        // pause panel): Escape is left to it.
        bool backKeyActs = false;
        // The panel takes every key itself for now (a key slot waiting for its new key).
        std::function<bool()> keepsKeys = {};
    };

    // The interface camera, through which the mouse points at buttons.
    engine::Camera* camera = nullptr;
    std::vector<Panel> panels;

    // A way back that is always the same button.
    static std::function<engine::Node*()> Leave(engine::Node& button);

    // Some panel is up (growing or shown, not going down): the keys are the menu's, not a
    // board's, even before the panel has grown.
    bool hasKeys() const;
    // The panel whose buttons take the focus now: the first of `panels` that is shown at full
    // size, not going down, with a button to focus. -1: none.
    int ShowingPanel() const;
    // The active buttons (nodes with a collider and a ScreenTouchable) under a panel, in
    // screen order.
    static std::vector<engine::Node*> Buttons(const engine::Node& panel);
    // The same into `buttons`, which keeps its memory.
    static void CollectButtons(const engine::Node& panel, std::vector<engine::Node*>& buttons);

    engine::Node* focused() const { return focused_.get(); }
    bool isFocusShown() const { return shown_ && focused_; }
    engine::Node* hovered() const { return hovered_.get(); }
    // The picture that draws the focus, and the one over the hovered button (for tests).
    engine::Node* ring() const { return ring_; }
    engine::Node* glow() const { return glow_; }

protected:
    void Awake() override;
    void Update() override;

private:
    enum class Command { None, Previous, Next, Press, Back };
    Command CommandOf(engine::Key key, const Panel& panel) const;
    // Acts on the keys of this frame, in the order they went down; after a press the panels
    // may have changed under them, so the frame's later keys are left unread.
    void HandleKeys(const Panel& panel, const std::vector<engine::Node*>& buttons);
    engine::Node* ButtonUnderMouse(const std::vector<engine::Node*>& buttons) const;
    // Lays `picture` over `button` (hidden without one), `margin` wider on every side, in the
    // texture that suits the button's shape.
    void Mark(engine::Node& picture, engine::Node* button, float margin, const char* longTexture,
              const char* roundTexture);
    static void Press(engine::Node& button);

    int current_ = -1;
    std::vector<engine::Node*> buttons_;  // the showing panel's, kept from frame to frame
    engine::Ref<engine::Node> focused_;
    engine::Ref<engine::Node> hovered_;
    bool shown_ = false;
    bool mouseSeen_ = false;
    engine::Vec2 lastMouse_{};
    engine::Node* ring_ = nullptr;
    engine::Node* glow_ = nullptr;
};
