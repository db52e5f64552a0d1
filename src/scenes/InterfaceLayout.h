#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Display.h"
#include "engine/Math.h"
#include "scenes/ScreenFit.h"

class InGameGUIControl;
class InterfaceRoot;
class KeepGameboardPosition;
class PopupScaleEffect;
class ScreenAnchor;

namespace engine {
class Camera;
class Node;
}  // namespace engine

// Keeps the interface fitted to the window: the interface camera spans the root's reference
// width across the screen, anchored elements sit at their points of the screen, and the board
// camera always shows the whole width of the board and its side columns. When the window changes
// shape it lays out the in-game buttons again for the new screen class, keeping what is shown
// and what is hidden as it was.
//
// Then it checks what the layout tables gave: where a touch control covers a board, its
// previews, holds or counters, where one board view covers the other, or where a title, a
// button or a panel leaves the screen (a tablet held upright, a phone on its side), it lays the
// scene out anew for that screen (the fitted layout of ScreenFit) and goes back to the tables'
// layout once the screen is one they hold for.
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

    // A game scene's board views, the player's first: its placement, and the board's node
    // (whose "BoardBack", "NextBack", "CounterBack" and "HoldBack" must show).
    struct BoardView {
        KeepGameboardPosition* keep = nullptr;
        engine::Node* board = nullptr;
    };
    std::vector<BoardView> boards;
    // A game scene's panels (pause, game over): shown over the boards, centred in a fitted
    // layout, which is made tall enough for them.
    std::vector<engine::Node*> gamePanels;
    // A menu scene's title bar: it shows above every panel. The panels are the pop-up
    // screens under the root.
    engine::Node* titleBar = nullptr;
    engine::Node* mainPanel = nullptr;  // the panel that shows first
    // Panels that show with the title bar hidden (they have the whole screen).
    std::vector<engine::Node*> untitledPanels;

    // Interface units from the bottom to the top of the screen.
    float interfaceHeight() const;
    // Interface units per pixel.
    float unitsPerPixel() const;
    void Apply();
    // Checks the layout and fits it where it fails (or back to the tables' where they hold);
    // the in-game controller asks whenever it has placed its buttons.
    void CheckFit();
    // Back to the tables' layout.
    void Unfit();
    // What the tables' layout (or the fitted one) gets wrong on this screen now; empty: nothing.
    std::vector<std::string> Faults() const;
    bool isFitted() const { return fitted_; }
    // The root's reference width as the tables of screen shapes give it.
    float tableReferenceWidth() const;
    // What the player sees now, named, in pixels from the bottom left: the parts that must show
    // and the touch targets (for the check, and for the page's test), with `withPanels` the
    // panels that show and their buttons too.
    std::vector<screen_fit::Part> Parts(bool withPanels = false) const;

protected:
    void Start() override;
    void Update() override;

private:
    struct Saved {
        engine::Node* node;
        engine::Vec3 position;
        engine::Vec3 scale;
        std::optional<engine::Sprite> sprite;
        std::optional<engine::Collider> collider;
    };

    void Relayout();
    void Save(engine::Node* node);
    void FitGame();
    void FitMenu();
    // In a fitted menu: each panel (`all`, or those that do not fit where they are) scaled and
    // placed within the screen, below the title bar when it shows with them; on a screen on its
    // side a tall list of buttons goes into two columns.
    void PlacePanels(bool all);
    // Moves `node` so that its origin is at `local` in the root's units.
    void PlaceAt(engine::Node& node, engine::Vec2 local) const;
    // A box in pixels of the screen, from one in the root's units, and back.
    screen_fit::Box ToScreen(const screen_fit::Box& local) const;
    // A board view's named part as it shows from the camera's home view.
    screen_fit::Box BoardPart(const BoardView& view, const engine::Node& part) const;
    std::vector<engine::Node*> Panels() const;
    std::vector<std::string> MenuFaults() const;
    bool Reflow(engine::Node& panel);

    int width_ = 0;
    int height_ = 0;
    std::int64_t startFrame_ = 0;
    float baseBoardSize_ = 0;  // the size the board view chose, before any widening
    bool checkPending_ = true;
    bool fitted_ = false;
    float tableReferenceWidth_ = 0;
    std::vector<Saved> saved_;
    std::vector<std::pair<PopupScaleEffect*, float>> savedScales_;
};
