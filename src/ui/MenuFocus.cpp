/*
 * Lets keys and a game pad work the menu's buttons. Each frame it finds the first grown panel with
 * a button, lists that panel's buttons in reading order, keeps or resets the focus, and turns the
 * pressed keys into moves, presses or a way back. A ring marks the focus once a key has been used;
 * moving the mouse, clicking or touching hides it, and a faint glow marks the button under the
 * mouse instead. Both pictures are made once and moved from button to button.
 */
#include "ui/MenuFocus.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Physics.h"
#include "input/ControlSettings.h"
#include "input/HumanTouchControl.h"
#include "input/ScreenTouchable.h"
#include "ui/PopupScaleEffect.h"

namespace {

using engine::Key;
using engine::Node;

constexpr engine::Color kRingColor{1.0f, 0.84f, 0.30f, 1};
// Faint enough that a button under a resting mouse still reads as the same button.
constexpr engine::Color kGlowColor{1, 1, 1, 0.10f};
// Added on each side, so the ring is 20 units wider and higher than its button.
constexpr float kRingMargin = 10.0f;
// Over the button's face, under its caption.
constexpr int kGlowOrder = 3;
constexpr int kRingOrder = 4;

const PopupScaleEffect* EffectOf(const Node& panel) {
    return panel.GetComponent<PopupScaleEffect>();
}

// Already true while a panel is still growing, but false as soon as it starts to go down.
bool IsUp(const Node& panel) {
    const PopupScaleEffect* effect = EffectOf(panel);
    return panel.activeInHierarchy() && !(effect && effect->isGoingDown());
}

bool IsGrown(const Node& panel) {
    const PopupScaleEffect* effect = EffectOf(panel);
    // A panel without the effect has no animation to wait for, so being active is enough.
    return effect ? effect->isGrown() : panel.activeInHierarchy();
}

bool IsButton(const Node& node) {
    // A node can still be in the tree after its destruction was requested; it must not be offered
    // as a button any more.
    return node.collider && node.GetComponent<ScreenTouchable>() && !node.destroyRequested();
}

// Walks depth first, adding a button before those beneath it. A node that is switched off hides
// its whole subtree.
void Collect(const Node& node, std::vector<Node*>& buttons) {
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        Node* child = node.child(i);
        if (!child->activeSelf() || child->destroyRequested()) continue;
        if (IsButton(*child)) buttons.push_back(child);
        Collect(*child, buttons);
    }
}

// Applies the same tests as Collect but stops at the first button and builds no list.
bool HasButton(const Node& node) {
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        const Node* child = node.child(i);
        if (!child->activeSelf() || child->destroyRequested()) continue;
        if (IsButton(*child) || HasButton(*child)) return true;
    }
    return false;
}

Node& Marker(engine::Engine& engine, Node& parent, std::string name, engine::Color color,
             int order) {
    Node& marker = engine.CreateNode(std::move(name), &parent);
    marker.layer = parent.layer;
    engine::Sprite& sprite = marker.sprite.emplace();
    sprite.color = color;
    sprite.order = order;
    // Hidden until Mark has a button to put it on.
    marker.SetActive(false);
    return marker;
}

}  // namespace

std::function<engine::Node*()> MenuFocus::Leave(engine::Node& button) {
    // The returned function keeps only the address, so the button must outlive it.
    Node* leave = &button;
    return [leave] { return leave; };
}

void MenuFocus::Awake() {
    ring_ = &Marker(engine(), node(), "FocusRing", kRingColor, kRingOrder);
    glow_ = &Marker(engine(), node(), "HoverGlow", kGlowColor, kGlowOrder);
}

// Tests IsUp and not IsGrown, so it already holds while a panel grows, before its keys are
// handled.
bool MenuFocus::hasKeys() const {
    return std::any_of(panels.begin(), panels.end(),
                       [](const Panel& p) { return p.node && IsUp(*p.node); });
}

// Gives the index of the first match, so the order of the panels decides when two are grown at
// once. A panel without an active button is passed over, and -1 means none fits.
int MenuFocus::ShowingPanel() const {
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Node* panel = panels[i].node;
        if (panel && IsGrown(*panel) && HasButton(*panel)) return int(i);
    }
    return -1;
}

std::vector<engine::Node*> MenuFocus::Buttons(const engine::Node& panel) {
    std::vector<Node*> buttons;
    CollectButtons(panel, buttons);
    return buttons;
}

