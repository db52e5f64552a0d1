#pragma once

// An object on screen that reacts when a touch or a click starts on it. The touch control finds
// it through the collider of its node and calls it once per touch.
class ScreenTouchable {
public:
    virtual ~ScreenTouchable() = default;
    virtual void OnScreenTouched() = 0;
};
