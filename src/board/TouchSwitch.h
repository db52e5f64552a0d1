#pragma once

// The touch control of a board, as its hold area switches it on and off (the scene's
// HumanTouchControl).
class TouchSwitch {
public:
    virtual ~TouchSwitch() = default;
    virtual void SetTouchEnabled(bool enabled) = 0;
};
