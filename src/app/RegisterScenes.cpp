#include "app/RegisterScenes.h"

#include "engine/Engine.h"
#include "platform/sdl/WindowTestScene.h"
#include "scenes/AIBattleModeScene.h"
#include "scenes/ClassicModeScene.h"
#include "scenes/DemoScene.h"

void RegisterScenes(engine::Engine& engine) {
    platform::RegisterWindowTestScene(engine);
    classic_mode::Register(engine);
    ai_battle_mode::Register(engine);
    demo::Register(engine);
    // Stand-in until the main menus are built (they replace this entry): leaving a game starts
    // the next single game, so "Main Menu" on the panels never strands the player.
    engine.RegisterScene("MainMenu",
                         [](engine::Engine& e) { e.LoadScene(classic_mode::sceneName); });
}
