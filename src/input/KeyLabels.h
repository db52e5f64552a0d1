#pragma once

#include <string>

#include "engine/Input.h"

// How a key is written on screen, short enough for a key hint: "←", "Space", "LShift", "C",
// "Pad A". Key caps read the same in every language, so these are not translated.
class KeyLabels final {
public:
    // "—" for no key.
    static std::string Label(engine::Key key);
};
