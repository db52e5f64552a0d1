/*
 * Builds a flash over a row as a holder node with a picture below it, driven by the component on
 * the picture. Start opens its height from 0 and schedules the removal, while Update sweeps the
 * texture.
 */
#include "effects/LineDestroyEffect.h"

#include "engine/Engine.h"
#include "engine/Node.h"

engine::Node& LineDestroyEffect::Create(engine::Engine& engine, engine::Node* parent, float y) {
    engine::Node& holder = engine.CreateNode("LineDestroyEffect", parent);
    holder.localPosition = {boardCentreX, y, 0};
    engine::Node& flash = engine.CreateNode("Flash", &holder);
    engine::Sprite& sprite = flash.sprite.emplace();
    sprite.texture = "line-destroy";
    sprite.size = {rowWidth, 1.0f};
    sprite.uvScale = {0.5f, 1.0f};  // half the strip shows, so the sweep has room to run
    sprite.order = 5;
    flash.AddComponent<LineDestroyEffect>();
    return holder;
}

void LineDestroyEffect::Start() {
    if (node().sprite) textureScaleX_ = node().sprite->uvScale.x;
    node().localScale = {1, 0, 1};
    engine().tweens().ScaleTo(node(), {1, 1, 1}, growSeconds, {}, this);
    Invoke(
        [this] {
            // The holder goes with the flash; destroying this node alone would leave an empty
            // holder behind.
            engine::Node* whole = node().parent() ? node().parent() : &node();
            engine().Destroy(*whole);
        },
        lifeSeconds);
}

void LineDestroyEffect::Update() {
    if (!node().sprite) return;
    float& offset = node().sprite->uvOffset.x;
    const float next = offset + scrollPerFrame;
    // With half the strip showing, the offset runs 0, 0.15, 0.3, 0.45 and then 0 again, since 0.6
    // is past 0.5.
    offset = next > 1.0f - textureScaleX_ ? 0.0f : next;
}
