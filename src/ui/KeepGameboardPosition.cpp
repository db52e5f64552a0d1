/*
 * Looks up the board's position and the camera's size in a table keyed by screen ratio and board
 * role, then moves the camera between the home view and two side views. Start places first and
 * turns to the stored view second, because Place takes the camera's position at that moment as
 * home. ViewOf works out the target for both the animated ChangeView and the immediate SnapToView.
 * FitTo replaces the table's size and home but keeps the originals, from which ViewOf scales the
 * side views and which Unfit puts back.
 */
#include "ui/KeepGameboardPosition.h"

#include <optional>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

// Upper edges (exclusive) of the screen shapes that the placement table tells apart.
constexpr float kSquatRatio = 1.4f;
// With exclusive edges, 1.4 and 1.5 fall in the second row, 1.6 in the third and 16:9 (about 1.78)
// in the fourth; a ratio of 2 passes them all.
constexpr float kPhoneRatio = 1.5841583f;
constexpr float kSixteenTenRatio = 1.6161617f;
constexpr float kTallRatio = 1.7977529f;

struct Placement {
    std::optional<float> size;  // none: the scene's size stays
    std::optional<engine::Vec3> position;
};

enum class Role { Single, Battle, Opponent };

// The switch in each ratio row returns for all three roles, so control never runs on from a
// matching row. A new Role needs a case in each, or it would slip through to values meant for
// taller screens.
Placement PlacementFor(float ratio, Role role) {
    if (ratio < kSquatRatio) {
        switch (role) {
            case Role::Single:
                // Nothing is set here: a single board on a squat screen keeps the scene's own
                // camera size and board position.
                return {};
            case Role::Battle:
                return {std::nullopt, engine::Vec3{2.5f, 0, 0}};
            case Role::Opponent:
                return {24.0f, engine::Vec3{-110, 4.8f, 0}};
        }
    }
    if (ratio < kPhoneRatio) {
        switch (role) {
            case Role::Single:
                return {16.0f, engine::Vec3{-1.7f, -2, 0}};
            case Role::Battle:
                return {17.0f, engine::Vec3{1, 2.2f, 0}};
            case Role::Opponent:
                return {28.0f, engine::Vec3{-111.5f, 13, 0}};
        }
    }
    if (ratio < kSixteenTenRatio) {
        switch (role) {
            case Role::Single:
                return {16.0f, engine::Vec3{-1.7f, -1.4f, 0}};
            case Role::Battle:
                return {19.0f, engine::Vec3{1.3f, 1, 0}};
            case Role::Opponent:
                return {28.0f, engine::Vec3{-110.5f, 8.4f, 0}};
        }
    }
    if (ratio < kTallRatio) {
        switch (role) {
            case Role::Single:
                return {16.0f, engine::Vec3{-1.7f, -1, 0}};
            case Role::Battle:
                return {18.0f, engine::Vec3{0, 0, 0}};
            case Role::Opponent:
                return {36.5f, engine::Vec3{-114, 15, 0}};
        }
    }
    switch (role) {
        case Role::Single:
            return {20.2f, engine::Vec3{-1.7f, -1, 0}};
        case Role::Battle:
            return {24.8f, engine::Vec3{1.3f, 1, 0}};
        case Role::Opponent:
            // Leaves the switch so that the return below serves this role and gives the function a
            // value on its last path.
            break;
    }
    return {36.5f, engine::Vec3{-110.5f, 8.4f, 0}};
}

}  // namespace

void KeepGameboardPosition::Start() {
    Place();
    ChangeView(currentView());
}

void KeepGameboardPosition::Place() {
    fitted_ = false;
    if (!cam) return;
    // Height over width straight from the pixels, so that 1400 x 1000 is exactly 1.4.
    const engine::Rect screen = cam->pixelRect();
    ratio = screen.width > 0 ? screen.height / screen.width : 1.0f;
    // isMainBoard is tested first, so isSingleMode has no say for a board that is not the main
    // one.
    const Role role = !isMainBoard ? Role::Opponent : isSingleMode ? Role::Single : Role::Battle;
    const Placement placement = PlacementFor(ratio, role);
    if (placement.size) cam->orthographicSize = *placement.size;
    if (placement.position) node().SetWorldPosition(*placement.position);
    // Must be read before a view moves the camera: with the camera in a side view, this would
    // record that place as home.
    camHomePosition = cam->node().localPosition;
}

// The home view stands this far above camHomePosition, so code that starts from a home target has
// to take the lift off first, as FitTo does.
engine::Vec3 KeepGameboardPosition::HomeLift() const {
    return {0, isMainBoard ? 1.0f : 2.0f, 0};
}

