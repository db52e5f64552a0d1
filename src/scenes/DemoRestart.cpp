/*
 * Polls the game state and, once it is over, queues one delayed reload of the demo scene.
 */
#include "scenes/DemoRestart.h"

#include <string>
#include "board/GameStateManager.h"

#include "engine/Engine.h"
#include "scenes/DemoScene.h"

void DemoRestart::Update() {
    if (isRestarting_ || !state || !state->isGameover) return;
    isRestarting_ = true;
    Invoke([this] { engine().LoadScene(std::string(demo::sceneName)); }, restartDelay);
}
