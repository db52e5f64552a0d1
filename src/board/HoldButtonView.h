#pragma once

#include "engine/Math.h"

// What the hold area needs of a hold slot's button: where the slot is, and a way to answer a
// hold request visibly. The on-screen hold buttons implement it.
class HoldButtonView {
public:
    virtual ~HoldButtonView() = default;
    virtual void ShowDenied() = 0;
    virtual void ShowAccept() = 0;
    // The slot's place in the hold area's local space.
    virtual engine::Vec3 position() const = 0;
};
