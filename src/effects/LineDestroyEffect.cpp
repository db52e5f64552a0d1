#include "effects/LineDestroyEffect.h"

#include "engine/Engine.h"
#include "engine/Node.h"

void LineDestroyEffect::Start() {
    if (node().sprite) textureScaleX_ = node().sprite->uvScale.x;
    node().localScale = {1, 0, 1};
    engine().tweens().ScaleTo(node(), {1, 1, 1}, growSeconds, {}, this);
    Invoke(
        [this] {
            engine::Node* whole = node().parent() ? node().parent() : &node();
            engine().Destroy(*whole);
        },
        lifeSeconds);
}

void LineDestroyEffect::Update() {
    if (!node().sprite) return;
    float& offset = node().sprite->uvOffset.x;
    const float next = offset + scrollPerFrame;
    offset = next > 1.0f - textureScaleX_ ? 0.0f : next;
}
