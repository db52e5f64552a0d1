#pragma once

#include <string>

#include "ui/LevelMessageLabel.h"

// The speed level and the start and speed-up messages of a game; a popped message fades out
// over 45 frames.
class GameMessageLabel final : public LevelMessageLabel {
public:
    static constexpr int fadeFrames = 45;

    GameMessageLabel() : LevelMessageLabel(fadeFrames) {}

    void UpdateLevelLabel(int level) { ShowLevel(level); }
    void ShowMessage(const std::string& key);
    void PopMessage(const std::string& key);
    std::string Lang(const std::string& key);
};
