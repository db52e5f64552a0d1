#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class Node;
}

// The screen-wide message line of a network battle, with a background behind it.
class MessageLabel final : public engine::Component {
public:
    engine::Node* message = nullptr;
    engine::Node* background = nullptr;

    // The empty key clears the line and hides the background. Otherwise the text shows at full
    // opacity and is hidden again after `time` seconds.
    void ShowMessage(const std::string& key, float time);
    void ShowMessage(const std::string& key);
    void HideMessage();

protected:
    void Start() override;
};
