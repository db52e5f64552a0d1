/*
 * Pins how options and records are laid out in the settings store: key names, stored values, and
 * when a write is flushed. Each test puts a GameOptions or GameRecords over a MemorySettings, then
 * checks both what the object reads back and what the store holds. The same store can be changed
 * directly, which is how out of range values get in, and its count of saves shows which calls
 * flush.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "rules/GameOptions.h"
#include "rules/GameRecords.h"
#include "support/MemorySettings.h"

namespace {

// Ties a stored key to its getter and setter. The member functions are wrapped in std::function,
// so one loop can run the same steps on every flag.
struct FlagCase {
    const char* key;
    std::function<bool(const GameOptions&)> read;
    std::function<void(GameOptions&, bool)> write;
};

const FlagCase flagCases[] = {
    {"useComplexBlockType", &GameOptions::useComplexBlockType,
     &GameOptions::SetUseComplexBlockType},
    {"isSoundOn", &GameOptions::isSoundOn, &GameOptions::SetIsSoundOn},
    {"useSimpleControl", &GameOptions::useSimpleControl, &GameOptions::SetUseSimpleControl},
    {"isAttackOn", &GameOptions::isAttackOn, &GameOptions::SetIsAttackOn},
    {"useDifferentBlockSequence", &GameOptions::useDifferentBlockSequence,
     &GameOptions::SetUseDifferentBlockSequence},
};

TEST(GameOptions, FlagsAreStoredInvertedAndWrittenOnlyWhenTheyChange) {
    for (const FlagCase& c : flagCases) {
        // A new store for each flag starts with no keys and a save count of 0, which the counts
        // below rely on.
        MemorySettings store;
        GameOptions options(store);
        EXPECT_TRUE(c.read(options)) << c.key << ": an absent key reads true";
        c.write(options, true);
        EXPECT_EQ(store.saves, 0) << c.key << ": unchanged, not written";
        EXPECT_FALSE(store.Has(c.key)) << c.key;
        c.write(options, false);
        EXPECT_EQ(store.GetInt(c.key), 1) << c.key;
        EXPECT_EQ(store.saves, 1) << c.key;
        EXPECT_FALSE(c.read(options)) << c.key;
        // Put into the store behind the back of options: the next read must see it, so a flag is
        // read from the store and not from a copy. This does not count as a save, so the write of
        // true below brings the count from 1 to 2.
        store.SetInt(c.key, 2);
        EXPECT_FALSE(c.read(options)) << c.key << ": anything but 0 is false";
        c.write(options, true);
        EXPECT_EQ(store.GetInt(c.key), 0) << c.key;
        EXPECT_EQ(store.saves, 2) << c.key;
    }
}

struct IntCase {
    const char* key;
    // The highest value that is kept; the valid range runs from 0 to this number.
    int maximum;
    std::function<int(const GameOptions&)> read;
    std::function<void(GameOptions&, int)> write;
};

const IntCase intCases[] = {
    {"SpecialItemRate", 3, &GameOptions::SpecialItemRate, &GameOptions::SetSpecialItemRate},
    {"GameSpeed", 4, &GameOptions::GameSpeed, &GameOptions::SetGameSpeed},
    {"AILevel", 7, &GameOptions::AILevel, &GameOptions::SetAILevel},
};

TEST(GameOptions, IntegerOptionsReadZeroOutsideTheirRangeAndWrapToZeroAboveIt) {
    for (const IntCase& c : intCases) {
        MemorySettings store;
        GameOptions options(store);
        EXPECT_EQ(c.read(options), 0) << c.key;
        c.write(options, c.maximum);
        EXPECT_EQ(store.GetInt(c.key), c.maximum) << c.key;
        EXPECT_EQ(c.read(options), c.maximum) << c.key;
        // One above the maximum becomes 0 and is not held at the maximum: for SpecialItemRate, 4
        // is stored as 0.
        c.write(options, c.maximum + 1);
        EXPECT_EQ(store.GetInt(c.key), 0) << c.key << ": above the maximum stores 0";
        // Stores 0 over the 0 already there and still counts as the third save, unlike the flags,
        // which skip an unchanged write.
        c.write(options, 0);
        EXPECT_EQ(store.saves, 3) << c.key << ": every write is flushed, changed or not";
        // Values the setter would not store can still be in the store, so the getter checks the
        // range again on both sides.
        for (int stored : {-1, c.maximum + 2}) {
            store.SetInt(c.key, stored);
            EXPECT_EQ(c.read(options), 0) << c.key << " holding " << stored;
        }
    }
}

struct KeyCase {
    bool single;
    int aiLevel;
    bool attack;
    bool different;
    bool complex;
    int speed;
    int items;
    const char* key;
};

TEST(GameRecords, RecordKeysFollowTheGrammar) {
    // A single game leaves the AI level, attack and sequence parts out of its key: the first case
    // passes level 5 and the last one level 7 with attack on, and neither shows. Games that differ
    // only in those options therefore share their records.
    const KeyCase cases[] = {
        {true, 5, false, false, true, 0, 0, "Single-UseComplex-S0I0"},
        {false, 3, false, false, false, 4, 2, "AI-L3-AttOff-UseSame-UseSimple-S4I2"},
        {false, 0, true, true, true, 1, 3, "AI-L0-AttOn-UseDiff-UseComplex-S1I3"},
        {true, 7, true, true, false, 2, 1, "Single-UseSimple-S2I1"},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(GameRecords::RecordKey(c.single, c.aiLevel, c.attack, c.different, c.complex,
                                         c.speed, c.items),
                  c.key);
    }
    // From the options as stored: the defaults, and sound and controls left out.
    MemorySettings store;
    GameOptions options(store);
    options.SetIsSoundOn(false);
    options.SetUseSimpleControl(false);
    EXPECT_EQ(GameRecords::RecordKey(true, options), "Single-UseComplex-S0I0");
    // With nothing else stored the flags read true and the numbers 0, which gives AttOn, UseDiff,
    // UseComplex, L0 and S0I0.
    EXPECT_EQ(GameRecords::RecordKey(false, options), "AI-L0-AttOn-UseDiff-UseComplex-S0I0");
    options.SetAILevel(6);
    options.SetIsAttackOn(false);
    options.SetGameSpeed(3);
    EXPECT_EQ(GameRecords::RecordKey(false, options), "AI-L6-AttOff-UseDiff-UseComplex-S3I0");
}

TEST(GameRecords, RecordsReadNegativeAsZeroAndAreFlushedAtOnce) {
    MemorySettings store;
    GameRecords records(store);
    const std::string key = "Single-UseComplex-S0I0";
    EXPECT_EQ(records.LoadRecord(key + "-Score"), 0);
    store.SetInt(key + "-Score", -40);
    EXPECT_EQ(records.LoadRecord(key + "-Score"), 0);
    records.SaveRecord(key + "-Score", 1200);
    EXPECT_EQ(store.GetInt(key + "-Score"), 1200);
    EXPECT_EQ(store.saves, 1);
    store.SetInt(key + "-Played", -3);
    // The stored -3 reads as 0 before one is added, so the count restarts at 1 and not at -2. Each
    // call returns the new count and flushes once, which with the score above makes three saves.
    EXPECT_EQ(records.CountOne(key, GameRecords::played), 1);
    EXPECT_EQ(records.CountOne(key, GameRecords::played), 2);
    EXPECT_EQ(store.GetInt(key + "-Played"), 2);
    EXPECT_EQ(store.saves, 3);
    // A suffix brings its own dash, because it is joined to the key with nothing in between.
    for (std::string_view suffix : {GameRecords::win, GameRecords::lose, GameRecords::played,
                                    GameRecords::score, GameRecords::line})
        EXPECT_EQ(suffix.front(), '-');
    // Pins the exact spelling: a record is found by this text, so values stored under an older
    // spelling would no longer be read.
    EXPECT_EQ(std::string(GameRecords::win) + std::string(GameRecords::lose) +
                  std::string(GameRecords::played) + std::string(GameRecords::score) +
                  std::string(GameRecords::line),
              "-Win-Lose-Played-Score-Line");
}

}  // namespace
