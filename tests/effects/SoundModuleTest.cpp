/*
 * Checks which sounds and music the sound module asks for, by reading the list of events the audio
 * object records. The sound setting is written first, then the module is created and started by a
 * Step, which is when its music begins. Later PlaySound calls add one event each, or none when
 * sound was off.
 */
#include <gtest/gtest.h>

#include "effects/SoundModule.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "settings/GameDetailConfig.h"

namespace {

struct SoundFixture : ::testing::Test {
    engine::Engine engine{[] {
        engine::Engine::Options options;
        options.seed = 1;
        return options;
    }()};
    // The cast is unchecked, so it holds only while an engine built from these options uses
    // HeadlessAudio.
    engine::HeadlessAudio& audio = static_cast<engine::HeadlessAudio&>(engine.audio());

    // The setting has to be written before the Step, because the module reads it once and keeps
    // the answer.
    SoundModule& Make(bool soundOn) {
        GameDetailConfig::share(engine).SetIsSoundOn(soundOn);
        SoundModule& module = engine.CreateNode("Sound").AddComponent<SoundModule>();
        engine.Step();
        return module;
    }
};

TEST_F(SoundFixture, WithSoundOnTheMusicStartsAtLowVolumeAndSoundsPlayByNumber) {
    SoundModule& sound = Make(true);
    ASSERT_EQ(audio.events().size(), 1u);
    EXPECT_EQ(audio.events()[0].what, "music");
    EXPECT_EQ(audio.events()[0].clip, "music");
    EXPECT_FLOAT_EQ(audio.events()[0].volume, 0.3f);
    // The volume is taken when a sound is played, so this change reaches the next PlaySound but
    // not the music event already recorded.
    sound.soundVolume = 0.5f;
    sound.PlaySound(9);
    sound.PlaySound(0);
    ASSERT_EQ(audio.events().size(), 3u);
    EXPECT_EQ(audio.events()[1].what, "sound");
    EXPECT_EQ(audio.events()[1].clip, "sound-9");
    EXPECT_FLOAT_EQ(audio.events()[1].volume, 0.5f);
    EXPECT_EQ(audio.events()[2].clip, "sound-0");
}

TEST_F(SoundFixture, TheMusicEndsWithTheModulesScene) {
    Make(true);
    engine.RegisterScene("Next", [](engine::Engine&) {});
    engine.LoadScene("Next");
    // The scene change is carried out by this Step. Leaving the old scene ends the module, which
    // adds the stop event after the music event.
    engine.Step();
    ASSERT_EQ(audio.events().size(), 2u);
    EXPECT_EQ(audio.events()[1].what, "stop");
}

TEST_F(SoundFixture, WithSoundOffNothingPlaysNotEvenMusic) {
    SoundModule& sound = Make(false);
    for (int n = 0; n <= 9; ++n)
        sound.PlaySound(n);
    engine.StepFrames(5);
    EXPECT_TRUE(audio.events().empty());
}

TEST_F(SoundFixture, TheSettingIsReadOnceSoAChangeWaitsForTheNextMatch) {
    SoundModule& sound = Make(false);
    GameDetailConfig::share(engine).SetIsSoundOn(true);
    sound.PlaySound(1);
    EXPECT_TRUE(audio.events().empty());
}

TEST_F(SoundFixture, SoundOffHoldsEvenBeforeTheModuleStarts) {
    GameDetailConfig::share(engine).SetIsSoundOn(false);
    SoundModule& sound = engine.CreateNode("Sound").AddComponent<SoundModule>();
    // No Step has run yet, so the module has to respect the setting before its own start.
    sound.PlaySound(2);  // a board starting in the same frame may play at once
    EXPECT_TRUE(audio.events().empty());
}

TEST_F(SoundFixture, ASceneWithoutMusicOnlyPlaysSounds) {
    GameDetailConfig::share(engine).SetIsSoundOn(true);
    SoundModule& sound = engine.CreateNode("Sound").AddComponent<SoundModule>();
    // The clip name is cleared before the first Step, so the module finds no music to play when it
    // starts.
    sound.music.clear();
    engine.Step();
    EXPECT_TRUE(audio.events().empty());
    sound.PlaySound(5);
    ASSERT_EQ(audio.events().size(), 1u);
    EXPECT_EQ(audio.events()[0].clip, "sound-5");
}

}  // namespace
