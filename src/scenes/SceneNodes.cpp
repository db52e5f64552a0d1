/*
 * Creates nodes with their sprite, text or camera filled in and returns them by reference, so that
 * a scene builder can go on to add colliders, components or another draw order.
 */
#include "scenes/SceneNodes.h"

#include <utility>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "settings/LanguageFont.h"
#include "ui/InterfaceRoot.h"

namespace scene_nodes {

engine::Node& Picture(engine::Engine& engine, engine::Node* parent, std::string name,
                      const std::string& texture, engine::Vec2 size, engine::Vec3 position,
                      int order) {
    engine::Node& node = engine.CreateNode(std::move(name), parent);
    node.localPosition = position;
    engine::Sprite& sprite = node.sprite.emplace();
    sprite.texture = texture;
    sprite.size = size;
    sprite.order = order;
    return node;
}

engine::Node& Label(engine::Engine& engine, engine::Node* parent, std::string name,
                    const std::string& text, float size, engine::Vec3 position, engine::Color color,
                    engine::TextAlign align) {
    engine::Node& node = engine.CreateNode(std::move(name), parent);
    node.localPosition = position;
    // The text's draw order is not set here; callers whose labels lie over pictures raise it on
    // the returned node.
    node.text = engine::Text{text, LanguageFont(engine), size, color, align};
    return node;
}

Interface BuildInterface(engine::Engine& engine) {
    engine::Node& cameraNode = engine.CreateNode("UICamera");
    // The camera and the root share one origin, so positions under the root count from the middle
    // of the view. The camera stands 10 units in front, which leaves room for contents at small z
    // values on both sides of 0.
    cameraNode.localPosition = interfaceOrigin + engine::Vec3{0, 0, -10};
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.orthographicSize = 480;
    // The mask has only bit 5 set, so nodes on other layers are not drawn by this camera.
    camera.cullingMask = 1u << interfaceLayer;
    camera.depth = 10;

    engine::Node& root = engine.CreateNode("UI Root");
    root.layer = interfaceLayer;
    root.localPosition = interfaceOrigin;
    auto& interfaceRoot = root.AddComponent<InterfaceRoot>();
    return {camera, root, interfaceRoot};
}

}  // namespace scene_nodes
