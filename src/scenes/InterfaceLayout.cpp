/*
 * Fits a scene's interface and board views to the screen. In steady state Apply runs once a frame,
 * sizing the interface camera and placing the anchors from root->referenceWidth, the width of the
 * screen in interface units. When the screen size changes, Relayout goes back to the table layout
 * and CheckFit, in the same Update, measures it and hands over to FitGame or FitMenu where it does
 * not suit the screen. A fit records what it changes through Save and savedScales_, and Unfit must
 * put that back before the next measurement. While fitted_ is set, Apply leaves the board camera
 * alone.
 */
#include "scenes/InterfaceLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Routine.h"
#include "input/ControlKeySelect.h"
#include "scenes/OpponentViewFit.h"
#include "scenes/ScreenButton.h"
#include "ui/InGameGUIControl.h"
#include "ui/InterfaceRoot.h"
#include "ui/KeepGameboardPosition.h"
#include "ui/MainOptionMenu.h"
#include "ui/MenuEffect.h"
#include "ui/ScreenAnchor.h"

namespace {

using screen_fit::Box;

// What of a board view must show, by the names the scene gives its pictures.
constexpr std::string_view kBoardParts[] = {"BoardBack", "NextBack", "CounterBack", "HoldBack"};
// The margin kept along the screen's edges and the slack of the check, in points.
constexpr float kMarginPoints = 8.0f;
constexpr float kSlackPoints = 1.0f;
// The space between the two columns of a panel laid out in two.
constexpr float kColumnGap = 40.0f;

// Converts the slack from points to the pixels the boxes are measured in: a pixel ratio of 3 gives
// 3 pixels. A ratio of zero or less counts as 1, so the check keeps some tolerance.
float Slack(const engine::Screen& screen) {
    return kSlackPoints * (screen.pixelRatio > 0 ? screen.pixelRatio : 1.0f);
}

// Width over height, from the camera if its value is positive and finite, otherwise from the
// screen. A screen without height gives 1 instead of a division by zero.
float Aspect(const engine::Camera* camera, const engine::Screen& screen) {
    if (camera) {
        const float a = camera->aspect();
        if (a > 0 && std::isfinite(a)) return a;
    }
    return screen.height > 0 ? float(screen.width) / float(screen.height) : 1.0f;
}

// Depth first, and the first match wins: a child's whole subtree is searched before its next
// sibling, so a deep match in an early branch beats a shallow one in a later branch. The starting
// node is not compared, and inactive nodes are found too.
engine::Node* FindDescendant(engine::Node& node, std::string_view name) {
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        engine::Node* child = node.child(i);
        if (child->name() == name) return child;
        if (engine::Node* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

// The cast to unsigned char is needed because tolower is undefined for a negative char other than
// EOF. "BoardBack" becomes "boardback" in the part names.
std::string Lower(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The buttons of a control layout or a row of view buttons, in their order.
std::vector<engine::Node*> ButtonsOf(engine::Node* group) {
    // Takes direct children only and keeps hidden buttons in the list. FitGame relies on this: it
    // sends the plan the names in this order and reads the planned boxes back by the same index.
    std::vector<engine::Node*> buttons;
    if (!group) return buttons;
    for (std::size_t i = 0; i < group->childCount(); ++i) {
        if (group->child(i)->GetComponent<ScreenButton>()) buttons.push_back(group->child(i));
    }
    return buttons;
}

// What a control button does, from its name ("Button-left").
std::string_view OperationOf(const engine::Node& button) {
    // Cuts at the first dash, so an operation may hold dashes itself: "Button-rotate-left" gives
    // "rotate-left". A name without a dash is returned whole.
    std::string_view name = button.name();
    const std::size_t dash = name.find('-');
    return dash == std::string_view::npos ? name : name.substr(dash + 1);
}

}  // namespace

// The width in units is fixed and the height follows from the screen's shape: a reference width of
// 600 at an aspect of 0.5 gives a height of 1200.
float InterfaceLayout::interfaceHeight() const {
    const float width = root ? root->referenceWidth : InterfaceRoot::defaultReferenceWidth;
    return width / Aspect(cam, engine().screen());
}

float InterfaceLayout::unitsPerPixel() const {
    const float width = root ? root->referenceWidth : InterfaceRoot::defaultReferenceWidth;
    const float pixels = cam ? cam->pixelRect().width : float(engine().screen().width);
    return pixels > 0 ? width / pixels : 1.0f;
}

// During a fit root->referenceWidth holds the enlarged or reduced width of that fit, so the width
// of the table layout comes from the copy taken when the fit began.
float InterfaceLayout::tableReferenceWidth() const {
    if (fitted_) return tableReferenceWidth_;
    return root ? root->referenceWidth : InterfaceRoot::defaultReferenceWidth;
}

// Recording the size here keeps the first Update from taking it for a change. startFrame_ later
// tells Relayout whether the in-game controller has had time for its own first layout.
void InterfaceLayout::Start() {
    startFrame_ = engine().frame();
    width_ = engine().screen().width;
    height_ = engine().screen().height;
    Apply();
}

// The order matters: Relayout restores the table layout and asks for a check, CheckFit then
// measures that layout in the same frame, and Apply comes last so that the cameras and anchors
// match whatever width the two have left.
void InterfaceLayout::Update() {
    const engine::Screen& screen = engine().screen();
    if (screen.width != width_ || screen.height != height_) {
        width_ = screen.width;
        height_ = screen.height;
        Relayout();
    }
    if (checkPending_) CheckFit();
    Apply();
}

// An anchor runs from 0 to 1 across the screen, with 0.5 at the centre, where the root's origin
// lies. With a width of 600 and 2 units per pixel, anchor 0 and a pixel offset of 20 give -300 +
// 40 = -260. The z position stays as it is.
void InterfaceLayout::Apply() {
    const float width = root ? root->referenceWidth : InterfaceRoot::defaultReferenceWidth;
    const float height = interfaceHeight();
    if (cam) cam->orthographicSize = height / 2;
    const float perPixel = unitsPerPixel();
    for (ScreenAnchor* anchor : anchors) {
        if (!anchor) continue;
        engine::Vec3& p = anchor->node().localPosition;
        p.x = (anchor->anchor.x - 0.5f) * width + anchor->pixelOffset.x * perPixel;
        p.y = (anchor->anchor.y - 0.5f) * height + anchor->pixelOffset.y * perPixel;
    }
    if (boardCamera && !fitted_) {
        // The board view sizes its camera when it starts; a narrow window then gets more
        // height, so the board's width still fits.
        if (baseBoardSize_ <= 0) baseBoardSize_ = boardCamera->orthographicSize;
        // With a half width of 9, an aspect of 0.5 asks for a size of 18, while an aspect of 1
        // asks for 9 and leaves a base size of 16 in force. Starting from the stored base and not
        // from the current size lets the view shrink back when the window widens again.
        const float aspect = Aspect(boardCamera, engine().screen());
        boardCamera->orthographicSize = std::max(baseBoardSize_, boardHalfWidth / aspect);
    }
}

// Unfit has to come first: it writes the old reference width back, which would otherwise overwrite
// the width chosen below for the new shape. A scene without an in-game controller needs no more
// than the pending check.
void InterfaceLayout::Relayout() {
    Unfit();
    checkPending_ = true;
    if (!menu) return;
    const engine::Rect pixels =
        cam ? cam->pixelRect() : engine::Rect{0, 0, float(width_), float(height_)};
    // Height over width, the inverse of the aspect used elsewhere: 900 by 1350 pixels gives 1.5.
    // At most one of the three flags below ends up true, and for another screen class they are all
    // false.
    menu->ratio = pixels.width > 0 ? pixels.height / pixels.width : 1.0f;
    const auto screenClass = InGameGUIControl::ScreenClassOf(menu->ratio);
    menu->isPadResolution = screenClass == InGameGUIControl::ScreenClass::Pad;
    menu->isPhone4Resolution = screenClass == InGameGUIControl::ScreenClass::Phone3To2;
    menu->is16To10Resolution = screenClass == InGameGUIControl::ScreenClass::SixteenToTen;
    if (root) {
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
    // The shown state is read before EnableButtons and put back after it, so that a resize while
    // the buttons are hidden, or shown, leaves them that way whatever EnableButtons does to them.
    const bool optionShown = option && option->activeSelf();
    const bool keysShown = keys && keys->activeSelf();
    menu->EnableButtons();
    if (option) option->SetActive(optionShown);
    if (keys) keys->SetActive(keysShown);
}

// --- the check ---

Box InterfaceLayout::ToScreen(const Box& local) const {
    // Maps two opposite corners from the root's units to screen pixels. The minima and maxima keep
    // x0, y0 the lower corner even if the transform mirrors an axis. Without a root or camera the
    // result is a default box.
    if (!root || !cam) return {};
    const engine::Mat4 world = root->node().worldMatrix();
    const engine::Vec3 a = cam->WorldToScreenPoint(world.TransformPoint({local.x0, local.y0, 0}));
    const engine::Vec3 b = cam->WorldToScreenPoint(world.TransformPoint({local.x1, local.y1, 0}));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

Box InterfaceLayout::BoardPart(const BoardView& view, const engine::Node& part) const {
    engine::Camera* camera = view.keep ? view.keep->cam : nullptr;
    if (!camera) return {};
    // From the home view, wherever the camera is on its way or turned to.
    engine::Node& node = camera->node();
    // The method is const but moves the real camera for the measurement, so position and angles
    // must be put back before returning; an early exit in between would leave the view displaced.
    // The camera's size is not touched, so the box reflects its current zoom.
    const engine::Vec3 position = node.localPosition, angles = node.localEulerAngles;
    node.localPosition = view.keep->HomeTarget();
    node.localEulerAngles = {};
    const Box box = screen_fit::ScreenBoxOf(part, *camera);
    node.localPosition = position;
    node.localEulerAngles = angles;
    return box;
}

// Collects what shows now as named boxes in screen pixels, for screen_fit::Faults to judge. The
// names tell the parts apart in a report, for example "player/boardback", "touch/rotate-left" or
// "button/" followed by panel and node. The first board is the player's, and boards that are not
// active in the hierarchy are left out.
std::vector<screen_fit::Part> InterfaceLayout::Parts(bool withPanels) const {
    std::vector<screen_fit::Part> parts;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        const BoardView& view = boards[i];
        if (!view.board || !view.board->activeInHierarchy()) continue;
        const std::string prefix = i == 0 ? "player/" : "opponent/";
        for (std::string_view name : kBoardParts) {
            if (engine::Node* part = FindDescendant(*view.board, name))
                parts.push_back({prefix + Lower(name), BoardPart(view, *part), true, false});
        }
    }
    if (root) {
        const engine::Node& rootNode = root->node();
        // Tests the whole hierarchy, so a button that is active itself but sits in a hidden group
        // is left out.
        const auto touch = [&](engine::Node* node, const std::string& name) {
            if (!node || !node->activeInHierarchy()) return;
            parts.push_back(
                {name, ToScreen(screen_fit::LocalBoxOf(*node, rootNode, true)), false, true});
        };
        if (menu) {
            touch(menu->optionButton, "touch/option");
            if (menu->controlKeys && menu->controlKeys->node().activeSelf()) {
                // The layout that shows, or will from the next frame on.
                const auto* select = menu->controlKeys->node().GetComponent<ControlKeySelect>();
                engine::Node* chosen = select ? select->Chosen() : nullptr;
                // These buttons do not go through touch: its test of the whole hierarchy would
                // drop them while the chosen layout is not yet switched on. Testing the button
                // alone lets the check see the layout that is about to show.
                for (engine::Node* button : ButtonsOf(chosen)) {
                    if (button->activeSelf())
                        parts.push_back({"touch/" + std::string(OperationOf(*button)),
                                         ToScreen(screen_fit::LocalBoxOf(*button, rootNode, true)),
                                         false, true});
                }
            }
            for (engine::Node* views : {menu->viewButton1, menu->viewButton2}) {
                // ButtonsOf gives an empty list for a missing group, so views is not dereferenced
                // in the loop body when it is null.
                for (engine::Node* button : ButtonsOf(views))
                    touch(button,
                          "touch/" + views->name() + "-" + std::string(OperationOf(*button)));
            }
            touch(menu->DemoButton, "touch/demo");
        }
        if (titleBar && titleBar->activeSelf()) {
            parts.push_back(
                {"title", ToScreen(screen_fit::LocalBoundsOf(*titleBar, rootNode)), true, false});
        }
        // The buttons of the panels that show.
        std::vector<engine::Node*> panels;
        if (withPanels) panels = gamePanels.empty() ? Panels() : gamePanels;
        for (engine::Node* panel : panels) {
            if (!panel->activeSelf()) continue;
            if (engine::Node* background = panel->Find("Background")) {
                parts.push_back({"panel/" + panel->name(),
                                 ToScreen(screen_fit::LocalBoxOf(*background, rootNode)), false,
                                 false});
            }
            std::vector<engine::Node*> stack{panel};
            while (!stack.empty()) {
                engine::Node* node = stack.back();
                stack.pop_back();
                // Skipping an inactive node here drops its whole subtree as well, since its
                // children are never pushed.
                if (!node->activeSelf()) continue;
                if (node != panel && node->collider && node->GetComponent<ScreenButton>())
                    touch(node, "button/" + panel->name() + "/" + node->name());
                for (std::size_t i = 0; i < node->childCount(); ++i)
                    stack.push_back(node->child(i));
            }
        }
    }
    return parts;
}

// A panel is known by its PopupScaleEffect. The walk does not go below a panel it has found, so a
// popup nested in another is not listed by itself, and the title bar's subtree is skipped. Closed
// panels are included: they have to be fitted before they open.
std::vector<engine::Node*> InterfaceLayout::Panels() const {
    std::vector<engine::Node*> panels;
    if (!root) return panels;
    std::vector<engine::Node*> stack{&root->node()};
    while (!stack.empty()) {
        engine::Node* node = stack.back();
        stack.pop_back();
        for (std::size_t i = 0; i < node->childCount(); ++i) {
            engine::Node* child = node->child(i);
            if (child == titleBar) continue;
            if (child->GetComponent<PopupScaleEffect>()) {
                panels.push_back(child);
            } else {
                stack.push_back(child);
            }
        }
    }
    return panels;
}

// Measures hidden panels as well as open ones, since each may open later without another check. If
// the title bar is missing or inactive, title stays empty and the overlap test is skipped.
// CheckFit looks only at whether the list is empty; the texts say what is wrong.
std::vector<std::string> InterfaceLayout::MenuFaults() const {
    std::vector<std::string> faults;
    if (!root) return faults;
    const engine::Screen& screen = engine().screen();
    const Box view{0, 0, float(screen.width), float(screen.height)};
    const engine::Node& rootNode = root->node();
    Box title;
    if (titleBar && titleBar->activeSelf()) {
        title = ToScreen(screen_fit::LocalBoundsOf(*titleBar, rootNode));
        if (!view.Holds(title, Slack(screen))) faults.push_back("the title leaves the screen");
    }
    for (engine::Node* panel : Panels()) {
        const Box box = ToScreen(screen_fit::LocalBoundsOf(*panel, rootNode));
        if (!view.Holds(box, Slack(screen))) faults.push_back(panel->name() + " leaves the screen");
        // Panels listed in untitledPanels may cover the title, but they must still stay on the
        // screen.
        const bool untitled =
            std::find(untitledPanels.begin(), untitledPanels.end(), panel) != untitledPanels.end();
        if (!untitled && !title.empty() && box.Overlaps(title, Slack(screen)))
            faults.push_back(panel->name() + " covers the title");
    }
    return faults;
}

// A title bar or a main panel marks a menu scene; otherwise the parts of the game are checked.
// CheckFit draws the same line when it picks the fit.
std::vector<std::string> InterfaceLayout::Faults() const {
    if (titleBar || mainPanel) return MenuFaults();
    const engine::Screen& screen = engine().screen();
    const Box view{0, 0, float(screen.width), float(screen.height)};
    return screen_fit::Faults(Parts(), view, Slack(screen));
}

void InterfaceLayout::CheckFit() {
    // Cleared first, so one change of size leads to one check, even if the method leaves early on
    // a screen without area. The next change of size sets it again through Relayout.
    checkPending_ = false;
    Unfit();
    const engine::Screen& screen = engine().screen();
    if (screen.width <= 0 || screen.height <= 0) return;
    if (titleBar || mainPanel) {
        if (!MenuFaults().empty()) FitMenu();
        return;
    }
    // On its side the board gets the whole height with the controls beside it.
    if (!boards.empty() && (screen.width > screen.height || !Faults().empty())) FitGame();
}

// --- the fitted layout ---

void InterfaceLayout::Save(engine::Node* node) {
    if (!node) return;
    // The first record wins. A node may be saved several times in one fit, such as a button that
    // is placed and then gets a taller collider, and a later record would hold values already
    // fitted. For the same reason Save must run before a node is changed.
    for (const Saved& s : saved_) {
        if (s.node == node) return;
    }
    saved_.push_back({node, node->localPosition, node->localScale, node->sprite, node->collider});
}

void InterfaceLayout::Unfit() {
    // Lets Relayout and CheckFit both call this in one frame: the second call finds nothing to
    // undo. The flag is cleared before the closing Apply so that Apply sizes the board camera
    // again.
    if (!fitted_) return;
    fitted_ = false;
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        it->node->localPosition = it->position;
        it->node->localScale = it->scale;
        if (it->sprite && it->node->sprite) *it->node->sprite = *it->sprite;
        if (it->collider && it->node->collider) *it->node->collider = *it->collider;
    }
    saved_.clear();
    // A panel that has finished growing takes the old scale at once, while a closed one just gets
    // it back as the target for its next opening.
    for (auto& [popup, scale] : savedScales_) {
        const bool grown = popup->isGrown();
        popup->fullScale = scale;
        if (grown) popup->node().localScale = {scale, scale, scale};
    }
    savedScales_.clear();
    // Reflow does not save the rows of an options menu, so they are brought back by laying them
    // out again in one column. Other lists return to their places through saved_.
    for (engine::Node* panel : Panels()) {
        if (auto* options = panel->GetComponent<MainOptionMenu>();
            options && options->columns > 1) {
            options->columns = 1;
            options->LayOutRows();
        }
    }
    for (BoardView& view : boards) {
        if (!view.keep) continue;
        view.keep->Unfit();
        // The computer's board keeps to the left edge of the screen as it is now.
        if (auto* opponent = view.keep->node().GetComponent<OpponentViewFit>()) opponent->Refit();
    }
    // Has to precede Apply, which derives the camera size and the anchor positions from this
    // width.
    if (root && tableReferenceWidth_ > 0) root->referenceWidth = tableReferenceWidth_;
    Apply();
}

void InterfaceLayout::PlaceAt(engine::Node& node, engine::Vec2 local) const {
    if (!root) return;
    // The parent's origin and scale in the root's units (a panel at its full scale).
    float originX = 0, originY = 0, scaleX = 1, scaleY = 1;
    // Climbs from the parent to the root, folding each ancestor's offset and scale into one. With
    // a parent at x 10 and scale 2 inside a group at x 100 and scale 1, the origin becomes 10,
    // then 110, at scale 2, so a target of 130 gives a local x of 10. A popup counts with its full
    // scale because its current one may be that of a closed or growing panel. Rotation is not
    // considered.
    for (const engine::Node* n = node.parent(); n && n != &root->node(); n = n->parent()) {
        const auto* popup = n->GetComponent<PopupScaleEffect>();
        const float sx = popup ? popup->fullScale : n->localScale.x;
        const float sy = popup ? popup->fullScale : n->localScale.y;
        originX = n->localPosition.x + sx * originX;
        originY = n->localPosition.y + sy * originY;
        scaleX *= sx;
        scaleY *= sy;
    }
    node.localPosition.x = scaleX != 0 ? (local.x - originX) / scaleX : local.x;
    node.localPosition.y = scaleY != 0 ? (local.y - originY) / scaleY : local.y;
}

// Works in four stages: measure the content of the boards, let screen_fit::PlanGame divide the
// screen into pixel boxes, choose a reference width that holds the tallest and widest panel, then
// move cameras, buttons and panels to the plan. The measuring of the boards must come before the
// moves.
void InterfaceLayout::FitGame() {
    if (!root || !cam) return;
    const engine::Screen& screen = engine().screen();
    const float W = float(screen.width), H = float(screen.height);
    const float ratio = screen.pixelRatio > 0 ? screen.pixelRatio : 1.0f;
    const engine::Node& rootNode = root->node();

    screen_fit::GameShape shape;
    shape.width = W;
    shape.height = H;
    shape.pixelRatio = ratio;
    shape.twoBoards = boards.size() > 1;
    // Each view's content, in the board's own units and in the world.
    std::vector<Box> worlds;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        Box local, world;
        if (boards[i].board) {
            for (std::string_view name : kBoardParts) {
                engine::Node* part = FindDescendant(*boards[i].board, name);
                if (!part || !part->sprite) continue;
                local = local.United(screen_fit::LocalBoxOf(*part, *boards[i].board));
                const engine::Mat4 m = part->worldMatrix();
                const engine::Sprite& s = *part->sprite;
                // The picture's lower left corner relative to its pivot: a pivot of 0.5 and a size
                // of 4 give -2, so the picture spans -2 to 2.
                const float x0 = -s.pivot.x * s.size.x, y0 = -s.pivot.y * s.size.y;
                const engine::Vec3 a = m.TransformPoint({x0, y0, 0});
                const engine::Vec3 b = m.TransformPoint({x0 + s.size.x, y0 + s.size.y, 0});
                world = world.United({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                      std::max(a.y, b.y)});
            }
        }
        // Pushed even when nothing was found, so that worlds keeps the same index as boards; the
        // placing loop skips the empty ones. Without a height the aspect falls back to 0.75.
        worlds.push_back(world);
        const float aspect = local.height() > 0 ? local.width() / local.height() : 0.75f;
        (i == 0 ? shape.playerAspect : shape.opponentAspect) = aspect;
    }
    engine::Node* keys = menu && menu->controlKeys ? &menu->controlKeys->node() : nullptr;
    engine::Node* simple = keys ? keys->Find("Simple") : nullptr;
    engine::Node* complex = keys ? keys->Find("Complex") : nullptr;
    for (engine::Node* button : ButtonsOf(simple))
        shape.simple.push_back(OperationOf(*button));
    for (engine::Node* button : ButtonsOf(complex))
        shape.complex.push_back(OperationOf(*button));
    const screen_fit::GamePlan plan = screen_fit::PlanGame(shape);

    fitted_ = true;
    // The interface tall enough for the tallest panel.
    tableReferenceWidth_ = root->referenceWidth;
    const float margin = kMarginPoints * ratio;
    float tallest = 0, widest = 0;
    for (engine::Node* panel : gamePanels) {
        if (!panel) continue;
        const Box box = screen_fit::LocalBoundsOf(*panel, rootNode);
        tallest = std::max(tallest, box.height());
        widest = std::max(widest, box.width());
    }
    // A panel's height in units times W / referenceWidth must stay within H less both margins.
    // With W 2000, H 1000, a margin of 20 and a panel 480 units high, the width must be at least
    // 480 * 2000 / 960 = 1000. Taking the maximum with the table's width means the interface is
    // not enlarged by the fit.
    root->referenceWidth = std::max(
        {tableReferenceWidth_, tallest * W / (H - 2 * margin), widest * W / (W - 2 * margin)});
    Apply();
    const float u = root->referenceWidth / W;
    // Turns the centre of a pixel box into root units measured from the middle of the screen: at W
    // 1000 and 0.5 units per pixel, a centre at 750 gives x 125.
    const auto local = [&](const Box& box) {
        return engine::Vec2{(box.centerX() - W / 2) * u, (box.centerY() - H / 2) * u};
    };
    // Scales the button evenly so that its picture spans the width of the box; the height follows
    // from the picture. A box 100 pixels wide at 0.5 units per pixel and a picture 25 units wide
    // give a scale of 2. An empty box leaves the button where it is.
    const auto place = [&](engine::Node* node, const Box& box) {
        if (!node || box.empty()) return;
        Save(node);
        PlaceAt(*node, local(box));
        const float size = node->sprite ? node->sprite->size.x : 0;
        if (size > 0) {
            const float scale = box.width() * u / size;
            node->localScale = {scale, scale, 1};
        }
    };
    // Centres a group on the root. Groups must be moved before their buttons, outer ones first,
    // because PlaceAt works from the ancestors' current positions and a group moved afterwards
    // would carry its buttons away.
    const auto origin = [&](engine::Node* node) {
        if (!node) return;
        Save(node);
        PlaceAt(*node, {0, 0});
    };

    for (std::size_t i = 0; i < boards.size(); ++i) {
        const Box target = i == 0 ? plan.player : plan.opponent;
        const Box& world = worlds[i];
        KeepGameboardPosition* keep = boards[i].keep;
        if (!keep || target.empty() || world.empty()) continue;
        // Pixels per world unit, the smaller of the two ratios so that the content fits both ways.
        // The camera then moves opposite to the wanted shift: at W 1000, a target centre of 300
        // and k 20, it stands 10 units to the right of the content's centre. Its half height is H
        // / (2k), or 20 for H 800.
        const float k = std::min(target.width() / world.width(), target.height() / world.height());
        const engine::Vec3 home = keep->HomeTarget();
        const float x = world.centerX() - (target.centerX() - W / 2) / k;
        const float y = world.centerY() - (target.centerY() - H / 2) / k;
        keep->FitTo({x, y, home.z}, H / (2 * k));
    }
    if (menu) {
        place(menu->optionButton, plan.option);
        origin(keys);
        // Both layouts are placed, not just the chosen one, so the player can switch between them
        // without a new fit.
        for (std::size_t g = 0; g < 2; ++g) {
            engine::Node* group = g == 0 ? simple : complex;
            origin(group);
            const std::vector<engine::Node*> buttons = ButtonsOf(group);
            for (std::size_t i = 0; i < buttons.size() && i < plan.controls[g].size(); ++i)
                place(buttons[i], plan.controls[g][i]);
        }
        engine::Node* views[2] = {menu->viewButton1, menu->viewButton2};
        for (std::size_t g = 0; g < 2; ++g) {
            origin(views[g]);
            const std::vector<engine::Node*> buttons = ButtonsOf(views[g]);
            for (std::size_t i = 0; i < buttons.size() && i < plan.views[g].size(); ++i)
                place(buttons[i], plan.views[g][i]);
        }
    }
    // The panels in the middle of the screen, their buttons a finger high where they come out
    // lower.
    const float finger = screen_fit::minimumTarget * ratio * u;
    for (engine::Node* panel : gamePanels) {
        origin(panel);
        if (!panel) continue;
        std::vector<engine::Node*> stack{panel};
        while (!stack.empty()) {
            engine::Node* node = stack.back();
            stack.pop_back();
            for (std::size_t i = 0; i < node->childCount(); ++i)
                stack.push_back(node->child(i));
            if (!node->collider || !node->GetComponent<ScreenButton>()) continue;
            const Box box = screen_fit::LocalBoxOf(*node, rootNode, true);
            // A height of zero is skipped because it is the divisor below. Only the touch area
            // grows, not the picture: a button 33 units high with a finger of 44 has its collider
            // stretched by 4/3.
            if (box.height() >= finger || box.height() <= 0) continue;
            Save(node);
            node->collider->size.y *= finger / box.height();
        }
    }
}

// Turns a one-column panel into two columns and reports whether it did. On false the panel is
// unchanged, so callers need to measure again only on true. A second call on the same panel gives
// false: an options menu already has two columns, and in other lists the moved buttons no longer
// stand on the centre line.
bool InterfaceLayout::Reflow(engine::Node& panel) {
    if (auto* options = panel.GetComponent<MainOptionMenu>()) {
        if (options->columns > 1 || options->rows.empty() || !options->rows.front()->sprite)
            return false;
        const float width = options->rows.front()->sprite->size.x;
        options->columns = 2;
        options->columnStep = width + kColumnGap;
        options->LayOutRows();
    } else {
        std::vector<engine::Node*> items, notes;
        engine::Node* header = nullptr;
        for (std::size_t i = 0; i < panel.childCount(); ++i) {
            engine::Node* child = panel.child(i);
            if (child->name() == "Background") continue;
            if (std::abs(child->localPosition.x) > 1) continue;  // not a row of the list
            if (child->GetComponent<ScreenButton>()) {
                items.push_back(child);
            } else if (child->name() == "Title") {
                header = child;
            } else {
                notes.push_back(child);  // a line over the rows (no replays yet)
            }
        }
        if (items.size() < 4) return false;
        std::sort(items.begin(), items.end(), [](const engine::Node* a, const engine::Node* b) {
            return a->localPosition.y > b->localPosition.y;
        });
        // The average distance between rows, taken from the outermost two: four buttons from 150
        // down to -150 give 300 / 3 = 100.
        const float step = (items.front()->localPosition.y - items.back()->localPosition.y) /
                           float(items.size() - 1);
        float width = 0;
        for (const engine::Node* item : items)
            width = std::max(width, item->sprite ? item->sprite->size.x : 0.0f);
        // Rounded up, so five buttons need three lines. With a step of 100 and a title, the block
        // is 400 high around zero: the title stands at 150 and the lines at 50, -50 and -150.
        const std::size_t lines = (items.size() + 1) / 2;
        const float block = (header ? step : 0.0f) + float(lines) * step;
        const float top = block / 2;
        if (header) {
            Save(header);
            header->localPosition.y = top - step / 2;
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            Save(items[i]);
            // Two neighbours share a line, so the list reads left to right and then down, and an
            // odd last button stands alone on the left. With a width of 300 the columns are at
            // -170 and 170.
            const float line = float(i / 2) + 0.5f;
            items[i]->localPosition.x = (i % 2 == 0 ? -0.5f : 0.5f) * (width + kColumnGap);
            items[i]->localPosition.y = top - (header ? step : 0.0f) - line * step;
        }
        // Notes over the rows across the first of them.
        for (engine::Node* note : notes) {
            Save(note);
            note->localPosition.y = top - (header ? step : 0.0f) - step / 2;
        }
    }
    // The panel's picture around its rows.
    if (engine::Node* background = panel.Find("Background"); background && background->sprite) {
        Save(background);
        Box content;
        // The background is left out of the sum, otherwise its old size would count as content.
        // Hidden children do not widen it either, and if no content remains the picture keeps its
        // size.
        for (std::size_t i = 0; i < panel.childCount(); ++i) {
            engine::Node* child = panel.child(i);
            if (child == background || !child->activeSelf()) continue;
            content = content.United(screen_fit::LocalBoxOf(*child, panel));
        }
        if (!content.empty()) {
            background->localPosition = {content.centerX(), content.centerY(),
                                         background->localPosition.z};
            background->sprite->size = {content.width() + 100, content.height() + 60};
            background->sprite->texture = "panel-wide";
        }
    }
    return true;
}

void InterfaceLayout::FitMenu() {
    if (!root || !cam) return;
    const engine::Screen& screen = engine().screen();
    const float W = float(screen.width), H = float(screen.height);
    const float ratio = screen.pixelRatio > 0 ? screen.pixelRatio : 1.0f;
    const float margin = kMarginPoints * ratio;
    const engine::Node& rootNode = root->node();
    // Kept before the width changes below, since Unfit restores it from here. fitted_ is set even
    // if just a few panels end up being moved, because Unfit does nothing without it.
    tableReferenceWidth_ = root->referenceWidth;
    fitted_ = true;
    const float tableScale = W / tableReferenceWidth_;  // pixels per unit

    const Box title = titleBar ? screen_fit::LocalBoundsOf(*titleBar, rootNode) : Box{};
    Box panel = mainPanel ? screen_fit::LocalBoundsOf(*mainPanel, rootNode) : Box{};
    // Where the title and the main panel fit, they stay and only the other panels are fitted.
    const Box view{0, 0, W, H};
    const Box shownTitle = ToScreen(title), shownPanel = ToScreen(panel);
    if ((title.empty() || view.Holds(shownTitle, Slack(screen))) &&
        (panel.empty() || view.Holds(shownPanel, Slack(screen))) &&
        (title.empty() || panel.empty() || !shownTitle.Overlaps(shownPanel, Slack(screen)))) {
        PlacePanels(false);
        return;
    }
    // The table's own distance between title and main panel, in units: a title ending at 300 over
    // a panel starting at 260 gives 40. Where they overlap it is 0.
    const float gap = title.empty() || panel.empty() ? 0 : std::max(0.0f, title.y0 - panel.y1);
    // The largest number of pixels per unit at which title, gap and panel stack up inside the
    // margins, at most that of the table. With H 720, a margin of 10 and a stack of 1000 units,
    // the height allows 0.7.
    const auto scaleFor = [&](const Box& p) {
        const float stack = title.height() + gap + p.height();
        const float widest = std::max(title.width(), p.width());
        return std::min({tableScale, stack > 0 ? (H - 2 * margin) / stack : tableScale,
                         widest > 0 ? (W - 2 * margin) / widest : tableScale});
    };
    float scale = scaleFor(panel);
    // On a screen on its side a main panel's button would come out smaller than a finger.
    float buttonHeight = 0;
    if (mainPanel) {
        for (std::size_t i = 0; i < mainPanel->childCount(); ++i) {
            const engine::Node* child = mainPanel->child(i);
            if (child->GetComponent<ScreenButton>() && child->sprite)
                buttonHeight = std::max(buttonHeight, child->sprite->size.y);
        }
    }
    // Reflow stands last because it changes the panel: it must not run unless the other conditions
    // hold. Two columns make the stack lower, so the panel is measured and the scale computed
    // again.
    if (W > H && mainPanel && scale * buttonHeight < screen_fit::minimumTarget * ratio &&
        Reflow(*mainPanel)) {
        panel = screen_fit::LocalBoundsOf(*mainPanel, rootNode);
        scale = scaleFor(panel);
    }
    root->referenceWidth = W / scale;
    Apply();
    if (titleBar) {
        // At the top of the screen.
        Save(titleBar);
        // H / scale is the new height in units, and the shift brings the title's top to one margin
        // below the upper edge. With H 600, scale 0.5, a margin of 10 and a top at 400, the title
        // moves by 600 - 20 - 400 = 180. PlacePanels must follow, as it reads the title's new
        // lower edge.
        titleBar->localPosition.y += (H / scale) / 2 - margin / scale - title.y1;
    }
    PlacePanels(true);
}

// Fits each popup panel into the space it may use, centred on that space. With all false, panels
// that already lie inside theirs are left alone. The caller must have made sure of a root and
// settled its reference width, from which the region is computed.
void InterfaceLayout::PlacePanels(bool all) {
    const engine::Screen& screen = engine().screen();
    const float W = float(screen.width), H = float(screen.height);
    const float ratio = screen.pixelRatio > 0 ? screen.pixelRatio : 1.0f;
    const float u = root->referenceWidth / W;  // units per pixel
    const float margin = kMarginPoints * ratio * u;
    const float halfW = W * u / 2, halfH = H * u / 2;
    const engine::Node& rootNode = root->node();
    const Box title = titleBar ? screen_fit::LocalBoundsOf(*titleBar, rootNode) : Box{};
    // The panels keep the main panel's distance below the title.
    const float gap = title.empty() ? 0 : margin;
    for (engine::Node* panel : Panels()) {
        auto* popup = panel->GetComponent<PopupScaleEffect>();
        if (!popup) continue;
        const bool untitled =
            title.empty() ||
            std::find(untitledPanels.begin(), untitledPanels.end(), panel) != untitledPanels.end();
        const Box region{-halfW + margin, -halfH + margin, halfW - margin,
                         untitled ? halfH - margin : title.y0 - gap};
        Box box = screen_fit::LocalBoundsOf(*panel, rootNode);
        if (!all && region.Holds(box)) continue;
        Save(panel);
        // Recorded before the scale is set to 1 below. Measuring at scale 1 makes fit an absolute
        // value, so a panel's earlier scale does not enter into it.
        savedScales_.push_back({popup, popup->fullScale});
        const bool grown = popup->isGrown();
        popup->fullScale = 1;
        box = screen_fit::LocalBoundsOf(*panel, rootNode);
        if ((box.height() > region.height() || box.width() > region.width()) && W > H &&
            Reflow(*panel)) {
            box = screen_fit::LocalBoundsOf(*panel, rootNode);
        }
        // Shrinks but does not enlarge: a region 400 high and 600 wide with a box of 500 by 600
        // gives 0.8. If the box's centre lies 20 units from the panel's origin, that distance
        // becomes 16, which is why the offset is multiplied by fit.
        const float fit =
            std::min({1.0f, region.height() / box.height(), region.width() / box.width()});
        // The box's centre on the region's, at the panel's new scale.
        const float offsetX = box.centerX() - panel->localPosition.x;
        const float offsetY = box.centerY() - panel->localPosition.y;
        panel->localPosition.x = region.centerX() - fit * offsetX;
        panel->localPosition.y = region.centerY() - fit * offsetY;
        popup->fullScale = fit;
        // An open panel changes size at once. A closed or growing one keeps its current scale and
        // has fit as its new full scale.
        if (grown) panel->localScale = {fit, fit, fit};
    }
}
