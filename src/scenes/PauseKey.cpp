/*
 * Passes a press of P on to the menu, unless no menu is set or the game-over panel is active.
 */
#include "scenes/PauseKey.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "ui/InGameGUIControl.h"

void PauseKey::Update() {
    if (!menu) return;
    const engine::InputState& input = engine().input();
    if (!input.GetKeyDown(engine::Key::P)) return;
    if (gameoverPanel && gameoverPanel->activeSelf()) return;
    menu->RemoteLoadOptionMenu();
}
