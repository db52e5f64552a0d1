#pragma once

#include "engine/Component.h"
#include "input/ScreenTouchable.h"

// One clickable background cell of a shape maker grid, standing for cell `index` (0 to 15).
class BackgroundBrick final : public engine::Component, public ScreenTouchable {
public:
    int index = 0;

    // Hands the cell to the nearest enclosing grid; nothing happens outside one.
    void OnClickBrick();
    void OnScreenTouched() override { OnClickBrick(); }
};
