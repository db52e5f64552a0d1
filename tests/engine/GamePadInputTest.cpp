/*
 * Checks how game pad events become held, pressed and released keys. Events go through
 * GamePadInput into an input queue, and Latch turns what has gathered there into one frame's
 * state, which the tests then read. GamePadInput remembers which pads are present, which one
 * plays, and which sources hold each direction, so the order of events matters as well as their
 * values. A pad must be announced with Added before its sticks and buttons count.
 */
#include "engine/GamePadInput.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/KeyNames.h"

namespace {

using engine::GamePadInput;
using engine::Key;
using Axis = GamePadInput::Axis;

// A pad input with its queue, latched frame by frame.
struct Pads {
    GamePadInput pads;
    engine::InputQueue queue;
    engine::InputState frame;

    // The result refers to the one frame member, so a later Latch changes it as well. Presses and
    // releases last for a single Latch, while GetKey stays true as long as the key is held.
    const engine::InputState& Latch() {
        queue.Latch(frame);
        return frame;
    }
    void Stick(int pad, Axis axis, int value) { pads.Moved(pad, axis, value, queue); }
    void Button(int pad, Key key, bool down) { pads.Button(pad, key, down, queue); }
};

TEST(GamePadInput, TheStickPressesBeyondItsPressPointAndLetsGoOnlyWithinTheDeadZone) {
    struct Case {
        int pointed;
        int value;
        int expected;
    };
    constexpr int press = GamePadInput::stickPressAt, dead = GamePadInput::stickDeadZone;
    // The answer depends on the previous direction. From rest the value must reach the press
    // point, while a pushed stick lets go only once it is back in the dead zone or beyond it on
    // the other side.
    const Case cases[] = {
        {0, 0, 0},
        {0, dead, 0},
        {0, press - 1, 0},  // between the two, a stick at rest
                            // stays at rest
        {0, press, 1},
        {0, 32767, 1},
        {0, -press + 1, 0},
        {0, -press, -1},
        {0, -32768, -1},
        {1, press - 1, 1},  // ... and a pushed one stays pushed
        {1, dead + 1, 1},
        {1, dead, 0},
        {1, 0, 0},
        {-1, -dead - 1, -1},
        {-1, -dead, 0},
        {1, -dead - 1, 0},  // across the middle, not yet far enough the other way
        {1, -press, -1},    // straight over to the other side
        {-1, press, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GamePadInput::StickDirection(c.pointed, c.value), c.expected)
            << "from " << c.pointed << " to " << c.value;
    }
}

TEST(GamePadInput, AStickHeldSidewaysIsAHeldKeyThatATremblingStickNeitherTapsNorLetsGo) {
    Pads p;
    p.pads.Added(7, p.queue);
    // The raw values in this test fit only while the dead zone lies between 2000 and 8999 and the
    // press point between 16000 and 30000. So 9000 keeps a pushed stick pushed, 2000 lets it go,
    // and 15999 does not press one at rest.
    p.Stick(7, Axis::LeftX, 30000);
    const engine::InputState& frame = p.Latch();
    EXPECT_EQ(frame.keysDown, std::vector<Key>{Key::PadRight});
    // It trembles between the dead zone and the press point, frame after frame.
    for (int value : {12000, 17000, 9000, 15999, 20000}) {
        p.Stick(7, Axis::LeftX, value);
        p.Latch();
        EXPECT_TRUE(p.frame.keysDown.empty()) << value;
        EXPECT_FALSE(p.frame.keysUp.any()) << value;
        EXPECT_TRUE(p.frame.GetKey(Key::PadRight)) << value;
    }
    p.Stick(7, Axis::LeftX, 2000);
    p.Latch();
    EXPECT_TRUE(p.frame.GetKeyUp(Key::PadRight));
    EXPECT_FALSE(p.frame.GetKey(Key::PadRight));
    // Back and forth within the press point: nothing.
    for (int value : {12000, -12000, 15999, -15999}) {
        p.Stick(7, Axis::LeftX, value);
        p.Latch();
        EXPECT_TRUE(p.frame.keysDown.empty()) << value;
    }
}

TEST(GamePadInput, TheStickAxesAreTheFourDirectionsAndTheRightStickAndTriggersDoNothing) {
    struct Case {
        Axis axis;
        int value;
        Key key;
    };
    const Case cases[] = {
        {Axis::LeftX, -32768, Key::PadLeft},       {Axis::LeftX, 32767, Key::PadRight},
        {Axis::LeftY, -32768, Key::PadUp},  // SDL's y grows downwards
        {Axis::LeftY, 32767, Key::PadDown},        {Axis::RightX, 32767, Key::Unknown},
        {Axis::RightY, 32767, Key::Unknown},       {Axis::LeftTrigger, 32767, Key::Unknown},
        {Axis::RightTrigger, 32767, Key::Unknown},
    };
    for (const Case& c : cases) {
        // A fresh pad for each case keeps a direction held in one from hiding the press in the
        // next.
        Pads p;
        p.pads.Added(1, p.queue);
        p.Stick(1, c.axis, c.value);
        const std::vector<Key> expected =
            c.key == Key::Unknown ? std::vector<Key>{} : std::vector<Key>{c.key};
        EXPECT_EQ(p.Latch().keysDown, expected) << int(c.axis) << " at " << c.value;
    }
}

TEST(GamePadInput, TheStickGoingStraightOverLetsGoOfOneSideAndPressesTheOther) {
    Pads p;
    p.pads.Added(1, p.queue);
    p.Stick(1, Axis::LeftX, 32767);
    p.Latch();
    // One event has to give both a release and a press, because the stick reports no value in the
    // middle on its way across.
    p.Stick(1, Axis::LeftX, -32768);
    p.Latch();
    EXPECT_TRUE(p.frame.GetKeyUp(Key::PadRight));
    EXPECT_EQ(p.frame.keysDown, std::vector<Key>{Key::PadLeft});
    EXPECT_TRUE(p.frame.GetKey(Key::PadLeft));
    EXPECT_FALSE(p.frame.GetKey(Key::PadRight));
}

// A direction is held by its sources together: the first to hold it gives the press, and the last
// to let go gives the release. Changes in between show up as neither.
TEST(GamePadInput, TheDPadAndTheStickHoldADirectionTogether) {
    Pads p;
    p.pads.Added(1, p.queue);
    p.Button(1, Key::PadLeft, true);
    p.Latch();
    p.Stick(1, Axis::LeftX, -32768);
    p.Latch();
    EXPECT_TRUE(p.frame.keysDown.empty()) << "held already: not a second press";
    p.Stick(1, Axis::LeftX, 0);
    p.Latch();
    EXPECT_FALSE(p.frame.GetKeyUp(Key::PadLeft)) << "the D-pad still holds it";
    EXPECT_TRUE(p.frame.GetKey(Key::PadLeft));
    // The stick takes hold before the D-pad lets go, so the direction is never without a holder
    // within this frame.
    p.Stick(1, Axis::LeftX, -32768);
    p.Button(1, Key::PadLeft, false);
    p.Latch();
    EXPECT_TRUE(p.frame.GetKey(Key::PadLeft)) << "now the stick holds it";
    p.Stick(1, Axis::LeftX, 0);
    p.Latch();
    EXPECT_TRUE(p.frame.GetKeyUp(Key::PadLeft));
    EXPECT_FALSE(p.frame.GetKey(Key::PadLeft));
}

TEST(GamePadInput, ADirectionHeldThroughALostKeyboardIsPressedAgainByItsNextSource) {
    Pads p;
    p.pads.Added(1, p.queue);
    p.Button(1, Key::PadDown, true);
    p.Latch();
    // This clears the held keys in the queue, while the pad input still has the D-pad down as a
    // holder. The stick is then a second source, which would normally be silent, yet it has to
    // press because the queue no longer holds the key.
    p.queue.ReleaseKeys();  // the window lost the keyboard
    p.Latch();
    EXPECT_FALSE(p.frame.GetKey(Key::PadDown));
    p.Stick(1, Axis::LeftY, 32767);
    p.Latch();
    EXPECT_EQ(p.frame.keysDown, std::vector<Key>{Key::PadDown});
}

TEST(GamePadInput, ButtonsAreHeldKeysAndOnlyPadKeysCount) {
    Pads p;
    p.pads.Added(1, p.queue);
    for (Key key :
         {Key::PadA, Key::PadB, Key::PadX, Key::PadY, Key::PadLeftShoulder, Key::PadRightShoulder,
          Key::PadStart, Key::PadBack, Key::PadUp, Key::PadDown, Key::PadLeft, Key::PadRight}) {
        p.Button(1, key, true);
        p.Latch();
        EXPECT_EQ(p.frame.keysDown, std::vector<Key>{key}) << engine::KeyNames::Name(key);
        EXPECT_TRUE(p.frame.GetKey(key));
        p.Button(1, key, false);
        p.Latch();
        EXPECT_TRUE(p.frame.GetKeyUp(key)) << engine::KeyNames::Name(key);
    }
    // Keys that do not belong to a pad are dropped even when the playing pad sends them.
    p.Button(1, Key::Space, true);
    p.Button(1, Key::Unknown, true);
    EXPECT_TRUE(p.Latch().keysDown.empty());
}

TEST(GamePadInput, TheFirstPadPlaysAndTheNextTakesOverWhenItGoes) {
    Pads p;
    EXPECT_EQ(p.pads.playing(), std::nullopt);
    p.pads.Added(4, p.queue);
    p.pads.Added(9, p.queue);
    p.pads.Added(4, p.queue);  // told twice: still one pad
    p.Latch();
    EXPECT_TRUE(p.frame.padPresent);
    EXPECT_EQ(p.pads.playing(), 4);

    // The waiting pad is ignored.
    p.Button(9, Key::PadA, true);
    p.Stick(9, Axis::LeftX, 32767);
    p.Latch();
    EXPECT_TRUE(p.frame.keysDown.empty());

    // The playing pad goes with a button and the stick held: they are let go, once.
    p.Button(4, Key::PadB, true);
    p.Stick(4, Axis::LeftX, -32768);
    p.Latch();
    // A pad that is gone sends no more events, so Removed itself must let go of all it held. The
    // next pad in line takes over in the same call, which is why padRemoved and padPresent are
    // both true in this frame.
    p.pads.Removed(4, p.queue);
    p.Latch();
    EXPECT_TRUE(p.frame.padRemoved);
    EXPECT_TRUE(p.frame.padPresent) << "the other pad plays now";
    EXPECT_TRUE(p.frame.GetKeyUp(Key::PadB));
    EXPECT_TRUE(p.frame.GetKeyUp(Key::PadLeft));
    EXPECT_FALSE(p.frame.GetKey(Key::PadLeft));
    EXPECT_EQ(p.pads.playing(), 9);
    p.Latch();
    EXPECT_FALSE(p.frame.padRemoved);

    // The new pad starts from nothing held: the old pad's stick does not hold its keys.
    p.Stick(9, Axis::LeftX, 0);
    // A left direction carried over from the old pad would show up here as a release, because the
    // new pad has just reported its stick at rest.
    p.Button(9, Key::PadA, true);
    p.Latch();
    EXPECT_EQ(p.frame.keysDown, std::vector<Key>{Key::PadA});
    EXPECT_FALSE(p.frame.keysUp.any());

    // The first pad comes back: it waits now.
    p.pads.Added(4, p.queue);
    // Having played before gives no right to play again: the returning pad joins behind the one
    // now playing, and its buttons are ignored.
    p.Button(4, Key::PadY, true);
    p.Latch();
    EXPECT_TRUE(p.frame.keysDown.empty());
    EXPECT_FALSE(p.frame.padRemoved);
    EXPECT_EQ(p.pads.playing(), 9);
}

TEST(GamePadInput, AWaitingPadThatGoesChangesNothingAndTheLastOneLeavesNoPad) {
    Pads p;
    p.pads.Added(1, p.queue);
    p.pads.Added(2, p.queue);
    p.Button(1, Key::PadRight, true);
    p.Latch();
    // Only the loss of the playing pad is reported, so the key held by pad 1 must survive both of
    // these calls.
    p.pads.Removed(2, p.queue);
    p.pads.Removed(3, p.queue);  // never came
    p.Latch();
    EXPECT_FALSE(p.frame.padRemoved);
    EXPECT_TRUE(p.frame.GetKey(Key::PadRight));
    EXPECT_FALSE(p.pads.IsPresent(2));

    // Pad 2 has already left the line, so nothing can take over and the playing pad becomes empty.
    p.pads.Removed(1, p.queue);
    p.Latch();
    EXPECT_TRUE(p.frame.padRemoved);
    EXPECT_FALSE(p.frame.padPresent);
    EXPECT_FALSE(p.frame.GetKey(Key::PadRight));
    EXPECT_EQ(p.pads.playing(), std::nullopt);
    // A pad plugged in after all were gone plays at once.
    p.pads.Added(5, p.queue);
    p.Latch();
    EXPECT_TRUE(p.frame.padPresent);
    EXPECT_EQ(p.pads.playing(), 5);
}

}  // namespace
