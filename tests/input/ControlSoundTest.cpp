/*
 * Checks that the component sets the audio listener from the stored sound option on its first
 * frame, using a headless audio that logs what is played.
 */
#include "input/ControlSound.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"

namespace {

TEST(ControlSoundTest, TheListenerFollowsTheSoundOption) {
    struct Case {
        bool hasKey;
        int stored;
        bool listening;
    };
    // The flag is inverted: 0 means sound on, and so does a missing key, while any other number,
    // even a negative one, turns it off.
    const Case cases[] = {{false, 0, true}, {true, 0, true}, {true, 1, false}, {true, -3, false}};
    for (const Case& c : cases) {
        engine::Engine::Options o;
        o.seed = 1;
        o.store = std::make_unique<engine::MemoryStore>();
        engine::Engine engine(std::move(o));
        auto audio = std::make_unique<engine::HeadlessAudio>();
        // The reference is taken before the engine takes ownership, and is used for as long as
        // that engine lives.
        engine::HeadlessAudio& sound = *audio;
        engine.SetAudio(std::move(audio));
        // Start from the opposite state, so the switch has to act.
        sound.SetListenerEnabled(!c.listening);
        if (c.hasKey) engine.store().SetInt("isSoundOn", c.stored);
        engine.CreateNode("AudioListener").AddComponent<ControlSound>();
        engine.Step();
        EXPECT_EQ(sound.listenerEnabled(), c.listening) << "stored " << c.stored;
        sound.PlaySound("sound-0", 1);
        // The logged entry is named "sound" only while the listener is on, so this checks the
        // effect and not just the flag.
        EXPECT_EQ(sound.events().back().what == "sound", c.listening);
    }
}

}  // namespace