void MenuFocus::CollectButtons(const engine::Node& panel, std::vector<engine::Node*>& buttons) {
    // Emptied and refilled in place, so the list that Update passes can reuse its memory from
    // frame to frame.
    buttons.clear();
    Collect(panel, buttons);
    // Rows from the top (whole interface units, so that a row's buttons share one), then left
    // to right; an insertion sort keeps ties in tree order without memory of its own, and a
    // panel has only a few buttons.
    auto before = [](const Node* a, const Node* b) {
        const engine::Vec3 pa = a->worldPosition(), pb = b->worldPosition();
        // Heights of 99.8 and 100.3 both round to 100, so those two buttons share a row and are
        // ordered by x.
        const long ra = std::lround(pa.y), rb = std::lround(pb.y);
        if (ra != rb) return ra > rb;
        return pa.x < pb.x;
    };
    for (std::size_t i = 1; i < buttons.size(); ++i) {
        Node* button = buttons[i];
        std::size_t j = i;
        for (; j > 0 && before(button, buttons[j - 1]); --j)
            buttons[j] = buttons[j - 1];
        buttons[j] = button;
    }
}

void MenuFocus::Update() {
    const engine::InputState& input = engine().input();
    // The first frame has no earlier position to compare with, so it never counts as movement.
    const bool moved = mouseSeen_ && !(input.mousePosition == lastMouse_);
    mouseSeen_ = true;
    lastMouse_ = input.mousePosition;
    // Comes before the keys are handled, so a key pressed in the same frame can show the focus
    // again.
    if (moved || input.mouseButtonDown || !input.touchesBegan.empty()) shown_ = false;

    const int showing = ShowingPanel();
    std::vector<Node*>& buttons = buttons_;
    buttons.clear();
    if (showing >= 0) CollectButtons(*panels[std::size_t(showing)].node, buttons);
    // The old focus is looked up in the fresh list, because its button may have been hidden or
    // removed since the last frame.
    const bool stillThere =
        focused_ && std::find(buttons.begin(), buttons.end(), focused_.get()) != buttons.end();
    // A panel that pops up starts on its first button.
    if (showing != current_ || !stillThere) focused_ = buttons.empty() ? nullptr : buttons.front();
    current_ = showing;
    if (showing >= 0) {
        const Panel& panel = panels[std::size_t(showing)];
        // A panel can claim the keys through its own function; the focus is still kept up to date,
        // only the key handling is skipped.
        if (!panel.keepsKeys || !panel.keepsKeys()) HandleKeys(panel, buttons);
    }

    // A press may have sent the panel down: no marks over a panel on its way out.
    const bool marked = showing >= 0 && ShowingPanel() == showing;
    // The glow needs the focus hidden and the ring needs it shown, so the two never appear
    // together.
    hovered_ = marked && !shown_ ? ButtonUnderMouse(buttons) : nullptr;
    Mark(*ring_, marked && shown_ ? focused_.get() : nullptr, kRingMargin, "focus-ring",
         "focus-ring-round");
    Mark(*glow_, hovered_.get(), 0, "button-hover", "button-round-hover");
}

MenuFocus::Command MenuFocus::CommandOf(engine::Key key, const Panel& panel) const {
    const engine::InputState& input = engine().input();
    // The focus moves along one list and not over a grid, so Up and Left mean the same, as do Down
    // and Right.
    switch (key) {
        case Key::Up:
        case Key::Left:
        case Key::PadUp:
        case Key::PadLeft:
            return Command::Previous;
        case Key::Down:
        case Key::Right:
        case Key::PadDown:
        case Key::PadRight:
            return Command::Next;
        case Key::Tab:
            return input.GetKey(Key::LeftShift) || input.GetKey(Key::RightShift) ? Command::Previous
                                                                                 : Command::Next;
        case Key::Return:
            // Alt+Return is the full-screen key, not a press.
            return input.GetKey(Key::LeftAlt) || input.GetKey(Key::RightAlt) ? Command::None
                                                                             : Command::Press;
        case Key::Space:
        case Key::PadA:
            return Command::Press;
        case Key::Backspace:
        case Key::PadB:
            return Command::Back;
        case Key::Escape:
            // With the game's own keys Escape stays the device's back key alone.
            if (panel.backKeyActs) return Command::None;
            // Under the Classic preset Escape does nothing here; under another preset it goes
            // back.
            return ControlSettings::share(engine()).preset() == ControlPreset::Classic
                       ? Command::None
                       : Command::Back;
        default:
            return Command::None;
    }
}

