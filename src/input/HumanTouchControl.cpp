/*
 * Each frame takes at most one new press, a mouse click before the first new touch, and casts a
 * sphere along its camera ray to find what it meets.
 */
#include "input/HumanTouchControl.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Physics.h"
#include "input/ScreenTouchable.h"

void HumanTouchControl::Update() {
    // Cleared before the enable check, so an old press does not linger while touches are off.
    isTouched = false;
    if (!isTouchEnable) return;
    const engine::InputState& input = engine().input();
    if (input.mouseButtonDown) {
        touchedScreenPoint = {input.mousePosition.x, input.mousePosition.y, 0};
        isTouched = true;
    } else if (!input.touchesBegan.empty()) {
        const engine::Vec2 p = input.touchesBegan.front().position;
        touchedScreenPoint = {p.x, p.y, 0};
        isTouched = true;
    }
    // Without a camera the press is still recorded, but no object is told.
    if (!isTouched || !main) return;

    const engine::Ray ray = main->ScreenPointToRay({touchedScreenPoint.x, touchedScreenPoint.y});
    const auto hit = engine::SphereCast(engine(), ray, touchRadius);
    if (!hit || !hit->node) return;
    // Objects that do not react to touches are simply in the way.
    if (auto* target = hit->node->GetComponent<ScreenTouchable>()) target->OnScreenTouched();
}
