/*
 * Feeds key and pad events to a queue, latches them into a frame and checks what the frame then
 * says was pressed, is held or went up. Each Latch call stands for one frame, so the order of
 * events and latches decides the result. The last test checks key names in both directions.
 */
#include "engine/Input.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/KeyNames.h"

namespace {

using engine::Key;

TEST(InputQueue, AKeyIsHeldFromItsFrameUntilItGoesUpAndATapIsOnlyAPress) {
    engine::InputQueue queue;
    engine::InputState frame;
    queue.KeyDown(Key::Right);
    // Down and up both fall before the latch, so the frame shows the press and the release but no
    // hold.
    queue.PressKey(Key::Space);
    queue.Latch(frame);
    EXPECT_TRUE(frame.GetKeyDown(Key::Right));
    EXPECT_TRUE(frame.GetKey(Key::Right));
    EXPECT_TRUE(frame.GetKeyDown(Key::Space));
    EXPECT_FALSE(frame.GetKey(Key::Space)) << "up again before the frame";
    EXPECT_TRUE(frame.GetKeyUp(Key::Space));

    queue.KeyDown(Key::Right);  // still held: not a second press
    queue.Latch(frame);
    EXPECT_TRUE(frame.keysDown.empty());
    EXPECT_TRUE(frame.GetKey(Key::Right));
    EXPECT_FALSE(frame.GetKeyUp(Key::Space));

    queue.KeyUp(Key::Right);
    queue.KeyUp(Key::Left);  // never went down
    queue.Latch(frame);
    EXPECT_FALSE(frame.GetKey(Key::Right));
    EXPECT_TRUE(frame.GetKeyUp(Key::Right));
    EXPECT_FALSE(frame.GetKeyUp(Key::Left));
}

TEST(InputQueue, ThePadGoingAwayReleasesItsButtonsAndSaysSoForOneFrame) {
    engine::InputQueue queue;
    engine::InputState frame;
    queue.SetPadPresent(true);
    queue.KeyDown(Key::PadLeft);
    queue.KeyDown(Key::Left);
    queue.Latch(frame);
    EXPECT_TRUE(frame.padPresent);
    EXPECT_FALSE(frame.padRemoved);
    queue.SetPadPresent(false);
    queue.Latch(frame);
    EXPECT_TRUE(frame.padRemoved);
    EXPECT_FALSE(frame.GetKey(Key::PadLeft));
    EXPECT_TRUE(frame.GetKey(Key::Left)) << "the keyboard's keys stay down";
    // A latch with no new event before it: the flag from the previous frame must not carry over.
    queue.Latch(frame);
    EXPECT_FALSE(frame.padRemoved);
    queue.ReleaseKeys();
    queue.Latch(frame);
    EXPECT_FALSE(frame.GetKey(Key::Left));
}

TEST(KeyNames, EveryKeyHasOneNameThatLeadsBackToIt) {
    std::set<std::string> names;
    for (std::size_t i = 1; i < engine::kKeyCount; ++i) {
        const Key key = Key(i);
        const std::string name(engine::KeyNames::Name(key));
        EXPECT_FALSE(name.empty()) << i;
        // insert answers false in second when the name is already in the set, so two keys sharing
        // a name fail here.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(engine::KeyNames::FromName(name), key) << name;
    }
    EXPECT_EQ(engine::KeyNames::Name(Key::Unknown), "");
    EXPECT_EQ(engine::KeyNames::FromName("Hyper"), Key::Unknown);
}

}  // namespace
