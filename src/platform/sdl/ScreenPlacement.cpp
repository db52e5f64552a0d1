#include "platform/sdl/ScreenPlacement.h"

#include <algorithm>

namespace platform {

ScreenPlacement ScreenPlacement::Whole(int windowWidth, int windowHeight) {
    return {0, 0, std::max(0, windowWidth), std::max(0, windowHeight)};
}

ScreenPlacement ScreenPlacement::Portrait(int windowWidth, int windowHeight) {
    const int unit = std::max(0, std::min(windowWidth / 3, windowHeight / 4));
    const int width = 3 * unit, height = 4 * unit;
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

bool ScreenPlacement::Contains(float windowX, float windowY) const {
    // The far edges count too, as a finger at the very bottom of a window did before bars.
    return windowX >= float(x) && windowX <= float(x + width) && windowY >= float(y) &&
           windowY <= float(y + height);
}

engine::Vec2 ScreenPlacement::ToScreen(float windowX, float windowY) const {
    return {windowX - float(x), float(height) - (windowY - float(y))};
}

}  // namespace platform
