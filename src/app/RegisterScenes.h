#pragma once

namespace engine {
class Engine;
}

// Registers every scene the program can start: "ClassicMode", "AIBattleMode", "Demo",
// "WindowTest" (the window's own proof, from the platform) and, until the main menus exist, a
// stand-in "MainMenu" that starts a new single game. It lives with the program because "WindowTest"
// belongs to the platform.
void RegisterScenes(engine::Engine& engine);
