#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/Input.h"

namespace engine {

// The game pads as the game sees them, whatever reports them (SDL's controllers in a window,
// a script's pads in a headless run). The first pad that comes plays; the others are ignored
// until it goes, when the one that came next takes over. The playing pad's buttons are held
// keys of the queue (Key::PadA ...), and its left stick's directions are the D-pad's keys: a
// direction goes down once the stick is pushed past `stickPressAt` and up once it is back
// within `stickDeadZone`, so that a stick resting near the edge neither taps the key nor lets
// go of it. The D-pad and the stick hold a direction key together: it is up when neither does.
class GamePadInput final {
public:
    // In SDL's order of a game controller's axes; only the left stick plays.
    enum class Axis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

    // Of the axis range -32768 .. 32767.
    static constexpr int stickPressAt = 16000;
    static constexpr int stickDeadZone = 8000;

    void Added(int pad, InputQueue& queue);
    void Removed(int pad, InputQueue& queue);
    // A button of a pad went down or up (the D-pad's as PadUp ... PadRight).
    void Button(int pad, Key key, bool down, InputQueue& queue);
    void Moved(int pad, Axis axis, int value, InputQueue& queue);

    std::optional<int> playing() const;
    bool IsPresent(int pad) const;

    // Where a stick axis points after it moved to `value`: -1, 0 or 1, from where it pointed.
    static int StickDirection(int pointed, int value);

private:
    // The four directions in the order of the keys, PadUp first.
    static constexpr int directions = 4;
    static int DirectionOf(Key key) { return int(key) - int(Key::PadUp); }
    bool StickHolds(int direction) const;
    void Update(int direction, bool turnedOn, InputQueue& queue);

    std::vector<int> pads_;  // present, in the order they came; the first plays
    std::array<bool, directions> dpad_{};
    std::array<int, 2> stick_{};  // where the left stick points, across and up-down
};

}  // namespace engine
