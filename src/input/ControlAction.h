#pragma once

#include <array>
#include <string_view>

// What a key or pad button can do on the player's board, in the order one frame applies them.
enum class ControlAction {
    MoveLeft,
    MoveRight,
    MoveDown,  // one row down
    HardDrop,
    RotateClockwise,
    RotateCounterClockwise,
    Hold1,
    Hold2,
    Pause,
};

inline constexpr int kControlActionCount = int(ControlAction::Pause) + 1;

inline constexpr std::array<ControlAction, kControlActionCount> kControlActions{
    ControlAction::MoveLeft, ControlAction::MoveRight,       ControlAction::MoveDown,
    ControlAction::HardDrop, ControlAction::RotateClockwise, ControlAction::RotateCounterClockwise,
    ControlAction::Hold1,    ControlAction::Hold2,           ControlAction::Pause,
};

// The stored and scripted name of an action ("MoveLeft", ...).
inline constexpr std::string_view ControlActionName(ControlAction action) {
    constexpr std::array<std::string_view, kControlActionCount> names{
        "MoveLeft", "MoveRight",       "MoveDown",
        "HardDrop", "RotateClockwise", "RotateCounterClockwise",
        "Hold1",    "Hold2",           "Pause"};
    return names[std::size_t(action)];
}

// The key sets a player chooses from. Classic is the game's own: one action per press, no repeat.
enum class ControlPreset { Classic, Modern, Custom };

inline constexpr int kControlPresetCount = 3;

// "classic", "modern", "custom": the names of the command line.
inline constexpr std::string_view ControlPresetName(ControlPreset preset) {
    constexpr std::array<std::string_view, kControlPresetCount> names{"classic", "modern",
                                                                      "custom"};
    return names[std::size_t(preset)];
}
