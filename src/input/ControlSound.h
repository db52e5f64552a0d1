#pragma once

#include "engine/Component.h"

// Switches the scene's audio listener by the sound option, so a muted game plays nothing.
class ControlSound final : public engine::Component {
protected:
    void Start() override;
};
