#pragma once

#include <string>

#include "ui/LevelMessageLabel.h"

// A level label whose popped messages are shown as given (not looked up) and fade faster,
// over 30 frames.
class GameLevelLabel final : public LevelMessageLabel {
public:
    static constexpr int fadeFrames = 30;

    GameLevelLabel() : LevelMessageLabel(fadeFrames) {}

    void UpdateLabel(int level) { ShowLevel(level); }
    void PopMessage(const std::string& text);
};
