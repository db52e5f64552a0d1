// Sound through SDL2_mixer on SDL's dummy driver (heard by nobody, but really mixed), and the
// quiet fallback when no device opens.
#include "platform/sdl/SdlAudio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/Engine.h"

namespace {

using platform::SdlAudio;

// Plays generated tones through SdlAudio and reads the result back from SDL_mixer itself, where
// channel 0 is the music's. The fixture picks SDL's audio driver through an environment variable,
// fills an engine with two clips and builds the player on that engine. A derived fixture changes
// only the driver's name, which makes opening fail and leads to the fallback that records calls.
// Both share one log, so the tests can also check what was said and how often.
engine::AudioClip Tone(float seconds, int rate = 22050) {
    engine::AudioClip clip;
    clip.sampleRate = rate;
    clip.samples.resize(std::size_t(seconds * float(rate)));
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = 0.5f * std::sin(float(i) * 0.05f);
    return clip;
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before SdlAudio is built, as SDL reads the variable when it opens audio. The
        // virtual driver() works here because the object is complete; called from the base
        // constructor it would miss the override.
        setenv("SDL_AUDIODRIVER", driver(), 1);
        engine::Engine::Options options;
        options.seed = 1;
        options.diagnostics = &log_;
        engine_ = std::make_unique<engine::Engine>(std::move(options));
        engine_->audioClips()["Drop"] = Tone(0.2f);
        engine_->audioClips()["Theme"] = Tone(2.0f, 44100);
        audio_ = std::make_unique<SdlAudio>(*engine_);
    }
    void TearDown() override {
        // The player was built on the engine, so it goes first. The driver is then put back for
        // tests that run later in this process.
        audio_.reset();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    virtual const char* driver() const { return "dummy"; }

    // Declared before the engine that holds its address, so it is destroyed after it.
    std::ostringstream log_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<SdlAudio> audio_;
};

TEST_F(SdlAudioTest, ClipsAreConvertedOnceAndPlay) {
    ASSERT_TRUE(audio_->deviceOpen()) << log_.str();
    EXPECT_EQ(audio_->fallback(), nullptr);
    audio_->PlaySound("Drop", 1);
    audio_->PlaySound("Drop", 0.3f);
    // The volume is no part of what is converted: two volumes share one conversion.
    EXPECT_EQ(audio_->conversions(), 1);
    EXPECT_GE(Mix_Playing(-1), 2);
    // New samples for the same name are converted again.
    engine_->audioClips()["Drop"] = Tone(0.1f);
    audio_->PlaySound("Drop", 1);
    EXPECT_EQ(audio_->conversions(), 2);
    EXPECT_EQ(log_.str(), "");
}

TEST_F(SdlAudioTest, MusicHasItsOwnChannelAndVolume) {
    ASSERT_TRUE(audio_->deviceOpen());
    audio_->PlayMusic("Theme", 0.5f, true);
    EXPECT_EQ(Mix_Playing(0), 1);
    // A volume of -1 only asks. With a maximum of 128 this is 64, and 32 after the change below.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    audio_->SetMusicVolume(0.25f);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4);
    // Kept to compare by address: a sound that took over the channel would leave another chunk
    // there.
    Mix_Chunk* theme = Mix_GetChunk(0);
    for (int i = 0; i < 30; ++i)
        audio_->PlaySound("Drop", 1);  // more sounds than channels: none takes the music's
    EXPECT_EQ(Mix_GetChunk(0), theme);
    EXPECT_EQ(Mix_Playing(0), 1);
    audio_->StopMusic();
    EXPECT_EQ(Mix_Playing(0), 0);
}

TEST_F(SdlAudioTest, ListenerOffMutesEverything) {
    ASSERT_TRUE(audio_->deviceOpen());
    audio_->PlayMusic("Theme", 1, true);
    audio_->SetListenerEnabled(false);
    EXPECT_FALSE(audio_->listenerEnabled());
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    const int before = Mix_Playing(-1);
    audio_->PlaySound("Drop", 1);
    EXPECT_EQ(Mix_Playing(-1), before);  // not started: it could not be heard
    EXPECT_EQ(Mix_Playing(0), 1);        // music goes on, silently
    audio_->SetListenerEnabled(true);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
}

TEST_F(SdlAudioTest, UnknownClipIsReportedOnce) {
    ASSERT_TRUE(audio_->deviceOpen());
    audio_->PlaySound("Nothing", 1);
    audio_->PlaySound("Nothing", 1);
    audio_->PlayMusic("Nothing", 1, false);
    // One line for three calls: sounds and music share the memory of which names were reported.
    EXPECT_EQ(log_.str(), "tessilo: there is no sound \"Nothing\"\n");
}

class SdlAudioWithoutDeviceTest : public SdlAudioTest {
protected:
    const char* driver() const override { return "tessilo-no-such-driver"; }
};

TEST_F(SdlAudioWithoutDeviceTest, FallsBackQuietlyToRememberingCalls) {
    EXPECT_FALSE(audio_->deviceOpen());
    ASSERT_NE(audio_->fallback(), nullptr);
    const std::string said = log_.str();
    // Counting line ends checks that the failure is told in exactly one line.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no sound"), std::string::npos);
    audio_->PlaySound("Drop", 0.5f);
    audio_->SetListenerEnabled(false);
    audio_->PlaySound("Drop", 1);  // unheard, so not remembered
    audio_->PlayMusic("Theme", 1, true);
    audio_->StopMusic();
    EXPECT_FALSE(audio_->listenerEnabled());
    std::vector<std::string> what;
    for (const auto& e : audio_->fallback()->events())
        what.push_back(e.what);
    // Two sounds were asked for but one is listed, while switching the listener is itself
    // recorded.
    EXPECT_EQ(what, (std::vector<std::string>{"sound", "listener", "music", "stop"}));
    EXPECT_EQ(log_.str(), said);  // nothing more was said
}

}  // namespace
