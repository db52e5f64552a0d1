/*
 * Toggles the pause panel from key bindings copied once in Start, so a scheme chosen later does
 * not reach this component.
 */
#include "ui/PauseKey.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "input/ControlSettings.h"
#include "ui/InGameGUIControl.h"

void PauseKey::Start() {
    bindings_ = ControlSettings::share(engine()).scheme().bindings;
}

void PauseKey::Update() {
    if (!menu) return;
    const engine::InputState& input = engine().input();
    // Collected in a flag so that two pause keys in one frame toggle once, not on and off again.
    bool pressed = false;
    for (engine::Key key : input.keysDown) {
        // Escape is the back key's: counted here too, it would toggle twice.
        if (key != engine::Key::Escape && bindings_.Binds(ControlAction::Pause, key))
            pressed = true;
    }
    if (!pressed) return;
    if (gameoverPanel && gameoverPanel->activeSelf()) return;
    menu->RemoteLoadOptionMenu();
}
