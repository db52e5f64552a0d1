#include "scenes/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

float Peak(const engine::AudioClip& clip) {
    float peak = 0;
    for (float s : clip.samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// The largest jump between two neighbouring samples: a click is a big jump.
float LargestStep(const engine::AudioClip& clip) {
    float step = 0;
    for (std::size_t i = 1; i < clip.samples.size(); ++i)
        step = std::max(step, std::fabs(clip.samples[i] - clip.samples[i - 1]));
    return step;
}

// Zero crossings per second: a rough pitch, enough to tell the sounds apart.
float Crossings(const engine::AudioClip& clip) {
    int count = 0;
    for (std::size_t i = 1; i < clip.samples.size(); ++i)
        count += (clip.samples[i - 1] < 0) != (clip.samples[i] < 0);
    return float(count) * float(clip.sampleRate) / float(clip.samples.size());
}

TEST(SoundBank, TenShortSoundsThatStartAndEndInSilence) {
    std::vector<std::pair<float, float>> signatures;
    for (int i = 0; i < SoundBank::soundCount; ++i) {
        SCOPED_TRACE("sound " + std::to_string(i));
        const engine::AudioClip clip = SoundBank::Sound(i);
        EXPECT_EQ(clip.sampleRate, SoundBank::sampleRate);
        const float seconds = float(clip.samples.size()) / float(clip.sampleRate);
        EXPECT_GT(seconds, 0.04f);
        EXPECT_LT(seconds, 0.6f);  // short: the board's sounds overlap a lot
        EXPECT_EQ(clip.samples.front(), 0.0f);
        EXPECT_EQ(clip.samples.back(), 0.0f);
        const float peak = Peak(clip);
        EXPECT_GT(peak, 0.08f);  // audible
        EXPECT_LE(peak, 0.75f);  // and never harsh
        EXPECT_LT(LargestStep(clip), 0.5f);
        signatures.push_back({seconds, Crossings(clip)});
    }
    // No two sounds are the same length and pitch.
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        for (std::size_t j = i + 1; j < signatures.size(); ++j) {
            const bool sameLength = std::fabs(signatures[i].first - signatures[j].first) < 0.01f;
            const bool samePitch = std::fabs(signatures[i].second - signatures[j].second) <
                                   0.1f * signatures[i].second;
            EXPECT_FALSE(sameLength && samePitch) << i << " and " << j;
        }
    }
    EXPECT_TRUE(SoundBank::Sound(10).samples.size() < 200);  // no such sound: silence
}

TEST(SoundBank, MusicIsAQuietSeamlessLoop) {
    const engine::AudioClip music = SoundBank::Music();
    EXPECT_EQ(music.samples.size(), std::size_t(SoundBank::musicSeconds * SoundBank::sampleRate));
    EXPECT_LE(Peak(music), 0.8f);
    EXPECT_GT(Peak(music), 0.2f);
    EXPECT_LT(LargestStep(music), 0.2f);
    // The loop joins without a jump: the end runs out to silence and the start comes from it.
    EXPECT_LT(std::fabs(music.samples.back()), 0.01f);
    EXPECT_LT(std::fabs(music.samples.front()), 0.01f);
    // It keeps playing through the loop: no long silent stretch.
    const std::size_t window = SoundBank::sampleRate / 2;
    for (std::size_t start = 0; start + window <= music.samples.size(); start += window) {
        float peak = 0;
        for (std::size_t i = start; i < start + window; ++i)
            peak = std::max(peak, std::fabs(music.samples[i]));
        EXPECT_GT(peak, 0.02f) << "silent near " << float(start) / SoundBank::sampleRate << " s";
    }
}

TEST(SoundBank, FillsTheClipsTheSoundModuleNames) {
    std::map<std::string, engine::AudioClip, std::less<>> clips;
    SoundBank::Fill(clips);
    EXPECT_EQ(clips.size(), std::size_t(SoundBank::soundCount + 1));
    for (int i = 0; i < SoundBank::soundCount; ++i)
        EXPECT_TRUE(clips.count("sound-" + std::to_string(i))) << i;
    EXPECT_TRUE(clips.count("music"));
}

}  // namespace
