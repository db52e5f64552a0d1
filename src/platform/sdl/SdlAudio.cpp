/*
 * Plays the engine's clips through SDL2_mixer, with one reserved channel for music and the rest
 * for sounds. The constructor ends in one of two states: the device is open, or a HeadlessAudio
 * exists and every playback call is passed to it. ChunkFor stands between the clip library and the
 * mixer, converting a clip on first use and caching the result by name. The cached chunks own
 * their samples and must outlive any channel that plays them.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <ostream>

#include "engine/Engine.h"
#include "platform/sdl/SdlContext.h"

namespace platform {

namespace {

// The channel that music plays on; sounds take the others.
constexpr int kMusicChannel = 0;
constexpr int kChannels = 24;

// Maps 0 to 1 onto the mixer's 0 to 128, rounding to the nearest step: 0.3 gives 38.4 and so 38.
// Values outside the range are clamped.
int MixerVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudio::SdlAudio(engine::Engine& engine) : engine_(engine) {
    try {
        context_ = SdlContext::Acquire();
    } catch (const std::exception& e) {
        engine_.diagnostics() << "tessilo: no sound (" << e.what() << ")\n";
        fallback_ = std::make_unique<engine::HeadlessAudio>();
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine_.diagnostics() << "tessilo: no sound (" << SDL_GetError() << ")\n";
        fallback_ = std::make_unique<engine::HeadlessAudio>();
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        engine_.diagnostics() << "tessilo: no sound (" << Mix_GetError() << ")\n";
        // The subsystem did start, and the destructor does nothing unless the device opened, so it
        // is given back here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        fallback_ = std::make_unique<engine::HeadlessAudio>();
        return;
    }
    open_ = true;
    // ChunkFor converts to the format reported here rather than to the one requested above.
    Mix_QuerySpec(&frequency_, &format_, &channels_);
    Mix_AllocateChannels(kChannels);
    // Reserving the first channel keeps it out of the search that Mix_PlayChannel(-1, ...) makes,
    // so a sound never takes the music's place.
    Mix_ReserveChannels(1);  // kMusicChannel
    Mix_MasterVolume(MIX_MAX_VOLUME);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Playback stops first, then the chunks are freed, then the device closes. The shared SDL
    // context is a member, so it is released only after this body.
    Mix_HaltChannel(-1);
    for (auto& [name, converted] : chunks_)
        Mix_FreeChunk(converted.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::ChunkFor(const std::string& clip) {
    const engine::AudioClip* found = engine_.audioClip(clip);
    if (!found || found->samples.empty() || found->sampleRate <= 0) {
        // The insertion succeeds only the first time, so each missing name is reported once.
        if (reported_.insert(clip).second) {
            engine_.diagnostics() << "tessilo: there is no sound \"" << clip << "\"\n";
        }
        return nullptr;
    }
    const engine::AudioClip& source = *found;
    Converted& converted = chunks_[clip];
    // A changed clip is recognised by its sample count, rate or buffer address; the samples
    // themselves are not compared.
    if (converted.chunk && converted.samples == source.samples.size() &&
        converted.sampleRate == source.sampleRate && converted.data == source.samples.data()) {
        return converted.chunk;
    }
    if (converted.chunk) {
        // Stop whatever still plays the old samples before they go.
        for (int c = 0; c < kChannels; ++c) {
            if (Mix_GetChunk(c) == converted.chunk) Mix_HaltChannel(c);
        }
        Mix_FreeChunk(converted.chunk);
        converted.chunk = nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, source.sampleRate, format_, Uint8(channels_),
                          frequency_) < 0) {
        engine_.diagnostics() << "tessilo: sound \"" << clip
                              << "\" cannot be converted: " << SDL_GetError() << "\n";
        return nullptr;
    }
    const std::size_t bytes = source.samples.size() * sizeof(float);
    cvt.len = int(bytes);
    // Conversion happens in place and may grow the data, so the buffer is len_mult times the
    // source size. One second of mono float at 22050 Hz is 88200 bytes, but 176400 as 16-bit
    // stereo at 44100 Hz.
    cvt.buf = static_cast<Uint8*>(SDL_malloc(bytes * std::size_t(std::max(1, cvt.len_mult))));
    if (!cvt.buf) return nullptr;
    // Clamped in a copy, so the engine's own clip stays as it was.
    std::vector<float> clamped(source.samples);
    for (float& s : clamped)
        s = std::clamp(s, -1.0f, 1.0f);
    std::memcpy(cvt.buf, clamped.data(), bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!chunk) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the samples with SDL_free
    chunk->abuf = cvt.buf;
    // Without a conversion len_cvt is not the size to use; the buffer still holds the source
    // bytes.
    chunk->alen = Uint32(cvt.needed ? cvt.len_cvt : cvt.len);
    chunk->volume = MIX_MAX_VOLUME;
    // Recorded only after success, so a failed clip keeps an empty entry and is tried again at the
    // next request.
    converted = {chunk, source.samples.size(), source.sampleRate, source.samples.data()};
    ++conversions_;
    return chunk;
}

void SdlAudio::PlaySound(const std::string& clip, float volume) {
    if (!open_) return fallback_->PlaySound(clip, volume);
    if (!listener_) return;  // it would not be heard
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    // A negative channel means that none was free, and the sound is dropped. The volume is set on
    // every play because a channel keeps the one its last sound had.
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

void SdlAudio::PlayMusic(const std::string& clip, float volume, bool loop) {
    if (!open_) return fallback_->PlayMusic(clip, volume, loop);
    // Halting comes before the lookup, so the old music ends even if the new clip is missing.
    Mix_HaltChannel(kMusicChannel);
    Mix_Chunk* chunk = ChunkFor(clip);
    musicVolume_ = volume;
    Mix_Volume(kMusicChannel, MixerVolume(volume));
    // The mixer counts extra repeats: -1 loops without end, 0 plays once.
    if (chunk) Mix_PlayChannel(kMusicChannel, chunk, loop ? -1 : 0);
}

void SdlAudio::StopMusic() {
    if (!open_) return fallback_->StopMusic();
    Mix_HaltChannel(kMusicChannel);
}

void SdlAudio::SetMusicVolume(float volume) {
    if (!open_) return fallback_->SetMusicVolume(volume);
    musicVolume_ = volume;
    Mix_Volume(kMusicChannel, MixerVolume(volume));
}

void SdlAudio::SetListenerEnabled(bool enabled) {
    if (!open_) return fallback_->SetListenerEnabled(enabled);
    listener_ = enabled;
    // Only the master volume changes, so channel volumes survive and music is heard again from
    // wherever it has got to.
    Mix_MasterVolume(enabled ? MIX_MAX_VOLUME : 0);
}

bool SdlAudio::listenerEnabled() const {
    return open_ ? listener_ : fallback_->listenerEnabled();
}

}  // namespace platform
