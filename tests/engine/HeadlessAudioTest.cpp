// The headless stand-in for sound output: what tests read of it, and a record that stays the same
// size however long a run plays.

#include "engine/Audio.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HeadlessAudio, KeepsTheLatestCallsInOrderAndCountsEverySound) {
    engine::HeadlessAudio audio;
    audio.PlayMusic("music", 0.3f, true);
    audio.PlaySound("sound-1", 0.5f);
    audio.SetListenerEnabled(false);
    audio.PlaySound("sound-1", 0.5f);  // muted: not heard, not recorded
    audio.SetListenerEnabled(true);
    audio.PlaySound("sound-2", 0.25f);
    audio.StopMusic();
    ASSERT_EQ(audio.events().size(), 6u);
    const char* what[] = {"music", "sound", "listener", "listener", "sound", "stop"};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(audio.events()[i].what, what[i]) << i;
    EXPECT_EQ(audio.events()[4].clip, "sound-2");
    EXPECT_FLOAT_EQ(audio.events()[4].volume, 0.25f);
    EXPECT_EQ(audio.calls(), 6u);
    EXPECT_EQ(audio.soundsPlayed("sound-1"), 1u);
    EXPECT_EQ(audio.soundsPlayed("sound-2"), 1u);
    EXPECT_EQ(audio.soundsPlayed("sound-3"), 0u);
}

// A day of the demonstration plays some hundred thousand sounds: the record must not grow with
// them, and still tell the latest and the counts.
TEST(HeadlessAudio, ARunOfAnyLengthKeepsABoundedRecord) {
    engine::HeadlessAudio audio;
    constexpr int sounds = 300000;
    for (int i = 0; i < sounds; ++i)
        audio.PlaySound("sound-" + std::to_string(i % 10), 0.5f);
    audio.StopMusic();
    EXPECT_EQ(audio.events().size(), engine::HeadlessAudio::keptEvents);
    EXPECT_EQ(audio.events().back().what, "stop");
    const engine::HeadlessAudio::Event& before = audio.events()[audio.events().size() - 2];
    EXPECT_EQ(before.clip, "sound-" + std::to_string((sounds - 1) % 10));
    EXPECT_EQ(audio.events().front().clip,
              "sound-" + std::to_string((sounds + 1 - engine::HeadlessAudio::keptEvents) % 10));
    EXPECT_EQ(audio.calls(), std::uint64_t(sounds + 1));
    for (int clip = 0; clip < 10; ++clip)
        EXPECT_EQ(audio.soundsPlayed("sound-" + std::to_string(clip)), std::uint64_t(sounds / 10));
}

}  // namespace
