/*
 * Checks that the game options live only in the engine's key-value store, each under its own key.
 * The fixture gives the engine a MemoryStore and keeps a pointer to it, so tests can plant raw
 * values beneath the config and count flushes. Two tables pair each key with its getter and
 * setter, and most tests walk a whole table. Flags are stored inverted and flushed on change,
 * while integers are flushed on every write and fall to zero outside their range.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "settings/GameDetailConfig.h"

namespace {

struct ConfigFixture : ::testing::Test {
    // Must stay declared before engine, whose initializer sets it; declared after, its own nullptr
    // would overwrite the pointer. The engine owns the store.
    engine::MemoryStore* store = nullptr;
    engine::Engine engine{[this] {
        engine::Engine::Options options;
        auto memory = std::make_unique<engine::MemoryStore>();
        // Taken before the move, which leaves memory null.
        store = memory.get();
        options.store = std::move(memory);
        options.seed = 1;
        return options;
    }()};
    GameDetailConfig& config = GameDetailConfig::share(engine);
};

struct FlagCase {
    const char* key;
    // Holds a pointer to a member function; the config is passed as its first argument.
    std::function<bool(const GameDetailConfig&)> read;
    std::function<void(GameDetailConfig&, bool)> write;
};

const FlagCase flagCases[] = {
    {"useComplexBlockType", &GameDetailConfig::useComplexBlockType,
     &GameDetailConfig::SetUseComplexBlockType},
    {"isSoundOn", &GameDetailConfig::isSoundOn, &GameDetailConfig::SetIsSoundOn},
    {"useSimpleControl", &GameDetailConfig::useSimpleControl,
     &GameDetailConfig::SetUseSimpleControl},
    {"isAttackOn", &GameDetailConfig::isAttackOn, &GameDetailConfig::SetIsAttackOn},
    {"useDifferentBlockSequence", &GameDetailConfig::useDifferentBlockSequence,
     &GameDetailConfig::SetUseDifferentBlockSequence},
};

struct IntCase {
    const char* key;
    // The highest value that is kept; anything above it is stored as 0.
    int maximum;
    std::function<int(const GameDetailConfig&)> read;
    std::function<void(GameDetailConfig&, int)> write;
};

const IntCase intCases[] = {
    {"SpecialItemRate", 3, &GameDetailConfig::SpecialItemRate,
     &GameDetailConfig::SetSpecialItemRate},
    {"GameSpeed", 4, &GameDetailConfig::GameSpeed, &GameDetailConfig::SetGameSpeed},
    {"AILevel", 7, &GameDetailConfig::AILevel, &GameDetailConfig::SetAILevel},
};

TEST_F(ConfigFixture, ShareAnswersOneInstancePerEngine) {
    // Asked while the fixture's engine is the only one in this test.
    EXPECT_EQ(&GameDetailConfig::share(), &config);
    EXPECT_EQ(&GameDetailConfig::share(engine), &config);
    engine::Engine other;
    EXPECT_NE(&GameDetailConfig::share(other), &config);
}

TEST_F(ConfigFixture, EveryFlagDefaultsToTrueOnANewStore) {
    for (const FlagCase& c : flagCases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(c.read(config));
    }
}

// True is stored as 0, so an absent key, which reads as 0, means true.
TEST_F(ConfigFixture, FlagsAreStoredInvertedUnderTheirKeys) {
    for (const FlagCase& c : flagCases) {
        SCOPED_TRACE(c.key);
        c.write(config, false);
        EXPECT_EQ(store->GetInt(c.key), 1);
        EXPECT_FALSE(c.read(config));
        c.write(config, true);
        EXPECT_EQ(store->GetInt(c.key), 0);
        EXPECT_TRUE(c.read(config));
    }
}

TEST_F(ConfigFixture, AnyNonZeroFlagValueReadsFalse) {
    for (const FlagCase& c : flagCases) {
        SCOPED_TRACE(c.key);
        for (int stored : {1, 2, -1, 12345}) {
            store->SetInt(c.key, stored);
            EXPECT_FALSE(c.read(config)) << stored;
        }
    }
}

// The setter compares what the flag reads as, not the stored number. So true on an absent key and
// false on a stored 7 both count as no change.
TEST_F(ConfigFixture, FlagWriteFlushesOnlyWhenTheValueChanges) {
    for (const FlagCase& c : flagCases) {
        SCOPED_TRACE(c.key);
        const int before = store->saveCount();
        c.write(config, true);  // already true (absent key)
        EXPECT_EQ(store->saveCount(), before);
        c.write(config, false);
        EXPECT_EQ(store->saveCount(), before + 1);
        c.write(config, false);
        EXPECT_EQ(store->saveCount(), before + 1);
        // A stored 7 already reads false: writing false leaves the 7 alone.
        store->SetInt(c.key, 7);
        c.write(config, false);
        EXPECT_EQ(store->GetInt(c.key), 7);
        // Planting the 7 with SetInt did not count as a flush either.
        EXPECT_EQ(store->saveCount(), before + 1);
    }
}

TEST_F(ConfigFixture, IntegerOptionsDefaultToZero) {
    for (const IntCase& c : intCases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.read(config), 0);
    }
}

// For GameSpeed, with a maximum of 4, the values 0 to 4 are kept and 5 is stored as 0. Unlike the
// flags, an unchanged value is flushed again.
TEST_F(ConfigFixture, IntegerWritesAboveTheMaximumWrapToZeroAndAlwaysFlush) {
    for (const IntCase& c : intCases) {
        SCOPED_TRACE(c.key);
        for (int value = 0; value <= c.maximum; ++value) {
            const int before = store->saveCount();
            c.write(config, value);
            EXPECT_EQ(store->GetInt(c.key), value);
            EXPECT_EQ(c.read(config), value);
            EXPECT_EQ(store->saveCount(), before + 1);
        }
        const int before = store->saveCount();
        c.write(config, c.maximum);  // unchanged, still flushed
        EXPECT_EQ(store->saveCount(), before + 1);
        c.write(config, c.maximum + 1);  // a menu's "next value" after the last one
        EXPECT_EQ(store->GetInt(c.key), 0);
        EXPECT_EQ(store->saveCount(), before + 2);
        c.write(config, 1000);
        EXPECT_EQ(store->GetInt(c.key), 0);
    }
}

// The range is checked on reading too, since a stored value need not have come through the setter.
TEST_F(ConfigFixture, OutOfRangeStoredIntegersReadAsZero) {
    for (const IntCase& c : intCases) {
        SCOPED_TRACE(c.key);
        // The lowest int is written as a difference because 2147483648 does not fit an int, and
        // the list needs one element type.
        for (int stored : {-1, c.maximum + 1, 99, -2147483647 - 1}) {
            store->SetInt(c.key, stored);
            EXPECT_EQ(c.read(config), 0) << stored;
        }
        store->SetInt(c.key, c.maximum);
        EXPECT_EQ(c.read(config), c.maximum);
    }
}

// Values planted after the config was made are seen at the next read.
TEST_F(ConfigFixture, OptionsHaveNoCopyInMemory) {
    store->SetInt("GameSpeed", 3);
    store->SetInt("isAttackOn", 1);
    EXPECT_EQ(config.GameSpeed(), 3);
    EXPECT_FALSE(config.isAttackOn());
}

// The config has to ask the engine for its store at each read; a pointer kept from construction
// would miss the replacement.
TEST(GameDetailConfig, ReadsGoToTheStoreTheEngineHasNow) {
    engine::Engine engine;
    GameDetailConfig& config = GameDetailConfig::share(engine);
    auto replacement = std::make_unique<engine::MemoryStore>();
    replacement->SetInt("AILevel", 5);
    engine.SetStore(std::move(replacement));
    EXPECT_EQ(config.AILevel(), 5);
}

}  // namespace
