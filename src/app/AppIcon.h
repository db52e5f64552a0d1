#pragma once

#include <filesystem>
#include <iosfwd>

#include "engine/Image.h"

// The program's icon for desktop menus, drawn in code: the bevelled cells of a T block and a J
// block on a dark rounded square. The installer writes it at each menu size with
// `tessilo --write-icon FILE --icon-size N`.
class AppIcon final {
public:
    static constexpr int size = 128;
    // Below 16 pixels the cells would be no more than their gaps.
    static constexpr int minSize = 16;
    static constexpr int maxSize = 1024;

    static engine::Image Draw(int pixels = size);
    // Writes the icon as a PNG of `pixels` x `pixels`, making the folders it needs; says why not
    // on `errors`.
    static bool Write(const std::filesystem::path& file, int pixels, std::ostream& errors);
};
