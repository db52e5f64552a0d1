#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Camera;
}

// Places a board and sizes its camera for the screen's shape, and turns the camera to one of
// three views: home, from the left, from the right. The chosen view is kept per board role.
class KeepGameboardPosition final : public engine::Component {
public:
    static constexpr int leftView = -1;
    static constexpr int homeView = 0;
    static constexpr int rightView = 1;
    static constexpr int unreadView = -100;
    static constexpr float viewAnimationTime = 0.1f;

    // Set by the scene.
    engine::Camera* cam = nullptr;
    bool isMainBoard = true;
    bool isSingleMode = true;

    float ratio = 0;
    engine::Vec3 camHomePosition{};
    int _currentView = unreadView;

    void ChangeView(int viewMode);
    int currentView();
    void SetCurrentView(int value);
    std::string GetSaveName() const;

    // Places the board and sizes the camera from the table of screen shapes.
    void Place();
    // Where the home view puts the camera.
    engine::Vec3 HomeTarget() const;
    // The camera at `size`, its home view at `homeTarget` instead of the table's (a screen the
    // table was not made for); the views from the sides keep their angles, moved with the home
    // and scaled with the size. Unfit goes back to the table.
    void FitTo(engine::Vec3 homeTarget, float size);
    void Unfit();
    bool isFitted() const { return fitted_; }

protected:
    void Start() override;

private:
    engine::Vec3 HomeLift() const;
    // Where a view puts the camera, and how it turns it.
    void ViewOf(int viewMode, engine::Vec3& target, engine::Vec3& angles) const;
    // The camera at once where its view puts it (a new layout, not the player's choice).
    void SnapToView();

    bool fitted_ = false;
    float tableSize_ = 0;  // the camera's size from the table, before fitting
    engine::Vec3 tableHome_{};
};
