/*
 * Translates keys to their text names and back. Name covers the runs of letters, digits, keypad
 * digits and function keys by offset from the first key of each, and searches a table for the
 * others. FromName has no table of its own: it asks Name about one key after another, so both
 * directions agree. The returned views point into string constants and stay valid for the whole
 * run.
 */
#include "engine/KeyNames.h"

#include <array>
#include <utility>

namespace engine {

namespace {

// Letters, digits, keypad digits and function keys are named by rule; the rest by this table.
constexpr std::array<std::pair<Key, std::string_view>, 45> kNamed{{
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Space, "Space"},
    {Key::Return, "Return"},
    {Key::Escape, "Escape"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::LeftShift, "LeftShift"},
    {Key::RightShift, "RightShift"},
    {Key::LeftControl, "LeftControl"},
    {Key::RightControl, "RightControl"},
    {Key::LeftAlt, "LeftAlt"},
    {Key::RightAlt, "RightAlt"},
    {Key::Comma, "Comma"},
    {Key::Period, "Period"},
    {Key::Slash, "Slash"},
    {Key::Semicolon, "Semicolon"},
    {Key::Apostrophe, "Apostrophe"},
    {Key::LeftBracket, "LeftBracket"},
    {Key::RightBracket, "RightBracket"},
    {Key::Backslash, "Backslash"},
    {Key::Minus, "Minus"},
    {Key::Equals, "Equals"},
    {Key::Grave, "Grave"},
    {Key::Insert, "Insert"},
    {Key::Delete, "Delete"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::PageUp, "PageUp"},
    {Key::PageDown, "PageDown"},
    {Key::PadA, "PadA"},
    {Key::PadB, "PadB"},
    {Key::PadX, "PadX"},
    {Key::PadY, "PadY"},
    {Key::PadLeftShoulder, "PadLB"},
    {Key::PadRightShoulder, "PadRB"},
    {Key::PadStart, "PadStart"},
    {Key::PadBack, "PadBack"},
    {Key::PadUp, "PadUp"},
    {Key::PadDown, "PadDown"},
    {Key::PadLeft, "PadLeft"},
    {Key::PadRight, "PadRight"},
    {Key::Unknown, ""},
}};

// Position in this and the next three lists is the key's distance from the first of its run, so
// their order must match the enum's.
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";
constexpr std::array<std::string_view, 10> kKeypad{"Keypad0", "Keypad1", "Keypad2", "Keypad3",
                                                   "Keypad4", "Keypad5", "Keypad6", "Keypad7",
                                                   "Keypad8", "Keypad9"};
constexpr std::array<std::string_view, 12> kFunction{"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                     "F7", "F8", "F9", "F10", "F11", "F12"};

// True when `key` lies in the run that starts at `first` and is as long as `names`. The comparison
// comes first because the unsigned subtraction would wrap for an earlier key. For F1 and its 12
// names, F12 has offset 11 and passes, while LeftAlt has offset 12 and fails.
template <class T>
constexpr bool InRange(Key key, Key first, const T& names) {
    return key >= first && std::size_t(key) - std::size_t(first) < std::size(names);
}

}  // namespace

std::string_view KeyNames::Name(Key key) {
    if (InRange(key, Key::A, kLetters))
        return kLetters.substr(std::size_t(key) - std::size_t(Key::A), 1);
    if (InRange(key, Key::Num0, kDigits))
        return kDigits.substr(std::size_t(key) - std::size_t(Key::Num0), 1);
    if (InRange(key, Key::Keypad0, kKeypad))
        return kKeypad[std::size_t(key) - std::size_t(Key::Keypad0)];
    if (InRange(key, Key::F1, kFunction)) return kFunction[std::size_t(key) - std::size_t(Key::F1)];
    for (const auto& [named, name] : kNamed) {
        if (named == key) return name;
    }
    // Reached by values outside the runs and the table, such as Key::Count.
    return {};
}

// The match is exact and case-sensitive: "7" gives Num7, "Keypad7" gives Keypad7, and "left" gives
// Unknown.
Key KeyNames::FromName(std::string_view name) {
    if (name.empty()) return Key::Unknown;
    // Starts at 1 to pass over Unknown, which is 0.
    for (std::size_t i = 1; i < kKeyCount; ++i) {
        if (Name(Key(i)) == name) return Key(i);
    }
    return Key::Unknown;
}

}  // namespace engine
