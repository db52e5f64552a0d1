/*
 * Turns one frame's key states into steps; all timing is a count of Update calls, so it must run
 * exactly once per frame.
 */
#include "input/KeyRepeat.h"

#include <algorithm>

KeyRepeat::KeyRepeat(KeyTiming timing) : timing_(timing) {
    timing_.das = std::max(0, timing_.das);
    timing_.arr = std::max(0, timing_.arr);
    // At least 1, because Update divides by it.
    timing_.softDrop = std::max(1, timing_.softDrop);
}

int& KeyRepeat::StepsOf(Steps& steps, Shift shift) {
    return shift == Shift::Left ? steps.left : steps.right;
}

KeyRepeat::Steps KeyRepeat::Update(const Keys& keys) {
    Steps steps;
    const auto held = [&keys](Shift shift) {
        return shift == Shift::Left ? keys.leftHeld : keys.rightHeld;
    };
    // Both in one frame: left, then right, which then leads.
    if (keys.leftDown) {
        steps.left = 1;
        active_ = Shift::Left;
        shiftFrames_ = 0;
    }
    if (keys.rightDown) {
        steps.right = 1;
        active_ = Shift::Right;
        shiftFrames_ = 0;
    }
    if (!keys.leftDown && !keys.rightDown && active_ != Shift::None) {
        if (held(active_)) {
            ++shiftFrames_;
        } else {
            const Shift other = active_ == Shift::Left ? Shift::Right : Shift::Left;
            // The leading key was let go: the other one, if still held, takes the lead with one
            // step now and a fresh delay.
            active_ = held(other) ? other : Shift::None;
            shiftFrames_ = 0;
            if (active_ != Shift::None) StepsOf(steps, active_) = 1;
        }
    }
    // A tap (down and up before the frame) moves once and does not repeat.
    if (active_ != Shift::None && held(active_) && shiftFrames_ >= timing_.das) {
        if (timing_.arr == 0) {
            StepsOf(steps, active_) = toWall;
        } else if (shiftFrames_ > 0 && (shiftFrames_ - timing_.das) % timing_.arr == 0) {
            // With das 10 and arr 2 this steps at counts 10, 12 and 14. Count 0 is left out
            // because the press itself has already moved once.
            StepsOf(steps, active_) += 1;
        }
    }

    if (keys.downDown) {
        steps.down = 1;
        downFrames_ = 0;
    } else if (keys.downHeld) {
        // With softDrop 3, steps follow 3, 6 and 9 frames after the press.
        ++downFrames_;
        if (downFrames_ % timing_.softDrop == 0) steps.down = 1;
    }
    return steps;
}
