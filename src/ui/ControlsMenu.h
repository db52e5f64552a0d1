#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "input/ControlAction.h"
#include "input/KeyBindings.h"

class ControlSettings;

namespace engine {
class Node;
}

// The controls panel of the options: the key set in use (classic, modern or custom), the keys of
// every action — the game's key help — and, with the custom set, their rebinding: choose a key
// slot, press a key (Escape cancels). A key bound to two actions is marked on both; both
// bindings stay until one is changed. The held-key timing (delay, repeat rate, step-down rate)
// is shown in frames and milliseconds with buttons to change it.
class ControlsMenu final : public engine::Component {
public:
    enum class Timing { Delay, Repeat, StepDown };
    static constexpr int timingCount = 3;

    struct Slot {
        engine::Node* button = nullptr;
        engine::Node* caption = nullptr;
    };

    // --- set with the scene ---
    engine::Node* presetLabel = nullptr;
    std::array<std::array<Slot, KeyBindings::keysPerAction>, kControlActionCount> slots{};
    std::array<engine::Node*, timingCount> timingLabels{};
    engine::Node* hint = nullptr;  // what the panel expects now

    void OnClickPreset();
    void OnClickSlot(ControlAction action, int slot);
    void OnClickTiming(Timing timing, int delta);
    void OnClickReset();

    // A key slot waits for the next key (which then goes to it, not to the menu).
    bool isWaitingForKey() const { return waiting_.has_value(); }
    void Refresh();

    static std::string_view PresetKey(ControlPreset preset);
    // "5 frames = 167 ms" in the interface language.
    std::string TimingText(int frames);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Waiting {
        ControlAction action;
        int slot = 0;
        std::int64_t sinceFrame = 0;
    };
    ControlSettings& Settings();
    void Show(engine::Node* label, const std::string& text);
    void ShowKey(const Slot& slot, const std::string& text, bool marked, bool editable);

    std::optional<Waiting> waiting_;
};
