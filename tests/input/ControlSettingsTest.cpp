/*
 * Checks how control settings travel between the key-value store and the scheme the game plays
 * with, and which keys each set binds. The fixture keeps a pointer to the engine's in-memory
 * store, so a test can plant raw values under the settings or read back what a setter wrote. The
 * KeyBindings tests at the end need no engine: they ask the binding tables directly, or with a
 * hand-filled input state.
 */
#include "input/ControlSettings.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/KeyNames.h"
#include "engine/KeyValueStore.h"

namespace {

using engine::Key;
using A = ControlAction;

class ControlSettingsTest : public ::testing::Test {
protected:
    ControlSettingsTest() {
        engine::Engine::Options options;
        auto memory = std::make_unique<engine::MemoryStore>();
        // The raw pointer is taken before ownership moves to the options and on to the engine. It
        // stays valid only while the engine lives.
        store = memory.get();
        options.store = std::move(memory);
        engine = std::make_unique<engine::Engine>(std::move(options));
    }
    ControlSettings& settings() { return ControlSettings::share(*engine); }

    engine::MemoryStore* store = nullptr;
    std::unique_ptr<engine::Engine> engine;
};

// Nothing has been stored yet, so everything read here is a default.
TEST_F(ControlSettingsTest, ANewInstallationPlaysTheClassicKeysWithTheDefaultTiming) {
    const ControlScheme scheme = settings().scheme();
    EXPECT_EQ(scheme.preset, ControlPreset::Classic);
    EXPECT_FALSE(scheme.repeats());
    EXPECT_EQ(scheme.timing, (KeyTiming{5, 1, 1}));
    EXPECT_EQ(scheme.bindings.keys(A::HardDrop), (KeyBindings::Keys{Key::Down, Key::Space}));
    EXPECT_EQ(settings().customBindings().keys(A::RotateClockwise),
              (KeyBindings::Keys{Key::Up, Key::X}));
}

TEST_F(ControlSettingsTest, StoredValuesOutsideTheirRangeReadAsTheirDefaults) {
    struct Case {
        const char* das;
        const char* arr;
        const char* softDrop;
        KeyTiming want;
    };
    // The accepted ranges are 0 to 20 for DAS, 0 to 10 for ARR and 1 to 10 for soft drop. The
    // limits themselves are kept, while 21, 11, 11 and -1, -1, 0 each lie one step outside and
    // give 5, 1, 1. Text that is not wholly a number, such as "7x", is refused too rather than
    // read as 7.
    const Case cases[] = {
        {"0", "0", "1", {0, 0, 1}},     {"20", "10", "10", {20, 10, 10}},
        {"21", "11", "11", {5, 1, 1}},  {"-1", "-1", "0", {5, 1, 1}},
        {"7x", "", "three", {5, 1, 1}},
    };
    for (const Case& c : cases) {
        store->SetString("ControlsDAS", c.das);
        store->SetString("ControlsARR", c.arr);
        store->SetString("ControlsSoftDrop", c.softDrop);
        // The store was changed without the settings' setters, so the timing has to reflect the
        // stored text as it is now, not values kept from the previous case.
        EXPECT_EQ(settings().timing(), c.want) << c.das << " " << c.arr << " " << c.softDrop;
    }
    // Presets are stored as 0 to 2, so these are the nearest number on either side and one far
    // off.
    for (int stored : {-1, 3, 99}) {
        store->SetInt("Controls", stored);
        EXPECT_EQ(settings().preset(), ControlPreset::Classic) << stored;
    }
}

TEST_F(ControlSettingsTest, ChoicesAreWrittenAndFlushedAtOnce) {
    const int saves = store->saveCount();
    settings().SetPreset(ControlPreset::Custom);
    settings().SetTiming({0, 0, 4});
    settings().SetCustomKey(A::HardDrop, 1, Key::Return);
    settings().SetCustomKey(A::RotateClockwise, 1, Key::Unknown);  // the slot left empty
    // One save for each of the four setters: a choice does not wait for a later flush.
    EXPECT_EQ(store->saveCount(), saves + 4);
    EXPECT_EQ(store->GetInt("Controls"), 2);
    // Slots count from 0 in code but from 1 in the store's key names, so slot 1 is written under
    // the suffix "-2".
    EXPECT_EQ(store->GetString("ControlsKey-HardDrop-2"), "Return");
    // An emptied slot is stored as a word of its own, which lets it read back as empty instead of
    // falling back to the default X.
    EXPECT_EQ(store->GetString("ControlsKey-RotateClockwise-2"), "None");

    const ControlScheme scheme = settings().scheme();
    EXPECT_EQ(scheme.preset, ControlPreset::Custom);
    EXPECT_EQ(scheme.timing, (KeyTiming{0, 0, 4}));
    // Only slot 1 was set, so slot 0 still holds Space from the modern set that custom keys start
    // from.
    EXPECT_EQ(scheme.bindings.keys(A::HardDrop), (KeyBindings::Keys{Key::Space, Key::Return}));
    EXPECT_EQ(scheme.bindings.keys(A::RotateClockwise), (KeyBindings::Keys{Key::Up, Key::Unknown}));

    settings().ResetCustomKeys();
    EXPECT_EQ(settings().customBindings().keys(A::HardDrop),
              KeyBindings::ModernSlots().keys(A::HardDrop));
    EXPECT_EQ(settings().customBindings().keys(A::RotateClockwise),
              (KeyBindings::Keys{Key::Up, Key::X}));
}

TEST_F(ControlSettingsTest, AKeyNameThisVersionDoesNotKnowLeavesTheModernKey) {
    store->SetString("ControlsKey-MoveLeft-1", "Hyper");
    EXPECT_EQ(settings().customBindings().keys(A::MoveLeft)[0], Key::Left);
}

TEST_F(ControlSettingsTest, TheCommandLinesPresetHoldsForTheRunUntilTheMenuChoosesOne) {
    settings().OverridePreset(ControlPreset::Modern);
    EXPECT_EQ(settings().preset(), ControlPreset::Modern);
    EXPECT_EQ(settings().storedPreset(), ControlPreset::Classic);
    // The override lives outside the store: the stored number still reads 0, and the next run
    // would start from the player's own choice.
    EXPECT_EQ(store->GetInt("Controls"), 0);
    // Choosing a preset ends the override; otherwise Modern would go on hiding the new choice.
    settings().SetPreset(ControlPreset::Custom);
    EXPECT_EQ(settings().preset(), ControlPreset::Custom);
    EXPECT_EQ(ControlSettings::PresetFromName("modern"), ControlPreset::Modern);
    // Names are matched with their case, and an unknown one gives no value rather than a default
    // preset.
    EXPECT_EQ(ControlSettings::PresetFromName("Modern"), std::nullopt);
}

TEST(KeyBindings, TheModernKeysAndThePadDoWhatPlayersExpect) {
    const KeyBindings modern = KeyBindings::Modern();
    struct Case {
        Key key;
        A action;
    };
    const Case cases[] = {
        {Key::Left, A::MoveLeft},
        {Key::Right, A::MoveRight},
        {Key::Down, A::MoveDown},
        {Key::Space, A::HardDrop},
        {Key::Up, A::RotateClockwise},
        {Key::X, A::RotateClockwise},
        {Key::Z, A::RotateCounterClockwise},
        {Key::LeftControl, A::RotateCounterClockwise},
        {Key::C, A::Hold1},
        {Key::LeftShift, A::Hold1},
        {Key::Num1, A::Hold1},
        {Key::V, A::Hold2},
        {Key::Num2, A::Hold2},
        {Key::Escape, A::Pause},
        {Key::P, A::Pause},
        {Key::PadLeft, A::MoveLeft},
        {Key::PadDown, A::MoveDown},
        {Key::PadUp, A::HardDrop},
        {Key::PadY, A::HardDrop},
        {Key::PadA, A::RotateClockwise},
        {Key::PadB, A::RotateCounterClockwise},
        {Key::PadLeftShoulder, A::Hold1},
        {Key::PadRightShoulder, A::Hold2},
        {Key::PadStart, A::Pause},
    };
    for (const Case& c : cases) {
        // Each key is tried against all the actions, so a key that also triggers a second action
        // fails just as a missing binding does.
        for (A action : kControlActions) {
            EXPECT_EQ(modern.Binds(action, c.key), action == c.action)
                << engine::KeyNames::Name(c.key) << " " << ControlActionName(action);
        }
    }
    // The digits are the modern set's own extras; a custom set starts without them.
    EXPECT_FALSE(KeyBindings::ModernSlots().Binds(A::Hold1, Key::Num1));
    // Up turns the other way in the classic set than in the modern one, so the two tables cannot
    // share that row.
    EXPECT_FALSE(KeyBindings::Classic().Binds(A::RotateClockwise, Key::Up));
    EXPECT_TRUE(KeyBindings::Classic().Binds(A::RotateCounterClockwise, Key::Up));
}

TEST(KeyBindings, AKeyBoundTwiceIsMarkedOnBothAndDoesBoth) {
    KeyBindings b = KeyBindings::ModernSlots();
    // This replaces the second hard drop key and leaves X where it was in the second clockwise
    // slot. Sharing is judged slot by slot, so the first slots of both actions stay unmarked.
    b.Bind(A::HardDrop, 1, Key::X);  // X also turns clockwise
    EXPECT_TRUE(b.IsShared(A::HardDrop, 1));
    EXPECT_TRUE(b.IsShared(A::RotateClockwise, 1));
    EXPECT_FALSE(b.IsShared(A::HardDrop, 0));
    EXPECT_FALSE(b.IsShared(A::RotateClockwise, 0));
    engine::InputState input;
    // Only the press is recorded, not a key being held, which is how the same input can be pressed
    // but not held.
    input.keysDown = {Key::X};
    EXPECT_TRUE(b.Pressed(input, A::HardDrop));
    EXPECT_TRUE(b.Pressed(input, A::RotateClockwise));
    EXPECT_FALSE(b.Held(input, A::HardDrop));  // a press that is already up again
}

}  // namespace
