#include "effects/SoundModule.h"

#include "engine/Engine.h"
#include "ui/GameDetailConfig.h"

// Read at creation so that nothing the board does in its own start can sound while it is off.
void SoundModule::Awake() {
    isSoundOn = GameDetailConfig::share(engine()).isSoundOn();
}

void SoundModule::Start() {
    if (isSoundOn && !music.empty()) engine().audio().PlayMusic(music, musicVolume, true);
}

void SoundModule::PlaySound(int index) {
    if (!isSoundOn) return;
    engine().audio().PlaySound(ClipName(index), soundVolume);
}
