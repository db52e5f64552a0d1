#include "input/ControlKeySelect.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "settings/GameDetailConfig.h"

void ControlKeySelect::Start() {
    if (complex) complex->SetActive(false);
    if (simple) simple->SetActive(false);
    // With a mouse the keyboard does the fine moves, so the small layout is enough.
    const bool useSimple =
        engine().input().mousePresent || GameDetailConfig::share(engine()).useSimpleControl();
    engine::Node* chosen = useSimple ? simple : complex;
    if (chosen) chosen->SetActive(true);
}
