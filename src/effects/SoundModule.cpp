#include "effects/SoundModule.h"

#include "engine/Engine.h"
#include "settings/GameDetailConfig.h"

// Read at creation so that nothing the board does in its own start can sound while it is off.
void SoundModule::Awake() {
    isSoundOn = GameDetailConfig::share(engine()).isSoundOn();
}

void SoundModule::Start() {
    if (!isSoundOn || music.empty()) return;
    engine().audio().PlayMusic(music, musicVolume, true);
    startedMusic_ = true;
}

// The audio device outlives the scene: without this the match's music would go on playing in
// the next one.
void SoundModule::OnDestroy() {
    if (startedMusic_) engine().audio().StopMusic();
}

void SoundModule::PlaySound(int index) {
    if (!isSoundOn) return;
    engine().audio().PlaySound(ClipName(index), soundVolume);
}
