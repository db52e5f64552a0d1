#include "app/RegisterScenes.h"

#include "engine/Engine.h"
#include "platform/sdl/WindowTestScene.h"
#include "scenes/AIBattleModeScene.h"
#include "scenes/ClassicModeScene.h"
#include "scenes/DemoScene.h"
#include "scenes/NetworkBattleScene.h"
#include "scenes/NetworkLobbyScene.h"
#include "scenes/ShapeMakerScene.h"

void RegisterScenes(engine::Engine& engine) {
    platform::RegisterWindowTestScene(engine);
    classic_mode::Register(engine);
    ai_battle_mode::Register(engine);
    demo::Register(engine);
    network_lobby::Register(engine);
    network_battle::Register(engine);
    shape_maker::Register(engine);  // for developers only: no menu leads there
    // Stand-in until the main menus are built (they replace this entry): leaving a game starts
    // the next single game, so "Main Menu" on the panels never strands the player.
    engine.RegisterScene("MainMenu",
                         [](engine::Engine& e) { e.LoadScene(classic_mode::sceneName); });
}
