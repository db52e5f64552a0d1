#pragma once

#include <string_view>

#include "rules/SettingsStore.h"

// The player's eight game options as they are kept in the store. Nothing is cached: every read
// and write goes to the store. Flags are stored inverted (0 = true) so that an absent key reads
// as true; integer options outside 0 to their maximum read as 0, and writing above the maximum
// stores 0, so a menu can advance an option by writing its value + 1.
class GameOptions final {
public:
    static constexpr int maxSpecialItemRate = 3;
    static constexpr int maxGameSpeed = 4;
    static constexpr int maxAILevel = 7;

    explicit GameOptions(SettingsStore& store) : store_(store) {}

    bool useComplexBlockType() const { return LoadBool("useComplexBlockType"); }
    void SetUseComplexBlockType(bool value) { SaveBool("useComplexBlockType", value); }
    bool isSoundOn() const { return LoadBool("isSoundOn"); }
    void SetIsSoundOn(bool value) { SaveBool("isSoundOn", value); }
    bool useSimpleControl() const { return LoadBool("useSimpleControl"); }
    void SetUseSimpleControl(bool value) { SaveBool("useSimpleControl", value); }
    bool isAttackOn() const { return LoadBool("isAttackOn"); }
    void SetIsAttackOn(bool value) { SaveBool("isAttackOn", value); }
    bool useDifferentBlockSequence() const { return LoadBool("useDifferentBlockSequence"); }
    void SetUseDifferentBlockSequence(bool value) { SaveBool("useDifferentBlockSequence", value); }

    int SpecialItemRate() const { return LoadInt("SpecialItemRate", maxSpecialItemRate); }
    void SetSpecialItemRate(int value) { SaveInt("SpecialItemRate", value, maxSpecialItemRate); }
    int GameSpeed() const { return LoadInt("GameSpeed", maxGameSpeed); }
    void SetGameSpeed(int value) { SaveInt("GameSpeed", value, maxGameSpeed); }
    int AILevel() const { return LoadInt("AILevel", maxAILevel); }
    void SetAILevel(int value) { SaveInt("AILevel", value, maxAILevel); }

    bool LoadBool(std::string_view key) const;
    // Writes and flushes only when the flag changes.
    void SaveBool(std::string_view key, bool value);
    int LoadInt(std::string_view key, int maximum) const;
    // Writes and flushes every time, changed or not.
    void SaveInt(std::string_view key, int value, int maximum);

private:
    SettingsStore& store_;
};
