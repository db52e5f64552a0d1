#pragma once

#include <string>

#include "engine/Display.h"
#include "engine/Math.h"
#include "scenes/Palette.h"

namespace engine {
class Camera;
class Engine;
class Node;
}  // namespace engine
class InterfaceRoot;

// The nodes every scene builder makes alike: pictures, texts and the interface's own camera and
// root.
namespace scene_nodes {

inline constexpr int interfaceLayer = 5;
// The interface lives far to the side of the world, so that the rays of one camera never reach
// what the other camera shows.
inline constexpr engine::Vec3 interfaceOrigin{100000, 0, 0};

// A sprite node showing `texture` at `size`.
engine::Node& Picture(engine::Engine& engine, engine::Node* parent, std::string name,
                      const std::string& texture, engine::Vec2 size, engine::Vec3 position = {},
                      int order = 0);
// A text node in the interface language's font.
engine::Node& Label(engine::Engine& engine, engine::Node* parent, std::string name,
                    const std::string& text, float size, engine::Vec3 position,
                    engine::Color color = palette::white,
                    engine::TextAlign align = engine::TextAlign::Center);

struct Interface {
    engine::Camera& camera;
    engine::Node& root;
    InterfaceRoot& interfaceRoot;
};
// "UICamera" (960 units from top to bottom, drawn over the world) and "UI Root" with its
// `InterfaceRoot`, on the interface layer at the interface origin.
Interface BuildInterface(engine::Engine& engine);

}  // namespace scene_nodes