void MenuFocus::HandleKeys(const Panel& panel, const std::vector<engine::Node*>& buttons) {
    // Takes the frame's keys in order but stops after a press, since the press may change the
    // panels and make the button list out of date.
    for (const Key key : engine().input().keysDown) {
        const Command command = CommandOf(key, panel);
        if (command == Command::None) continue;
        if (command == Command::Back) {
            // The way back does not depend on the focus: it acts even before the focus shows.
            shown_ = true;
            Node* back = panel.back ? panel.back() : nullptr;
            // The way back need not be one of the listed buttons, so it is checked here: active,
            // its parents included, and still a button.
            if (back && back->activeInHierarchy() && IsButton(*back)) {
                Press(*back);
                return;
            }
            continue;
        }
        // Where the focus is cannot be seen yet: the first key only shows it.
        if (!shown_) {
            shown_ = true;
            continue;
        }
        if (command == Command::Press) {
            if (Node* button = focused_.get()) {
                Press(*button);
                return;
            }
            continue;
        }
        if (buttons.empty()) continue;
        const auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
        const int count = int(buttons.size());
        int index = at == buttons.end() ? 0 : int(at - buttons.begin());
        // Adding count - 1 steps back without going below zero: with 4 buttons, Previous from 0
        // gives 3 % 4 = 3, and Next from 3 gives 4 % 4 = 0. A focus missing from the list counts
        // as index 0.
        index = (index + (command == Command::Next ? 1 : count - 1)) % count;
        focused_ = buttons[std::size_t(index)];
    }
}

engine::Node* MenuFocus::ButtonUnderMouse(const std::vector<engine::Node*>& buttons) const {
    const engine::InputState& input = engine().input();
    if (!camera || !input.mousePresent || buttons.empty()) return nullptr;
    const engine::Vec2 p = input.mousePosition;
    const engine::Screen& screen = engine().screen();
    // The far edges are exclusive: on a screen 800 pixels wide, x = 800 is already outside.
    if (p.x < 0 || p.y < 0 || p.x >= float(screen.width) || p.y >= float(screen.height)) {
        return nullptr;
    }
    // What a click there would hit.
    const auto hit =
        engine::SphereCast(engine(), camera->ScreenPointToRay(p), HumanTouchControl::touchRadius);
    // Only the current panel's buttons glow; a hit on any other node counts as no button.
    if (!hit || std::find(buttons.begin(), buttons.end(), hit->node) == buttons.end()) {
        return nullptr;
    }
    return hit->node;
}

void MenuFocus::Mark(engine::Node& picture, engine::Node* button, float margin,
                     const char* longTexture, const char* roundTexture) {
    picture.SetActive(button != nullptr);
    if (!button) return;
    // The button's size on this node, through the scales of the nodes between.
    engine::Vec2 scale{1, 1};
    // Includes the button's own scale, so 0.5 under a panel scaled by 2 comes to 1. It stops at
    // this node because the picture is its child and already takes on its scale.
    for (const Node* n = button; n && n != &node(); n = n->parent()) {
        scale.x *= n->localScale.x;
        scale.y *= n->localScale.y;
    }
    // A button without a sprite is measured by its collider, which IsButton has made sure of.
    const engine::Vec2 size =
        button->sprite ? button->sprite->size
                       : engine::Vec2{button->collider->size.x, button->collider->size.y};
    // Compares the unscaled size: 100 x 80 stays under the limit of 120 and gets the round
    // picture, 200 x 80 the long one.
    picture.sprite->texture = size.x < size.y * 1.5f ? roundTexture : longTexture;
    // The margin is added after scaling, so a shrunken button does not get a thinner gap.
    picture.sprite->size = {size.x * scale.x + 2 * margin, size.y * scale.y + 2 * margin};
    picture.SetWorldPosition(button->worldPosition());
}

void MenuFocus::Press(engine::Node& button) {
    // Calls the touch handler directly, so a key runs the same action as a touch.
    if (auto* touchable = button.GetComponent<ScreenTouchable>()) touchable->OnScreenTouched();
}
