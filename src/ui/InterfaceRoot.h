#pragma once

#include "engine/Component.h"

// The root of a scene's interface. Its reference width is how many interface units span the
// screen's width, so panels laid out in interface units keep their look on every screen; the
// menus widen it on squat screens.
class InterfaceRoot final : public engine::Component {
public:
    static constexpr float defaultReferenceWidth = 720.0f;

    float referenceWidth = defaultReferenceWidth;
};
