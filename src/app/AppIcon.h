#pragma once

#include <filesystem>
#include <iosfwd>

#include "engine/Image.h"

// The program's icon for desktop menus, drawn in code: the bevelled cells of a T block and a J
// block on a dark rounded square. The installer writes it with `tessilo --write-icon FILE`.
class AppIcon final {
public:
    static constexpr int size = 128;

    static engine::Image Draw(int pixels = size);
    // Writes the icon as PNG, making the folders it needs; says why not on `errors`.
    static bool Write(const std::filesystem::path& file, std::ostream& errors);
};
