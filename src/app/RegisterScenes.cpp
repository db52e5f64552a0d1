#include "app/RegisterScenes.h"

#include "engine/Engine.h"
#include "platform/sdl/WindowTestScene.h"
#include "scenes/AIBattleModeScene.h"
#include "scenes/ClassicModeScene.h"
#include "scenes/DemoScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/NetworkBattleScene.h"
#include "scenes/NetworkLobbyScene.h"
#include "scenes/ShapeMakerScene.h"

// In the order --scene lists them: the player's first, the developers' last.
void RegisterScenes(engine::Engine& engine) {
    main_menu::Register(engine);
    classic_mode::Register(engine);
    ai_battle_mode::Register(engine);
    demo::Register(engine);
    network_lobby::Register(engine);
    network_battle::Register(engine);
    shape_maker::Register(engine);  // for developers only: no menu leads there
    platform::RegisterWindowTestScene(engine);
}
