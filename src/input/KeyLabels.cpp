/*
 * Finds the on-screen text of a key in three steps: the table of short labels first, then a
 * computed label for the keypad digits, and last the engine's own key name.
 */
#include "input/KeyLabels.h"

#include <array>
#include <string_view>
#include <utility>

#include "engine/KeyNames.h"

namespace {

using engine::Key;

// The size must match the number of rows: too large a number would add value-initialised rows with
// empty labels. The order of rows does not matter while each key appears once.
constexpr std::array<std::pair<Key, std::string_view>, 43> kLabels{{
    {Key::Unknown, "—"},
    {Key::Left, "←"},
    {Key::Right, "→"},
    {Key::Up, "↑"},
    {Key::Down, "↓"},
    {Key::Return, "Enter"},
    {Key::Escape, "Esc"},
    {Key::Backspace, "Bksp"},
    {Key::LeftShift, "LShift"},
    {Key::RightShift, "RShift"},
    {Key::LeftControl, "LCtrl"},
    {Key::RightControl, "RCtrl"},
    {Key::LeftAlt, "LAlt"},
    {Key::RightAlt, "RAlt"},
    {Key::Comma, ","},
    {Key::Period, "."},
    {Key::Slash, "/"},
    {Key::Semicolon, ";"},
    {Key::Apostrophe, "'"},
    {Key::LeftBracket, "["},
    {Key::RightBracket, "]"},
    {Key::Backslash, "\\"},
    {Key::Minus, "-"},
    {Key::Equals, "="},
    {Key::Grave, "`"},
    {Key::Insert, "Ins"},
    {Key::Delete, "Del"},
    {Key::PageUp, "PgUp"},
    {Key::PageDown, "PgDn"},
    {Key::PadA, "Pad A"},
    {Key::PadB, "Pad B"},
    {Key::PadX, "Pad X"},
    {Key::PadY, "Pad Y"},
    {Key::PadLeftShoulder, "Pad LB"},
    {Key::PadRightShoulder, "Pad RB"},
    {Key::PadStart, "Start"},
    {Key::PadBack, "Back"},
    {Key::PadUp, "Pad ↑"},
    {Key::PadDown, "Pad ↓"},
    {Key::PadLeft, "Pad ←"},
    {Key::PadRight, "Pad →"},
    {Key::Keypad0, "Num0"},
    {Key::Count, "—"},
}};

}  // namespace

std::string KeyLabels::Label(engine::Key key) {
    for (const auto& [k, label] : kLabels) {
        if (k == key) return std::string(label);
    }
    // Keypad0 was already found in the table. The others are numbered by their distance from it,
    // so Keypad3 gives "Num3"; this needs the ten keypad digits to stay consecutive in the enum.
    if (key > Key::Keypad0 && key <= Key::Keypad9) {
        return "Num" + std::to_string(int(key) - int(Key::Keypad0));
    }
    // Letters, digits, F-keys, Space, Tab, Home, End: their own names.
    return std::string(engine::KeyNames::Name(key));
}
