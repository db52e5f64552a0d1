/*
 * Checks the input on every update for a removed pad and, if so, opens the pause panel through the
 * menu.
 */
#include "ui/PadRemovedPause.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "ui/InGameGUIControl.h"
#include "ui/MenuEffect.h"

void PadRemovedPause::Update() {
    if (engine().input().padRemoved) PauseNow();
}

void PadRemovedPause::PauseNow() {
    if (!menu || !menu->PausesBoards()) return;
    // A null panel counts as no game over.
    if (gameoverPanel && gameoverPanel->activeSelf()) return;
    // Already paused: the panel stays up.
    if (menu->optionMenu && menu->optionMenu->node().activeSelf()) return;
    menu->OnClickOptionKey();
}
