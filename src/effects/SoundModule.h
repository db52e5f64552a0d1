#pragma once

#include <string>

#include "board/BoardSoundPlayer.h"
#include "engine/Component.h"

// The sound player of a board. Sound number n plays the clip "sound-<n>"; the music clip loops
// behind the match and stops when the module goes with its scene. Whether sound is on is read
// once, when the module starts.
class SoundModule final : public engine::Component, public BoardSoundPlayer {
public:
    float soundVolume = 1.0f;
    std::string music = "music";  // empty: the scene has no music
    bool isSoundOn = true;

    static constexpr float musicVolume = 0.3f;

    void PlaySound(int index) override;
    static std::string ClipName(int index) { return "sound-" + std::to_string(index); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool startedMusic_ = false;
};
