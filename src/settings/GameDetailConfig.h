#pragma once

#include <string_view>

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

// The player's eight game options. Nothing is cached: every read and write goes to the engine's
// store, so what a menu writes is what the next game reads, on this run and the next.
class GameDetailConfig final {
public:
    static constexpr int maxSpecialItemRate = 3;
    static constexpr int maxGameSpeed = 4;
    static constexpr int maxAILevel = 7;

    explicit GameDetailConfig(engine::Engine& engine) : engine_(engine) {}

    // The one instance of the current engine ("GameConfig"), made on first use.
    static GameDetailConfig& share();
    static GameDetailConfig& share(engine::Engine& engine);
    // Forgets the instance; the next share() makes a new one. References to the old one dangle.
    static void Destory();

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

    // Flags are stored inverted (0 = true) so that an absent key reads as true.
    bool LoadBool(std::string_view key) const;
    // Writes and flushes only when the flag changes.
    void SaveBool(std::string_view key, bool value);

private:
    engine::KeyValueStore& store() const;
    // Out-of-range values read as the default 0.
    int LoadInt(std::string_view key, int maximum) const;
    // Above the maximum wraps to 0, so a menu can advance an option by writing value + 1.
    void SaveInt(std::string_view key, int value, int maximum);

    engine::Engine& engine_;
};