engine::Vec3 KeepGameboardPosition::HomeTarget() const {
    return camHomePosition + HomeLift();
}

void KeepGameboardPosition::FitTo(engine::Vec3 homeTarget, float size) {
    if (!cam) return;
    // The table's values are saved on the first fit alone; saving again on a second fit would
    // overwrite them with fitted ones, and Unfit could not get back.
    if (!fitted_) {
        tableSize_ = cam->orthographicSize;
        tableHome_ = camHomePosition;
    }
    fitted_ = true;
    cam->orthographicSize = size;
    // Makes HomeTarget() give homeTarget back: on the main board a target y of 5 is kept as 4 and
    // lifted to 5 again.
    camHomePosition = homeTarget - HomeLift();
    SnapToView();
}

void KeepGameboardPosition::Unfit() {
    if (!fitted_ || !cam) return;
    // Cleared before SnapToView, so that ViewOf leaves the side views unscaled.
    fitted_ = false;
    cam->orthographicSize = tableSize_;
    camHomePosition = tableHome_;
    SnapToView();
}

std::string KeepGameboardPosition::GetSaveName() const {
    // Single mode has one key, whichever board this is.
    if (isSingleMode) return "CurrentView-S";
    return isMainBoard ? "CurrentView-M" : "CurrentView-O";
}

// Reads the store on the first call and keeps the answer, so the board's role must be set before
// then. A stored number outside -1 to 1 gives the home view.
int KeepGameboardPosition::currentView() {
    if (_currentView == unreadView) {
        const int stored = engine().store().GetInt(GetSaveName());
        _currentView = stored >= leftView && stored <= rightView ? stored : homeView;
    }
    return _currentView;
}

void KeepGameboardPosition::SetCurrentView(int value) {
    // The comparison loads the stored view if it was not read yet, so choosing the same view again
    // writes nothing.
    if (value == currentView()) return;
    _currentView = value;
    engine::KeyValueStore& store = engine().store();
    store.SetInt(GetSaveName(), value);
    store.Save();
}

void KeepGameboardPosition::ChangeView(int viewMode) {
    // Stored before the camera check, so the choice is kept even without a camera. The tweens
    // below run even for an unchanged view, which is how Start brings the camera to the saved one.
    SetCurrentView(viewMode);
    if (!cam) return;
    engine::Vec3 target{}, angles{};
    ViewOf(viewMode, target, angles);
    engine::Node& camera = cam->node();
    engine().tweens().MoveTo(camera, target, viewAnimationTime, {}, this);
    engine().tweens().RotateTo(camera, angles, viewAnimationTime, {}, this);
}

void KeepGameboardPosition::SnapToView() {
    if (!cam) return;
    engine::Vec3 target{}, angles{};
    ViewOf(currentView(), target, angles);
    engine::Node& camera = cam->node();
    // A ChangeView tween still running would go on moving the camera after the assignments below.
    engine().tweens().StopAll(camera);
    camera.localPosition = target;
    camera.localEulerAngles = angles;
}

// Callers check cam first, because the fitted branch reads its size.
void KeepGameboardPosition::ViewOf(int viewMode, engine::Vec3& target, engine::Vec3& angles) const {
    target = {};
    angles = {};
    if (viewMode == leftView) {
        angles = {17.5f, 16.5f, 0};
        if (isMainBoard) {
            target = {-3.2f, 4.4f, -10};
        } else {
            const float y = ratio < kSquatRatio ? 7.4f : ratio < kPhoneRatio ? 6.6f : 7.1f;
            target = {-105.2f, y, -20};
        }
    } else if (viewMode == rightView) {
        angles = {17.5f, -16.5f, 0};
        if (isMainBoard) {
            target = {2.6f, 4, -10};
        } else {
            const float y = ratio < kSquatRatio ? 9.3f : 8.6f;
            target = {-93.5f, y, -20};
        }
    } else {
        target = HomeTarget();
    }
    if (fitted_ && viewMode != homeView && tableSize_ > 0) {
        // The side views as the table has them, about the fitted home.
        const engine::Vec3 fromHome = target - (tableHome_ + HomeLift());
        // From a table size of 16 to a fitted size of 24 the scale is 1.5, so a side view 3.2 left
        // of and 3.4 above the table's home stands 4.8 left of and 5.1 above the fitted one. Depth
        // stays as it is, since distance does not change apparent size in an orthographic view.
        const float scale = cam->orthographicSize / tableSize_;
        target = HomeTarget() + engine::Vec3{fromHome.x * scale, fromHome.y * scale, fromHome.z};
    }
}
