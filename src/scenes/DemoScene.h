#pragma once

#include <string_view>

namespace engine {
class Engine;
}

// The demonstration: the computer plays the one board by itself at one action per thirtieth of
// a second; the speed state reports no result, so no game-over panel ever shows, and the
// demonstration starts over a few seconds after its board tops out; the back key and the
// "Back" button return to the main menu.
//
// Scene inventory (node paths), as the single game (ClassicModeScene.h) but for:
//   /GameState                      GameStateManager (isDemo), DemoRestart
//   /MainBoard                      KeepGameboardPosition only (no touches of the hold slots)
//   /MainBoard/PlayerBoard          BoardController, ComputerControl (isDemo), SoundModule
//   /UI Root/InGameGUIControl       InGameGUIControl with DemoButton; no option button, control
//       keys, view buttons or pause panel
//   /UI Root/InGameGUIControl/Bottom/DemoButton   the "Back" button (Bottom: ScreenAnchor)
namespace demo {

inline constexpr std::string_view sceneName = "Demo";

// Interface units above the bottom edge of the screen.
inline constexpr float demoButtonHeight = 90.0f;

void Build(engine::Engine& engine);
void Register(engine::Engine& engine);

}  // namespace demo
