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

protected:
    void Start() override;

private:
    void Place();
};
