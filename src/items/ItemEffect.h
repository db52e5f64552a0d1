#pragma once

#include "engine/Component.h"

// An effect image of the item blocks (a landing puff, a drill's dust, a blast, a shot's impact):
// it swells while it fades and then removes itself, so nothing has to clean up after it.
class ItemEffect final : public engine::Component {
public:
    float lifeSeconds = 0.3f;
    float growTo = 1.6f;  // times the scale it starts with

protected:
    void Start() override;
    void Update() override;

private:
    float age_ = 0;
    float startAlpha_ = 1;
};
