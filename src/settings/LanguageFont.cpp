/*
 * Asks the engine's shared device services for the font at every call.
 */
#include "settings/LanguageFont.h"

#include "device/DeviceCallManager.h"

std::string LanguageFont(engine::Engine& engine) {
    return DeviceCallManager::share(engine).font();
}
