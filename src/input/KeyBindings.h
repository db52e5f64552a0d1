#pragma once

#include <array>

#include "engine/Input.h"
#include "input/ControlAction.h"

// Which keys do what: up to two keys per action, plus keys that a preset always adds (the
// digits of the hold slots with the modern keys) and the game pad's fixed layout. One key may be
// bound to two actions; it then does both, and the controls panel marks it.
class KeyBindings final {
public:
    static constexpr int keysPerAction = 2;
    using Keys = std::array<engine::Key, keysPerAction>;

    // The game's own keys: arrows, Space, Up turns counter-clockwise, 1 and 2 hold, P pauses.
    static KeyBindings Classic();
    // The keys players of the genre expect: Down steps, Space drops, Up/X and Z/Ctrl turn, C/Shift
    // and V hold (1 and 2 too), Escape/P pause.
    static KeyBindings Modern();
    // The two-slot table a custom set starts from: the modern keys.
    static KeyBindings ModernSlots();

    const Keys& keys(ControlAction action) const { return keys_[std::size_t(action)]; }
    void Bind(ControlAction action, int slot, engine::Key key);
    // The first keyboard key that does the action (a slot's, else the preset's extra), or Unknown.
    engine::Key FirstKey(ControlAction action) const;

    // The action's keys, its preset's extras and its pad buttons, all in one list.
    bool Pressed(const engine::InputState& input, ControlAction action) const;
    bool Held(const engine::InputState& input, ControlAction action) const;
    bool Binds(ControlAction action, engine::Key key) const;
    // Another action is bound to the key in `slot` of `action` too.
    bool IsShared(ControlAction action, int slot) const;

    // The pad's buttons, the same in every preset: D-pad moves and steps down, A turns
    // clockwise, B counter-clockwise, Y or D-pad up drops, the shoulders hold, Start pauses.
    static std::array<engine::Key, 2> PadButtons(ControlAction action);

private:
    template <class Test>
    bool AnyKey(ControlAction action, Test&& test) const;

    std::array<Keys, kControlActionCount> keys_{};
    std::array<Keys, kControlActionCount> extras_{};
};
