#pragma once

#include <string>

#include "board/GameMessages.h"
#include "ui/LevelMessageLabel.h"

// The speed level and the start and speed-up messages of a game; a popped message fades out
// over 45 frames.
class GameMessageLabel final : public LevelMessageLabel, public GameMessages {
public:
    static constexpr int fadeFrames = 45;

    GameMessageLabel() : LevelMessageLabel(fadeFrames) {}

    void UpdateLevelLabel(int level) override { ShowLevel(level); }
    void ShowMessage(const std::string& key) override;
    void PopMessage(const std::string& key) override;
    std::string Lang(const std::string& key);
};
