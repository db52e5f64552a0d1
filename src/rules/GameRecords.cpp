/*
 * Builds the text key that names a set of records, and reads, writes and counts integers in the
 * settings store under it. CountOne appends a suffix to the key and then goes through LoadRecord
 * and SaveRecord, which add none themselves, so their callers pass the complete key.
 */
#include "rules/GameRecords.h"

#include <algorithm>

std::string GameRecords::RecordKey(bool isSingleMode, int aiLevel, bool isAttackOn,
                                   bool useDifferentBlockSequence, bool useComplexBlockType,
                                   int gameSpeed, int specialItemRate) {
    std::string recordKey;
    // Single games leave out the AI level, attack and sequence options, so games that differ only
    // in those share their records.
    if (isSingleMode) {
        recordKey = "Single-";
    } else {
        recordKey = "AI-L" + std::to_string(aiLevel);
        recordKey += isAttackOn ? "-AttOn" : "-AttOff";
        recordKey += useDifferentBlockSequence ? "-UseDiff-" : "-UseSame-";
    }
    recordKey += useComplexBlockType ? "UseComplex-" : "UseSimple-";
    recordKey += "S" + std::to_string(gameSpeed);
    recordKey += "I" + std::to_string(specialItemRate);
    return recordKey;
}

std::string GameRecords::RecordKey(bool isSingleMode, const GameOptions& options) {
    return RecordKey(isSingleMode, options.AILevel(), options.isAttackOn(),
                     options.useDifferentBlockSequence(), options.useComplexBlockType(),
                     options.GameSpeed(), options.SpecialItemRate());
}

int GameRecords::LoadRecord(const std::string& recordKey) const {
    return std::max(0, store_.GetInt(recordKey));
}

void GameRecords::SaveRecord(const std::string& recordKey, int data) {
    store_.SetInt(recordKey, data);
    store_.Save();
}

int GameRecords::CountOne(const std::string& key, std::string_view suffix) {
    const std::string recordKey = key + std::string(suffix);
    // A stored -5 loads as 0, so the new count is 1.
    const int count = LoadRecord(recordKey) + 1;
    SaveRecord(recordKey, count);
    return count;
}
