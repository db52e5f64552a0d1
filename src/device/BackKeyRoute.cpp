/*
 * Registers the scene's route with the engine on Awake and withdraws it on destruction, unless
 * another has replaced it.
 */
#include "device/BackKeyRoute.h"

#include "engine/Engine.h"

BackKeyRoute* BackKeyRoute::Of(engine::Engine& engine) {
    return engine.GetShared<BackKeyRoute>();
}

void BackKeyRoute::Awake() {
    engine().SetShared<BackKeyRoute>(this);
}

void BackKeyRoute::OnDestroy() {
    if (engine().GetShared<BackKeyRoute>() == this) engine().SetShared<BackKeyRoute>(nullptr);
}
