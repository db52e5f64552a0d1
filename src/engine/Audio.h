#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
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

// For headless runs: plays nothing, and remembers what would have played so tests can read it:
// the latest calls and a count of every sound by clip. A run of any length (a day of the
// demonstration) keeps no more than that.
class HeadlessAudio final : public Audio {
public:
    static constexpr std::size_t keptEvents = 1024;

    struct Event {
        std::string what;  // "sound", "music", "stop", "volume", "listener"
        std::string clip;
        float volume = 0;
    };

    void PlaySound(const std::string& clip, float volume) override {
        if (!listener_) return;
        ++soundsPlayed_[clip];
        Record({"sound", clip, volume});
    }
    void PlayMusic(const std::string& clip, float volume, bool) override {
        Record({"music", clip, volume});
    }
    void StopMusic() override { Record({"stop", {}, 0}); }
    void SetMusicVolume(float volume) override { Record({"volume", {}, volume}); }
    void SetListenerEnabled(bool enabled) override {
        listener_ = enabled;
        Record({"listener", {}, enabled ? 1.0f : 0.0f});
    }
    bool listenerEnabled() const override { return listener_; }

    // The latest calls, oldest first: the last keptEvents of them.
    const std::deque<Event>& events() const { return events_; }
    // Every call so far, and the sounds heard (not muted) of one clip.
    std::uint64_t calls() const { return calls_; }
    std::uint64_t soundsPlayed(const std::string& clip) const {
        const auto it = soundsPlayed_.find(clip);
        return it == soundsPlayed_.end() ? 0 : it->second;
    }

private:
    void Record(Event event) {
        ++calls_;
        if (events_.size() == keptEvents) events_.pop_front();
        events_.push_back(std::move(event));
    }

    bool listener_ = true;
    std::deque<Event> events_;
    std::uint64_t calls_ = 0;
    std::map<std::string, std::uint64_t> soundsPlayed_;
};

}  // namespace engine
