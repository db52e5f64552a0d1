#pragma once

#include <string_view>

#include "engine/Math.h"
#include "scenes/SceneNodes.h"

namespace engine {
class Engine;
}

// The main menu: the panels of MainMenuGUI over the drifting blocks of BackgroundEffect, and
// the network menus, which open inside this scene.
//
// Scene inventory (node paths):
//   /Main Camera                    the background's camera (world layer)
//   /Background                     BackgroundEffect: drifting blocks and the block-set preview
//   /UICamera                       interface camera (interface layer)
//   /UI Root                        InterfaceRoot, InterfaceLayout, HumanTouchControl (buttons),
//                                   MenuFocus (the panels' keys)
//   /UI Root/MainMenuGUI            MainMenuGUI (the device's back key finds it here)
//   /UI Root/TitleBar               TitleControl with the titles English, ChineseT, ChineseS
//   /UI Root/MainMenu, BattleMenu (MainBattleMenu), PvPMenu (MainBattleMenu), OptionMenu
//       (MainOptionMenu), InternetMenu, LanguageMenu, QuitMenu   the panels (MenuEffect), each
//       with its buttons (ScreenButton, caption "Text"); the main panel's last, QuitGame, shows
//       only where a mouse is present
//   /UI Root/NetworkUI              NetworkUIModule with the network screens
namespace main_menu {

inline constexpr std::string_view sceneName = "MainMenu";
inline constexpr int worldLayer = 0;
inline constexpr int interfaceLayer = scene_nodes::interfaceLayer;

// The background camera's half height, and where the background's blocks start above its
// centre: the preview then stands in the lower part of the screen, below the options.
inline constexpr float cameraSize = 40.0f;
inline constexpr engine::Vec3 backgroundPosition{0, 66, 0};
inline constexpr engine::Vec3 interfaceOrigin = scene_nodes::interfaceOrigin;

// The panels' buttons, in interface units from the panel's centre.
inline constexpr engine::Vec2 buttonSize{420, 88};
inline constexpr float buttonStep = 110.0f;
// The main panel's eight rows stand closer.
inline constexpr float mainButtonStep = 90.0f;
inline constexpr engine::Vec3 titlePosition{0, 500, 0};
inline constexpr engine::Vec3 panelPosition{0, -40, 0};

// The title pictures' own words, one picture per language.
inline constexpr const char* titleEnglish = "TESSILO";
inline constexpr const char* titleChineseT = "特西洛方塊";
inline constexpr const char* titleChineseS = "特西洛方块";

void Build(engine::Engine& engine);
void Register(engine::Engine& engine);

}  // namespace main_menu
