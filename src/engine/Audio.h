#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

// A sound held in memory: mono samples in [-1, 1].
struct AudioClip {
    int sampleRate = 44100;
    std::vector<float> samples;
};

// Sound output: short sounds by clip name, one music track, a listener that mutes everything.
class Audio {
public:
    virtual ~Audio() = default;
    virtual void PlaySound(const std::string& clip, float volume) = 0;
    virtual void PlayMusic(const std::string& clip, float volume, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SetListenerEnabled(bool enabled) = 0;
    virtual bool listenerEnabled() const = 0;
};

// For headless runs: plays nothing, remembers what would have played so tests can read it.
class HeadlessAudio final : public Audio {
public:
    struct Event {
        std::string what;  // "sound", "music", "stop", "volume", "listener"
        std::string clip;
        float volume = 0;
    };

    void PlaySound(const std::string& clip, float volume) override {
        if (listener_) events.push_back({"sound", clip, volume});
    }
    void PlayMusic(const std::string& clip, float volume, bool) override {
        events.push_back({"music", clip, volume});
    }
    void StopMusic() override { events.push_back({"stop", {}, 0}); }
    void SetMusicVolume(float volume) override { events.push_back({"volume", {}, volume}); }
    void SetListenerEnabled(bool enabled) override {
        listener_ = enabled;
        events.push_back({"listener", {}, enabled ? 1.0f : 0.0f});
    }
    bool listenerEnabled() const override { return listener_; }

    std::vector<Event> events;

private:
    bool listener_ = true;
};

}  // namespace engine
