#pragma once

#include <optional>
#include <string>

#include "input/ControlAction.h"
#include "input/KeyBindings.h"

namespace engine {
class Engine;
class KeyValueStore;
}  // namespace engine

// How long a held key waits before it repeats and how fast it repeats, in frames of the game's
// 30-a-second clock.
struct KeyTiming {
    static constexpr int defaultDas = 5, minDas = 0, maxDas = 20;
    static constexpr int defaultArr = 1, minArr = 0, maxArr = 10;  // 0: to the wall at once
    static constexpr int defaultSoftDrop = 1, minSoftDrop = 1, maxSoftDrop = 10;

    int das = defaultDas;            // frames before a held sideways key repeats
    int arr = defaultArr;            // frames between its repeats
    int softDrop = defaultSoftDrop;  // frames between the steps of a held step-down key

    bool operator==(const KeyTiming&) const = default;
};

// Everything a player's board needs to know of the controls, read once when a game starts.
struct ControlScheme {
    ControlPreset preset = ControlPreset::Classic;
    KeyBindings bindings = KeyBindings::Classic();
    KeyTiming timing;

    bool repeats() const { return preset != ControlPreset::Classic; }
};

// The player's choice of controls in the settings store, beside the game options: the preset
// ("Controls": 0 classic, 1 modern, 2 custom), the repeat timing ("ControlsDAS", "ControlsARR",
// "ControlsSoftDrop", as decimal texts so that an absent key reads as its default) and the custom
// keys ("ControlsKey-<action>-<1|2>", key names; "None" for a slot left empty, absent for the
// modern key). A stored value outside its range reads as its default. Writes are flushed at once.
class ControlSettings final {
public:
    explicit ControlSettings(engine::Engine& engine) : engine_(engine) {}

    // The one instance of the engine, made on first use.
    static ControlSettings& share(engine::Engine& engine);

    ControlPreset preset() const;
    void SetPreset(ControlPreset preset);
    // A preset for this run only (the command line's --controls); the stored one stays.
    // Choosing a preset in the menu ends it.
    void OverridePreset(std::optional<ControlPreset> preset) { override_ = preset; }
    ControlPreset storedPreset() const;

    KeyTiming timing() const;
    void SetTiming(const KeyTiming& timing);

    KeyBindings customBindings() const;
    void SetCustomKey(ControlAction action, int slot, engine::Key key);
    // The custom keys back to the modern ones.
    void ResetCustomKeys();

    // What a game plays with: the keys of the preset in use and the timing.
    ControlScheme scheme() const;
    KeyBindings bindings(ControlPreset preset) const;

    static std::optional<ControlPreset> PresetFromName(std::string_view name);

private:
    engine::KeyValueStore& store() const;
    int LoadNumber(std::string_view key, int fallback, int minimum, int maximum) const;
    void SaveNumber(std::string_view key, int value);
    static std::string SlotKey(ControlAction action, int slot);

    engine::Engine& engine_;
    std::optional<ControlPreset> override_;
};
