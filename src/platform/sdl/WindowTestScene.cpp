#include "platform/sdl/WindowTestScene.h"

#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace platform {

namespace {

constexpr int kWorldLayer = 0;
constexpr int kInterfaceLayer = 5;

engine::Node& Quad(engine::Engine& engine, engine::Node& parent, std::string name,
                   engine::Vec3 position, engine::Color color, float size, int order = 0) {
    engine::Node& node = engine.CreateNode(std::move(name), &parent);
    node.localPosition = position;
    engine::Sprite sprite;
    sprite.color = color;
    sprite.size = {size, size};
    sprite.order = order;
    node.sprite = sprite;
    return node;
}

}  // namespace

void BuildWindowTestScene(engine::Engine& engine) {
    // A picture in four quarters, to show which way up textures go.
    engine::Image quarters(2, 2);
    quarters.at(0, 0) = engine::PackRGBA({1.0f, 1.0f, 1.0f, 1});   // top left
    quarters.at(1, 0) = engine::PackRGBA({0.9f, 0.2f, 0.9f, 1});   // top right
    quarters.at(0, 1) = engine::PackRGBA({0.1f, 0.85f, 0.9f, 1});  // bottom left
    quarters.at(1, 1) = engine::PackRGBA({1.0f, 0.55f, 0.1f, 1});  // bottom right
    engine.textures().Add("WindowTest/Quarters", std::move(quarters));

    // The world camera looks at the origin from 20 units away, turned like a board view.
    engine::Node& cameraNode = engine.CreateNode("WorldCamera");
    cameraNode.localEulerAngles = {17.5f, 16.5f, 0};
    cameraNode.localPosition =
        -engine::Mat4::Rotation(cameraNode.localEulerAngles).TransformDirection({0, 0, 1}) * 20;
    auto& worldCamera = cameraNode.AddComponent<engine::Camera>();
    worldCamera.orthographicSize = 6;
    worldCamera.clearBackground = true;
    worldCamera.background = {0.10f, 0.12f, 0.18f, 1};
    worldCamera.cullingMask = 1u << kWorldLayer;
    worldCamera.depth = 0;

    engine::Node& world = engine.CreateNode("World");
    world.layer = kWorldLayer;
    Quad(engine, world, "Red", {-2.5f, 2.5f, 0}, {0.9f, 0.15f, 0.15f, 1}, 2);
    // Made after Red but farther away: drawn first, seen only around Red.
    Quad(engine, world, "RedShadow", {-2.5f, 2.5f, 1.5f}, {0.45f, 0.45f, 0.5f, 1}, 3);
    // Made before Green in the same plane, lifted above it by its order.
    Quad(engine, world, "Badge", {3.1f, 3.1f, 0}, {1, 1, 1, 1}, 0.8f, 1);
    Quad(engine, world, "Green", {2.5f, 2.5f, 0}, {0.15f, 0.8f, 0.25f, 1}, 2);
    Quad(engine, world, "Blue", {-2.5f, -2.5f, 0}, {0.2f, 0.35f, 0.95f, 1}, 2);
    Quad(engine, world, "Yellow", {2.5f, -2.5f, 0}, {0.95f, 0.85f, 0.1f, 1}, 2);
    engine::Node& textured = Quad(engine, world, "Quarters", {0, 0, 0}, {1, 1, 1, 1}, 2);
    textured.sprite->texture = "WindowTest/Quarters";
    // A quad placed through a turned and scaled parent: it ends at world (0, 3.2, 0).
    engine::Node& orbit = engine.CreateNode("Orbit", &world);
    orbit.localPosition = {0, 2.2f, 0};
    orbit.localEulerAngles = {0, 0, 90};
    orbit.localScale = {0.5f, 0.5f, 0.5f};
    Quad(engine, orbit, "Purple", {2, 0, 0}, {0.6f, 0.2f, 0.85f, 1}, 2);

    // The interface camera counts in interface units: 960 of them from bottom to top.
    engine::Node& interfaceCameraNode = engine.CreateNode("InterfaceCamera");
    interfaceCameraNode.localPosition = {0, 0, -10};
    auto& interfaceCamera = interfaceCameraNode.AddComponent<engine::Camera>();
    interfaceCamera.orthographicSize = 480;
    interfaceCamera.cullingMask = 1u << kInterfaceLayer;
    interfaceCamera.depth = 10;

    engine::Node& ui = engine.CreateNode("Interface");
    ui.layer = kInterfaceLayer;
    engine::Node& title = engine.CreateNode("Title", &ui);
    title.localPosition = {0, 380, 0};
    title.text =
        engine::Text{"Tessilo", "DejaVu Sans", 72, {1, 1, 1, 1}, engine::TextAlign::Center};
    engine::Node& chinese = engine.CreateNode("Chinese", &ui);
    chinese.localPosition = {0, -380, 0};
    chinese.text = engine::Text{
        "方块 消除", "WenQuanYi Micro Hei", 64, {1, 0.85f, 0.3f, 1}, engine::TextAlign::Center};
}

void RegisterWindowTestScene(engine::Engine& engine) {
    engine.RegisterScene(std::string(kWindowTestScene), BuildWindowTestScene);
}

}  // namespace platform
