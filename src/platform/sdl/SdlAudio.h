#pragma once

#include <cstddef>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace engine {
class Engine;
}

namespace platform {

class SdlContext;

// Sound through SDL2_mixer. Clips come from the engine's clip library and are converted to the
// device's format once each (again if a clip's samples change). Music plays on a channel of its
// own, so it can be any clip; the listener switch is the mixer's master volume, so music goes on
// silently while the listener is off.
//
// When no audio device can be opened (a machine without sound, a test under Xvfb) it says so
// once and then behaves as HeadlessAudio: nothing is heard, calls are remembered.
class SdlAudio final : public engine::Audio {
public:
    explicit SdlAudio(engine::Engine& engine);
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() override;

    void PlaySound(const std::string& clip, float volume) override;
    void PlayMusic(const std::string& clip, float volume, bool loop) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    void SetListenerEnabled(bool enabled) override;
    bool listenerEnabled() const override;

    // False when sound fell back to the headless stand-in.
    bool deviceOpen() const { return open_; }
    // The stand-in, while the device is not open (for tests); nullptr otherwise.
    const engine::HeadlessAudio* fallback() const { return fallback_.get(); }
    // Mix_Chunks made so far.
    int conversions() const { return conversions_; }

private:
    struct Converted {
        Mix_Chunk* chunk = nullptr;
        std::size_t samples = 0;
        int sampleRate = 0;
        const float* data = nullptr;
    };
    Mix_Chunk* ChunkFor(const std::string& clip);

    engine::Engine& engine_;
    std::shared_ptr<SdlContext> context_;
    std::unique_ptr<engine::HeadlessAudio> fallback_;
    bool open_ = false;
    bool listener_ = true;
    float musicVolume_ = 1;
    int frequency_ = 0;
    unsigned short format_ = 0;
    int channels_ = 0;
    std::map<std::string, Converted> chunks_;
    std::set<std::string> reported_;
    int conversions_ = 0;
};

}  // namespace platform
