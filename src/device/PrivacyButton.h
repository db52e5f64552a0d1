#pragma once

#include "engine/Component.h"

namespace engine {
class Node;
}

// A menu button that lets a user in the European Union reopen the consent form. It asks the
// consent plug-in each time it is shown, so it appears only once the plug-in is set up.
class PrivacyButton final : public engine::Component {
public:
    engine::Node* button = nullptr;

    void OnClickChangePrivacy();

protected:
    void OnEnable() override;
};
