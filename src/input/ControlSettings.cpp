/*
 * Keeps a player's control choices in the engine's key-value store and holds in memory only the
 * preset override for this run. The setters write their values and then flush with Save, while the
 * getters read the store afresh on each call. What they read is checked, and unusable values give
 * way to defaults. scheme() joins the preset in use, its keys and the timing into the one value a
 * game plays with.
 */
#include "input/ControlSettings.h"

#include <charconv>
#include <memory>

#include "engine/Engine.h"
#include "engine/KeyNames.h"
#include "engine/KeyValueStore.h"

namespace {

constexpr std::string_view kPresetKey = "Controls";
constexpr std::string_view kDasKey = "ControlsDAS";
constexpr std::string_view kArrKey = "ControlsARR";
constexpr std::string_view kSoftDropKey = "ControlsSoftDrop";
constexpr std::string_view kEmptySlot = "None";

}  // namespace

ControlSettings& ControlSettings::share(engine::Engine& engine) {
    return engine.Shared<ControlSettings>(
        [&engine] { return std::make_unique<ControlSettings>(engine); });
}

engine::KeyValueStore& ControlSettings::store() const {
    return engine_.store();
}

ControlPreset ControlSettings::storedPreset() const {
    const int value = store().GetInt(kPresetKey);
    // Checked before the cast, because a preset is also used as an index into the name table. A
    // stored 3 reads as Classic.
    return value < 0 || value >= kControlPresetCount ? ControlPreset::Classic
                                                     : ControlPreset(value);
}

ControlPreset ControlSettings::preset() const {
    return override_ ? *override_ : storedPreset();
}

void ControlSettings::SetPreset(ControlPreset preset) {
    // An override left in place would go on hiding the stored preset from preset().
    override_.reset();
    store().SetInt(kPresetKey, int(preset));
    store().Save();
}

int ControlSettings::LoadNumber(std::string_view key, int fallback, int minimum,
                                int maximum) const {
    const std::string text = store().GetString(key);
    int value = 0;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: from_chars stops at the first other character, so "12x"
    // would pass as 12 without the test of end. For the das key, "25" parses but exceeds the
    // maximum of 20 and gives 5.
    if (text.empty() || status != std::errc() || end != text.data() + text.size() ||
        value < minimum || value > maximum)
        return fallback;
    return value;
}

void ControlSettings::SaveNumber(std::string_view key, int value) {
    // Does not flush, so that SetTiming can write three numbers with a single Save.
    store().SetString(key, std::to_string(value));
}

KeyTiming ControlSettings::timing() const {
    KeyTiming t;
    t.das = LoadNumber(kDasKey, KeyTiming::defaultDas, KeyTiming::minDas, KeyTiming::maxDas);
    t.arr = LoadNumber(kArrKey, KeyTiming::defaultArr, KeyTiming::minArr, KeyTiming::maxArr);
    t.softDrop = LoadNumber(kSoftDropKey, KeyTiming::defaultSoftDrop, KeyTiming::minSoftDrop,
                            KeyTiming::maxSoftDrop);
    return t;
}

void ControlSettings::SetTiming(const KeyTiming& timing) {
    SaveNumber(kDasKey, timing.das);
    SaveNumber(kArrKey, timing.arr);
    SaveNumber(kSoftDropKey, timing.softDrop);
    store().Save();
}

std::string ControlSettings::SlotKey(ControlAction action, int slot) {
    // Slots count from 0 in code and from 1 in the store: slot 0 of MoveLeft is
    // "ControlsKey-MoveLeft-1". The action names are part of the stored format, so renaming one
    // loses the keys saved under it.
    return "ControlsKey-" + std::string(ControlActionName(action)) + "-" + std::to_string(slot + 1);
}

KeyBindings ControlSettings::customBindings() const {
    // Starting from the modern keys means that only slots with a usable stored name need binding.
    KeyBindings bindings = KeyBindings::ModernSlots();
    for (ControlAction action : kControlActions) {
        for (int slot = 0; slot < KeyBindings::keysPerAction; ++slot) {
            const std::string name = store().GetString(SlotKey(action, slot));
            if (name.empty()) continue;  // never changed: the modern key
            const engine::Key key = engine::KeyNames::FromName(name);
            // A name this version does not know leaves the modern key rather than no key.
            if (key != engine::Key::Unknown || name == kEmptySlot) bindings.Bind(action, slot, key);
        }
    }
    return bindings;
}

void ControlSettings::SetCustomKey(ControlAction action, int slot, engine::Key key) {
    if (slot < 0 || slot >= KeyBindings::keysPerAction) return;
    const std::string_view name = engine::KeyNames::Name(key);
    // A key without a name is stored as "None", because customBindings takes an empty text to mean
    // a slot that was never changed.
    store().SetString(SlotKey(action, slot), name.empty() ? kEmptySlot : name);
    store().Save();
}

void ControlSettings::ResetCustomKeys() {
    for (ControlAction action : kControlActions) {
        for (int slot = 0; slot < KeyBindings::keysPerAction; ++slot)
            store().SetString(SlotKey(action, slot), "");
    }
    store().Save();
}

KeyBindings ControlSettings::bindings(ControlPreset preset) const {
    switch (preset) {
        case ControlPreset::Modern:
            return KeyBindings::Modern();
        case ControlPreset::Custom:
            return customBindings();
        case ControlPreset::Classic:
            break;
    }
    // Placed after the switch so that a value matching no case gets the classic keys too.
    return KeyBindings::Classic();
}

ControlScheme ControlSettings::scheme() const {
    ControlScheme scheme;
    scheme.preset = preset();
    // Uses the preset settled one line above, so an override brings its own keys with it. The
    // timing is filled in for Classic as well, where repeats() is false.
    scheme.bindings = bindings(scheme.preset);
    scheme.timing = timing();
    return scheme;
}

std::optional<ControlPreset> ControlSettings::PresetFromName(std::string_view name) {
    for (int i = 0; i < kControlPresetCount; ++i) {
        // The match is exact, including case: "modern" is found, "Modern" gives nullopt.
        if (ControlPresetName(ControlPreset(i)) == name) return ControlPreset(i);
    }
    return std::nullopt;
}
