#pragma once

#include <map>
#include <string>

#include "engine/Audio.h"

// The game's sounds, synthesised when the program starts: the ten board sounds "sound-0" to
// "sound-9" (see SoundModule for when each plays) and "music", a gentle loop. Every sound starts
// and ends at silence, so none of them clicks.
class SoundBank final {
public:
    static constexpr int sampleRate = 22050;
    static constexpr int soundCount = 10;
    static constexpr float musicSeconds = 16.0f;

    static engine::AudioClip Sound(int index);
    static engine::AudioClip Music();
    static void Fill(std::map<std::string, engine::AudioClip, std::less<>>& clips);
};
