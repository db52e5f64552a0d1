#pragma once

#include <string>
#include <string_view>

#include "rules/GameOptions.h"
#include "rules/SettingsStore.h"

// The records kept in the store, one set for every combination of the options that shape a
// game: integers under a record key followed by a suffix. A negative stored record counts as 0,
// and every write is flushed at once.
class GameRecords final {
public:
    static constexpr std::string_view win = "-Win";
    static constexpr std::string_view lose = "-Lose";
    static constexpr std::string_view played = "-Played";
    static constexpr std::string_view score = "-Score";
    static constexpr std::string_view line = "-Line";

    explicit GameRecords(SettingsStore& store) : store_(store) {}

    // "Single-" for a single game, else "AI-L<level>" "-AttOn"/"-AttOff" "-UseDiff-"/"-UseSame-";
    // then "UseComplex-"/"UseSimple-", "S<speed>" and "I<item rate>", numbers in decimal:
    // "Single-UseComplex-S0I0", "AI-L3-AttOff-UseSame-UseSimple-S4I2". Sound and the control
    // layout are not part of it.
    static std::string RecordKey(bool isSingleMode, int aiLevel, bool isAttackOn,
                                 bool useDifferentBlockSequence, bool useComplexBlockType,
                                 int gameSpeed, int specialItemRate);
    // The record key of the options as they are set.
    static std::string RecordKey(bool isSingleMode, const GameOptions& options);

    int LoadRecord(const std::string& recordKey) const;
    void SaveRecord(const std::string& recordKey, int data);
    // One more under key + suffix; answers the new count.
    int CountOne(const std::string& key, std::string_view suffix);

private:
    SettingsStore& store_;
};
