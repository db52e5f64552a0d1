#include "engine/GamePadInput.h"

#include <algorithm>

namespace engine {

void GamePadInput::Added(int pad, InputQueue& queue) {
    if (IsPresent(pad)) return;
    pads_.push_back(pad);
    if (pads_.size() == 1) queue.SetPadPresent(true);
}

void GamePadInput::Removed(int pad, InputQueue& queue) {
    const auto found = std::find(pads_.begin(), pads_.end(), pad);
    if (found == pads_.end()) return;
    const bool wasPlaying = found == pads_.begin();
    pads_.erase(found);
    if (!wasPlaying) return;
    // The queue lets go of the pad's keys; the next pad starts with nothing held.
    dpad_ = {};
    stick_ = {};
    queue.SetPadPresent(false);
    if (!pads_.empty()) queue.SetPadPresent(true);
}

void GamePadInput::Button(int pad, Key key, bool down, InputQueue& queue) {
    if (playing() != pad || !IsPadKey(key)) return;
    if (key >= Key::PadUp) {
        const int direction = DirectionOf(key);
        dpad_[std::size_t(direction)] = down;
        Update(direction, down, queue);
    } else if (down) {
        queue.KeyDown(key);
    } else {
        queue.KeyUp(key);
    }
}

void GamePadInput::Moved(int pad, Axis axis, int value, InputQueue& queue) {
    if (playing() != pad || (axis != Axis::LeftX && axis != Axis::LeftY)) return;
    int& pointed = stick_[axis == Axis::LeftX ? 0 : 1];
    const int now = StickDirection(pointed, value);
    if (now == pointed) return;
    // Across: left and right; up-down: up and down (SDL's y grows downwards).
    const int negative = DirectionOf(axis == Axis::LeftX ? Key::PadLeft : Key::PadUp);
    const int was = pointed;
    pointed = now;
    if (was != 0) Update(was < 0 ? negative : negative + 1, false, queue);
    if (now != 0) Update(now < 0 ? negative : negative + 1, true, queue);
}

std::optional<int> GamePadInput::playing() const {
    if (pads_.empty()) return std::nullopt;
    return pads_.front();
}

bool GamePadInput::IsPresent(int pad) const {
    return std::find(pads_.begin(), pads_.end(), pad) != pads_.end();
}

int GamePadInput::StickDirection(int pointed, int value) {
    if (pointed > 0 && value > stickDeadZone) return 1;
    if (pointed < 0 && value < -stickDeadZone) return -1;
    if (value >= stickPressAt) return 1;
    if (value <= -stickPressAt) return -1;
    return 0;
}

bool GamePadInput::StickHolds(int direction) const {
    switch (Key(int(Key::PadUp) + direction)) {
        case Key::PadUp:
            return stick_[1] < 0;
        case Key::PadDown:
            return stick_[1] > 0;
        case Key::PadLeft:
            return stick_[0] < 0;
        default:
            return stick_[0] > 0;
    }
}

void GamePadInput::Update(int direction, bool turnedOn, InputQueue& queue) {
    const Key key = Key(int(Key::PadUp) + direction);
    // A source that turns on presses the key even if the other holds it already: the queue
    // ignores a second press, and takes this one after it let go of every key (focus lost).
    if (turnedOn) {
        queue.KeyDown(key);
    } else if (!dpad_[std::size_t(direction)] && !StickHolds(direction)) {
        queue.KeyUp(key);
    }
}

}  // namespace engine
