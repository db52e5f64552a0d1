/*
 * Start turns the spin speed into a mixed rotation, and Update applies it while the fall gains
 * speed, until the node is low enough to be destroyed. rotationSpeed must be set before Start, or
 * the rotation stays as it was.
 */
#include "effects/FallingEffect.h"

#include "engine/Engine.h"
#include "engine/Node.h"

void FallingEffect::Start() {
    if (rotationSpeed == 0.0f) return;
    engine::Random& random = engine().random();
    const int axis = random.Range(0, 3);
    const float r1 = random.Range(-1.0f, 1.0f);
    const float r2 = random.Range(-1.0f, 1.0f);
    switch (axis) {
        case 1:
            rotation = {r1, rotationSpeed, r2};
            break;
        case 2:
            rotation = {rotationSpeed, r1, r2};
            break;
        default:
            rotation = {r1, r2, rotationSpeed};
            break;
    }
}

void FallingEffect::Update() {
    const float t = engine::Engine::deltaTime();
    if (rotationSpeed != 0.0f)
        node().localEulerAngles = node().localEulerAngles + rotation * (t * 5.0f);
    // fallingSpeed is a distance per frame; only its growth follows time, adding 1/150 each
    // second.
    fallingSpeed += t / 150.0f;
    node().localPosition.y -= fallingSpeed;
    if (node().localPosition.y < removeBelowY) engine().Destroy(node());
}
