/*
 * Holds the key tables of the presets and answers whether an action's keys are down. A preset
 * fills the two slots per action, Modern adds extras beside them, and Bind changes the slots only.
 * Pressed, Held and Binds all go through AnyKey, which looks at slots, extras and pad buttons
 * alike, so the three agree on what belongs to an action.
 */
#include "input/KeyBindings.h"

namespace {

using engine::Key;
using A = ControlAction;

constexpr Key None = Key::Unknown;

}  // namespace

// MoveDown and RotateClockwise are given no keyboard key here; the pad's buttons still do them.
KeyBindings KeyBindings::Classic() {
    KeyBindings b;
    b.keys_[std::size_t(A::MoveLeft)] = {Key::Left, None};
    b.keys_[std::size_t(A::MoveRight)] = {Key::Right, None};
    b.keys_[std::size_t(A::HardDrop)] = {Key::Down, Key::Space};
    b.keys_[std::size_t(A::RotateCounterClockwise)] = {Key::Up, None};
    b.keys_[std::size_t(A::Hold1)] = {Key::Num1, None};
    b.keys_[std::size_t(A::Hold2)] = {Key::Num2, None};
    b.keys_[std::size_t(A::Pause)] = {Key::Escape, Key::P};
    return b;
}

KeyBindings KeyBindings::ModernSlots() {
    KeyBindings b;
    b.keys_[std::size_t(A::MoveLeft)] = {Key::Left, None};
    b.keys_[std::size_t(A::MoveRight)] = {Key::Right, None};
    b.keys_[std::size_t(A::MoveDown)] = {Key::Down, None};
    b.keys_[std::size_t(A::HardDrop)] = {Key::Space, None};
    b.keys_[std::size_t(A::RotateClockwise)] = {Key::Up, Key::X};
    b.keys_[std::size_t(A::RotateCounterClockwise)] = {Key::Z, Key::LeftControl};
    b.keys_[std::size_t(A::Hold1)] = {Key::C, Key::LeftShift};
    b.keys_[std::size_t(A::Hold2)] = {Key::V, None};
    b.keys_[std::size_t(A::Pause)] = {Key::Escape, Key::P};
    return b;
}

// The digits go into the extras rather than the slots, so rebinding Hold1 with Bind leaves Num1
// working.
KeyBindings KeyBindings::Modern() {
    KeyBindings b = ModernSlots();
    b.extras_[std::size_t(A::Hold1)] = {Key::Num1, None};
    b.extras_[std::size_t(A::Hold2)] = {Key::Num2, None};
    return b;
}

// A slot outside 0 and 1 is ignored. The key is not checked against other actions, as sharing is
// allowed, and binding Unknown empties the slot.
void KeyBindings::Bind(ControlAction action, int slot, engine::Key key) {
    if (slot < 0 || slot >= keysPerAction) return;
    keys_[std::size_t(action)][std::size_t(slot)] = key;
}

engine::Key KeyBindings::FirstKey(ControlAction action) const {
    // Slots come before extras: Hold1 in Modern gives C, and gives Num1 only once both its slots
    // are empty.
    for (const Keys* keys : {&keys_[std::size_t(action)], &extras_[std::size_t(action)]}) {
        for (Key k : *keys) {
            if (k != None) return k;
        }
    }
    return None;
}

std::array<engine::Key, 2> KeyBindings::PadButtons(ControlAction action) {
    switch (action) {
        case A::MoveLeft:
            return {Key::PadLeft, None};
        case A::MoveRight:
            return {Key::PadRight, None};
        case A::MoveDown:
            return {Key::PadDown, None};
        case A::HardDrop:
            return {Key::PadUp, Key::PadY};
        case A::RotateClockwise:
            return {Key::PadA, None};
        case A::RotateCounterClockwise:
            return {Key::PadB, None};
        case A::Hold1:
            return {Key::PadLeftShoulder, None};
        case A::Hold2:
            return {Key::PadRightShoulder, None};
        case A::Pause:
            return {Key::PadStart, None};
    }
    return {None, None};
}

template <class Test>
bool KeyBindings::AnyKey(ControlAction action, Test&& test) const {
    const auto any = [&test](const auto& keys) {
        for (Key k : keys) {
            // Empty entries are skipped before the test, so Binds with Unknown is false even for
            // an action with a free slot.
            if (k != None && test(k)) return true;
        }
        return false;
    };
    return any(keys_[std::size_t(action)]) || any(extras_[std::size_t(action)]) ||
           any(PadButtons(action));
}

bool KeyBindings::Binds(ControlAction action, engine::Key key) const {
    return AnyKey(action, [key](Key k) { return k == key; });
}

bool KeyBindings::Pressed(const engine::InputState& input, ControlAction action) const {
    return AnyKey(action, [&input](Key k) { return input.GetKeyDown(k); });
}

bool KeyBindings::Held(const engine::InputState& input, ControlAction action) const {
    return AnyKey(action, [&input](Key k) { return input.GetKey(k); });
}

bool KeyBindings::IsShared(ControlAction action, int slot) const {
    if (slot < 0 || slot >= keysPerAction) return false;
    const Key key = keys_[std::size_t(action)][std::size_t(slot)];
    if (key == None) return false;
    // Binds also sees extras and pad buttons: with Modern, Num1 put in a MoveLeft slot counts as
    // shared with Hold1. The same key twice within one action does not.
    for (ControlAction other : kControlActions) {
        if (other != action && Binds(other, key)) return true;
    }
    return false;
}
