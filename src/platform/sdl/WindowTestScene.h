#pragma once

#include <string_view>

namespace engine {
class Engine;
}

namespace platform {

inline constexpr std::string_view kWindowTestScene = "WindowTest";

// The proof of the window: a world camera turned as a board view, (17.5, 16.5, 0), over
// coloured quads at known world positions (one behind another, one lifted by its order, one
// placed through a turned parent, one textured), and an interface camera above it, on the
// interface layer, with an English and a Chinese text.
//
// /WorldCamera, /World/{Red,RedShadow,Green,Badge,Blue,Yellow,Quarters,Orbit/Purple},
// /InterfaceCamera, /Interface/{Title,Chinese}
void BuildWindowTestScene(engine::Engine& engine);
// Registers the builder under kWindowTestScene.
void RegisterWindowTestScene(engine::Engine& engine);

}  // namespace platform
