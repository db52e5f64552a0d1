#pragma once

#include <algorithm>
#include <vector>

#include "engine/Math.h"

namespace engine {

// clang-format off
enum class Key {
    Unknown,
    Left, Right, Up, Down,
    Space, Return, Escape, Backspace, Tab,
    LeftShift, RightShift, LeftControl, RightControl,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// clang-format on

struct Touch {
    int fingerId = 0;
    Vec2 position;  // pixels, origin at the bottom left of the screen
};

// What happened since the previous frame, latched at the start of a frame. Positions are in
// pixels with the origin at the bottom left, y upwards.
struct InputState {
    std::vector<Key> keysDown;     // in the order they went down
    bool mouseButtonDown = false;  // primary button went down
    Vec2 mousePosition;
    std::vector<Touch> touchesBegan;
    bool mousePresent = false;

    bool GetKeyDown(Key key) const {
        return std::find(keysDown.begin(), keysDown.end(), key) != keysDown.end();
    }
};

// Collects input events between frames; the frame loop latches it into the frame's state.
class InputQueue final {
public:
    void PressKey(Key key) { next_.keysDown.push_back(key); }
    void MouseDown(Vec2 position) {
        next_.mouseButtonDown = true;
        next_.mousePosition = position;
    }
    void MouseMove(Vec2 position) { next_.mousePosition = position; }
    void TouchBegan(Touch touch) { next_.touchesBegan.push_back(touch); }
    void SetMousePresent(bool present) { next_.mousePresent = present; }

    InputState Latch() {
        InputState frame = next_;
        next_.keysDown.clear();
        next_.mouseButtonDown = false;
        next_.touchesBegan.clear();
        return frame;
    }

private:
    InputState next_;
};

}  // namespace engine
