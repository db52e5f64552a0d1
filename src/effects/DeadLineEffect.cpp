/*
 * Scrolls the sprite's texture by a fixed amount each frame, going back to 0 before the visible
 * part passes the texture's end.
 */
#include "effects/DeadLineEffect.h"

#include "engine/Node.h"

void DeadLineEffect::Start() {
    if (node().sprite) textureScaleX_ = node().sprite->uvScale.x;
}

void DeadLineEffect::Update() {
    if (!node().sprite) return;
    float& offset = node().sprite->uvOffset.x;
    const float next = offset + scrollPerFrame;
    offset = next > 1.0f - textureScaleX_ ? 0.0f : next;
}
