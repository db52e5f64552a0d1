#pragma once

#include <map>
#include <string>

#include "engine/Audio.h"

namespace engine {
class Engine;
}

// The game's sounds, synthesised in code: the ten board sounds "sound-0" to "sound-9" (see
// SoundModule for when each plays) and "music", a gentle loop. Every sound starts and ends at
// silence, so none of them clicks.
class SoundBank final {
public:
    static constexpr int sampleRate = 22050;
    static constexpr int soundCount = 10;
    static constexpr float musicSeconds = 16.0f;

    static engine::AudioClip Sound(int index);
    static engine::AudioClip Music();
    static void Fill(std::map<std::string, engine::AudioClip, std::less<>>& clips);
    // Gives the engine every sound as made when first played, so that a run without sound
    // (headless) spends nothing on them.
    static void AddTo(engine::Engine& engine);
};
