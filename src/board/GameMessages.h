#pragma once

#include <string>

// What the match tells its message line: a message to show, one to show and let fade, and the
// speed level. Messages are localisation keys. The presentation implements it (the scene's
// GameMessageLabel).
class GameMessages {
public:
    virtual ~GameMessages() = default;
    virtual void ShowMessage(const std::string& key) = 0;
    virtual void PopMessage(const std::string& key) = 0;
    virtual void UpdateLevelLabel(int level) = 0;
};
