/*
 * Runs a growing tween, a per-frame fade and a timed removal side by side, all over lifeSeconds.
 */
#include "items/ItemEffect.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Node.h"

void ItemEffect::Start() {
    if (node().sprite) startAlpha_ = node().sprite->color.a;
    const engine::Vec3 scale = node().localScale;
    engine().tweens().ScaleTo(node(), {scale.x * growTo, scale.y * growTo, scale.z}, lifeSeconds,
                              {}, this);
    Invoke([this] { engine().Destroy(node()); }, lifeSeconds);
}

void ItemEffect::Update() {
    age_ += engine::Engine::deltaTime();
    if (!node().sprite || lifeSeconds <= 0) return;
    // Halfway through, at 0.15 of 0.3 seconds, a starting alpha of 0.8 has become 0.4.
    const float left = std::clamp(1.0f - age_ / lifeSeconds, 0.0f, 1.0f);
    node().sprite->color.a = startAlpha_ * left;
}
