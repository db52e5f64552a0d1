/*
 * Moves the shot by a tween whose end calls ReachLocation; with no flight time, Fire calls it
 * directly.
 */
#include "items/BulletAction.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "items/SpecialType.h"

void BulletAction::Fire(float x, float y, float needTime) {
    // A new shot replaces a flight still under way.
    if (flight_ != 0) engine().tweens().Stop(flight_);
    flight_ = 0;
    const engine::Vec3 target{x, y, node().localPosition.z};
    if (needTime <= 0) {
        node().localPosition = target;
        ReachLocation();
        return;
    }
    isFlying_ = true;
    flight_ = engine().tweens().MoveTo(
        node(), target, needTime, [this] { ReachLocation(); }, this);
}

void BulletAction::ReachLocation() {
    flight_ = 0;
    isFlying_ = false;
    // Fire does not reset this flag, so a shot fired again moves but reports no second arrival.
    if (hasReached_) return;
    hasReached_ = true;
    if (SpecialType* gun = messageTo.get()) {
        gun->BulletReached();
    } else {
        // Nobody is left to turn the shot into anything.
        engine().Destroy(node());
    }
}
