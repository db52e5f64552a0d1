#pragma once

#include "input/ControlSettings.h"

// Held keys that repeat, counted in frames: a sideways key moves once when it goes down, again
// after `das` frames and then every `arr` frames (arr 0: to the wall at once); the step-down key
// steps when it goes down and then every `softDrop` frames. Pressing the other direction while
// one is held takes over at once; releasing it hands back to the first, which starts again as
// if just pressed. Turns and drops do not touch the count.
class KeyRepeat final {
public:
    static constexpr int toWall = -1;

    // The player's keys in one frame.
    struct Keys {
        bool leftDown = false, leftHeld = false;
        bool rightDown = false, rightHeld = false;
        bool downDown = false, downHeld = false;
    };
    // What to do in this frame: left steps first, then right steps (a number, or toWall).
    struct Steps {
        int left = 0;
        int right = 0;
        int down = 0;
        bool operator==(const Steps&) const = default;
    };

    explicit KeyRepeat(KeyTiming timing = {});

    Steps Update(const Keys& keys);

private:
    enum class Shift { None, Left, Right };
    static int& StepsOf(Steps& steps, Shift shift);

    KeyTiming timing_;
    Shift active_ = Shift::None;
    int shiftFrames_ = 0;  // frames the active direction has been held
    int downFrames_ = 0;
};
