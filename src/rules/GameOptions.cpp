/*
 * Turns option reads and writes into store calls, replacing out-of-range integers on reading and
 * flushing the store after each write.
 */
#include "rules/GameOptions.h"

bool GameOptions::LoadBool(std::string_view key) const {
    // Any nonzero value reads as false, not just the 1 that SaveBool writes.
    return store_.GetInt(key) == 0;
}

void GameOptions::SaveBool(std::string_view key, bool value) {
    if (LoadBool(key) == value) return;
    store_.SetInt(key, value ? 0 : 1);
    store_.Save();
}

int GameOptions::LoadInt(std::string_view key, int maximum) const {
    const int value = store_.GetInt(key);
    return value < 0 || value > maximum ? 0 : value;
}

void GameOptions::SaveInt(std::string_view key, int value, int maximum) {
    // Negative values are stored as given; they read back as 0.
    store_.SetInt(key, value > maximum ? 0 : value);
    store_.Save();
}
