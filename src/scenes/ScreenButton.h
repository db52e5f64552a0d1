#pragma once

#include <functional>

#include "engine/Component.h"
#include "input/ScreenTouchable.h"

// An on-screen button of the interface: the touch control that casts through the interface
// camera finds it by its node's collider and calls `onClick` once per touch or click.
class ScreenButton final : public engine::Component, public ScreenTouchable {
public:
    std::function<void()> onClick;
    int clicks = 0;  // how often it was pressed, for tests and the developer

    void OnScreenTouched() override;
};
