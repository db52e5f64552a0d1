#include "input/ControlKeySelect.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "settings/GameDetailConfig.h"

engine::Node* ControlKeySelect::Chosen() const {
    // With a mouse the keyboard does the fine moves, so the small layout is enough.
    const bool useSimple =
        engine().input().mousePresent || GameDetailConfig::share(engine()).useSimpleControl();
    return useSimple ? simple : complex;
}

void ControlKeySelect::Start() {
    if (complex) complex->SetActive(false);
    if (simple) simple->SetActive(false);
    if (engine::Node* chosen = Chosen()) chosen->SetActive(true);
}
