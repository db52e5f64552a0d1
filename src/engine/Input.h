#pragma once

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <vector>

#include "engine/Math.h"

namespace engine {

// Keyboard keys, and the buttons of the playing game pad as keys of their own, so that
// bindings, held-key repeats and menus treat both alike. The stick's directions arrive as the
// pad's direction buttons.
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
    LeftAlt, RightAlt,
    Comma, Period, Slash, Semicolon, Apostrophe, LeftBracket, RightBracket, Backslash,
    Minus, Equals, Grave,
    Insert, Delete, Home, End, PageUp, PageDown,
    PadA, PadB, PadX, PadY, PadLeftShoulder, PadRightShoulder, PadStart, PadBack,
    PadUp, PadDown, PadLeft, PadRight,
    Count,  // not a key: the number of them
};
// clang-format on

inline constexpr std::size_t kKeyCount = std::size_t(Key::Count);

inline constexpr bool IsPadKey(Key key) {
    return key >= Key::PadA && key <= Key::PadRight;
}

struct Touch {
    int fingerId = 0;
    Vec2 position;  // pixels, origin at the bottom left of the screen
};

// What happened since the previous frame, latched at the start of a frame. Positions are in
// pixels with the origin at the bottom left, y upwards.
struct InputState {
    std::vector<Key> keysDown;        // went down, in the order they went down
    std::bitset<kKeyCount> keysUp;    // went up
    std::bitset<kKeyCount> keysHeld;  // down when the frame began (a tap is down and up)
    bool mouseButtonDown = false;     // primary button went down
    Vec2 mousePosition;
    std::vector<Touch> touchesBegan;
    bool mousePresent = false;
    bool padPresent = false;  // a game pad is playing
    bool padRemoved = false;  // the playing pad went away

    bool GetKeyDown(Key key) const {
        return std::find(keysDown.begin(), keysDown.end(), key) != keysDown.end();
    }
    bool GetKeyUp(Key key) const { return key != Key::Count && keysUp[std::size_t(key)]; }
    bool GetKey(Key key) const { return key != Key::Count && keysHeld[std::size_t(key)]; }
};

// Collects input events between frames; the frame loop latches it into the frame's state.
class InputQueue final {
public:
    // A key that goes down and up again before the frame: it acts once and is not held.
    void PressKey(Key key) {
        KeyDown(key);
        KeyUp(key);
    }
    // A key that stays down until KeyUp; going down again while held is not a new press.
    void KeyDown(Key key) {
        if (key == Key::Unknown || key == Key::Count || held_[std::size_t(key)]) return;
        held_[std::size_t(key)] = true;
        next_.keysDown.push_back(key);
    }
    void KeyUp(Key key) {
        if (key == Key::Unknown || key == Key::Count || !held_[std::size_t(key)]) return;
        held_[std::size_t(key)] = false;
        next_.keysUp[std::size_t(key)] = true;
    }
    // Every held key goes up (the window lost the keyboard, the pad went away).
    void ReleaseKeys(bool padOnly = false) {
        for (std::size_t i = 0; i < kKeyCount; ++i) {
            if (held_[i] && (!padOnly || IsPadKey(Key(i)))) KeyUp(Key(i));
        }
    }
    // Whether `key` went down since the last latch; the press is taken out of the frame's input
    // (a replay's playback keys are the player's, not the game's).
    bool TakeKeyDown(Key key) {
        const auto it = std::find(next_.keysDown.begin(), next_.keysDown.end(), key);
        if (it == next_.keysDown.end()) return false;
        next_.keysDown.erase(it);
        return true;
    }
    void MouseDown(Vec2 position) {
        next_.mouseButtonDown = true;
        next_.mousePosition = position;
    }
    void MouseMove(Vec2 position) { next_.mousePosition = position; }
    void TouchBegan(Touch touch) { next_.touchesBegan.push_back(touch); }
    void SetMousePresent(bool present) { next_.mousePresent = present; }
    void SetPadPresent(bool present) {
        if (next_.padPresent && !present) {
            ReleaseKeys(true);
            next_.padRemoved = true;
        }
        next_.padPresent = present;
    }

    // Moves what was collected into `frame`, reusing its storage: no allocation once warm.
    void Latch(InputState& frame) {
        frame.keysDown.swap(next_.keysDown);
        next_.keysDown.clear();
        frame.touchesBegan.swap(next_.touchesBegan);
        next_.touchesBegan.clear();
        frame.keysUp = next_.keysUp;
        next_.keysUp.reset();
        frame.keysHeld = held_;
        frame.mouseButtonDown = next_.mouseButtonDown;
        next_.mouseButtonDown = false;
        frame.mousePosition = next_.mousePosition;
        frame.mousePresent = next_.mousePresent;
        frame.padPresent = next_.padPresent;
        frame.padRemoved = next_.padRemoved;
        next_.padRemoved = false;
    }
    InputState Latch() {
        InputState frame;
        Latch(frame);
        return frame;
    }

private:
    InputState next_;
    std::bitset<kKeyCount> held_;
};

}  // namespace engine
