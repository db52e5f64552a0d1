#pragma once

#include <string_view>

#include "rules/GameOptions.h"
#include "rules/SettingsStore.h"

namespace engine {
class Engine;
}  // namespace engine

// The player's eight game options, the one instance of the current engine. Nothing is cached:
// every read and write goes to the engine's store through the rules' encodings (GameOptions),
// so what a menu writes is what the next game reads, on this run and the next.
class GameDetailConfig final {
public:
    static constexpr int maxSpecialItemRate = GameOptions::maxSpecialItemRate;
    static constexpr int maxGameSpeed = GameOptions::maxGameSpeed;
    static constexpr int maxAILevel = GameOptions::maxAILevel;

    explicit GameDetailConfig(engine::Engine& engine) : store_(engine) {}
    // The options read through the instance's own store.
    GameDetailConfig(const GameDetailConfig&) = delete;
    GameDetailConfig& operator=(const GameDetailConfig&) = delete;

    // The one instance of the current engine ("GameConfig"), made on first use.
    static GameDetailConfig& share();
    static GameDetailConfig& share(engine::Engine& engine);
    // Forgets the instance; the next share() makes a new one. References to the old one dangle.
    static void Destory();

    bool useComplexBlockType() const { return options_.useComplexBlockType(); }
    void SetUseComplexBlockType(bool value) { options_.SetUseComplexBlockType(value); }
    bool isSoundOn() const { return options_.isSoundOn(); }
    void SetIsSoundOn(bool value) { options_.SetIsSoundOn(value); }
    bool useSimpleControl() const { return options_.useSimpleControl(); }
    void SetUseSimpleControl(bool value) { options_.SetUseSimpleControl(value); }
    bool isAttackOn() const { return options_.isAttackOn(); }
    void SetIsAttackOn(bool value) { options_.SetIsAttackOn(value); }
    bool useDifferentBlockSequence() const { return options_.useDifferentBlockSequence(); }
    void SetUseDifferentBlockSequence(bool value) { options_.SetUseDifferentBlockSequence(value); }

    int SpecialItemRate() const { return options_.SpecialItemRate(); }
    void SetSpecialItemRate(int value) { options_.SetSpecialItemRate(value); }
    int GameSpeed() const { return options_.GameSpeed(); }
    void SetGameSpeed(int value) { options_.SetGameSpeed(value); }
    int AILevel() const { return options_.AILevel(); }
    void SetAILevel(int value) { options_.SetAILevel(value); }

    // Flags are stored inverted (0 = true) so that an absent key reads as true.
    bool LoadBool(std::string_view key) const { return options_.LoadBool(key); }
    // Writes and flushes only when the flag changes.
    void SaveBool(std::string_view key, bool value) { options_.SaveBool(key, value); }

    // The options as the rules read them (the record key is built from them).
    const GameOptions& options() const { return options_; }
    // The engine's store as the rules see it; the records are kept there too.
    SettingsStore& store() { return store_; }

private:
    // Looks the store up on the engine at every call, so it is always the engine's current one.
    class EngineStore final : public SettingsStore {
    public:
        explicit EngineStore(engine::Engine& engine) : engine_(engine) {}
        int GetInt(std::string_view key) const override;
        void SetInt(std::string_view key, int value) override;
        void Save() override;

    private:
        engine::Engine& engine_;
    };

    EngineStore store_;
    GameOptions options_{store_};
};
