/*
 * Looks the network screens up by type among the engine's shared objects.
 */
#include "ui/NetworkScreens.h"

#include "engine/Engine.h"

NetworkScreens* NetworkScreens::Of(engine::Engine& engine) {
    return engine.GetShared<NetworkScreens>();
}
