#pragma once

#include <string_view>

#include "engine/Input.h"

namespace engine {

// The names keys have in scripts and in the settings store ("Left", "Space", "X", "1", "F11",
// "PadA", ...): stable texts, so that a stored binding survives a new order of the enum.
class KeyNames final {
public:
    // "" for Unknown.
    static std::string_view Name(Key key);
    // Unknown when no key has that name.
    static Key FromName(std::string_view name);
};

}  // namespace engine
