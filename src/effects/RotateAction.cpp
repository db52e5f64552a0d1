/*
 * Turns the node by elapsed time, so the rate does not depend on the frame rate.
 */
#include "effects/RotateAction.h"

#include "engine/Engine.h"
#include "engine/Node.h"

void RotateAction::Update() {
    node().localEulerAngles.y += engine::Engine::deltaTime() * 90.0f * speed * float(direction);
}
