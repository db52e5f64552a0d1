/*
 * Applies the sound option to the audio listener once, at start.
 */
#include "input/ControlSound.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "settings/GameDetailConfig.h"

void ControlSound::Start() {
    engine().audio().SetListenerEnabled(GameDetailConfig::share(engine()).isSoundOn());
}
