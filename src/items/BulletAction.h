#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/TweenManager.h"

class SpecialType;

// The shot of a gun item: it flies in a straight line, at constant speed, to the place it was
// aimed at and tells the gun that fired it when it gets there.
class BulletAction final : public engine::Component {
public:
    engine::Ref<SpecialType> messageTo;  // the gun that fired it

    // Flies to (x, y) in board coordinates over `needTime` seconds; 0 arrives at once.
    void Fire(float x, float y, float needTime);
    // The arrival: tells the gun, once.
    void ReachLocation();

    bool isFlying() const { return isFlying_; }
    bool hasReached() const { return hasReached_; }

private:
    engine::TweenManager::Id flight_ = 0;
    bool isFlying_ = false;
    bool hasReached_ = false;
};
