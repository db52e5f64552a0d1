/*
 * Redraws the whole controls panel from ControlSettings after each change, rather than patching
 * single labels. The click handlers write the settings or start a wait for a key, then call
 * Refresh. The state kept between frames is waiting_, the slot that gets the next key: OnClickSlot
 * sets it, Update ends it with the first key of a later frame, and showing or hiding the panel,
 * switching the preset or resetting the keys drops it.
 */
#include "ui/ControlsMenu.h"

#include <algorithm>
#include <cmath>

#include "device/DeviceCallManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "input/ControlSettings.h"
#include "input/KeyLabels.h"

namespace {

constexpr engine::Color kKeyColor{1, 1, 1, 1};
constexpr engine::Color kFixedKeyColor{0.70f, 0.75f, 0.88f, 1};  // shown, not for changing
constexpr engine::Color kMarkedColor{1.0f, 0.72f, 0.25f, 1};     // bound twice
constexpr engine::Color kWaitingColor{1.0f, 0.93f, 0.45f, 1};

}  // namespace

std::string_view ControlsMenu::PresetKey(ControlPreset preset) {
    switch (preset) {
        case ControlPreset::Modern:
            return "k_controlsModern";
        case ControlPreset::Custom:
            return "k_controlsCustom";
        case ControlPreset::Classic:
            break;
    }
    // Classic leaves the switch to end here, as would a value outside the enum.
    return "k_controlsClassic";
}

ControlSettings& ControlsMenu::Settings() {
    return ControlSettings::share(engine());
}

void ControlsMenu::OnEnable() {
    waiting_.reset();
    Refresh();
}

void ControlsMenu::OnDisable() {
    waiting_.reset();
}

std::string ControlsMenu::TimingText(int frames) {
    // Rounded to the nearest millisecond, so the figure shown may differ slightly from the exact
    // frame time.
    const int ms = int(std::lround(double(frames) * 1000.0 * engine::Engine::kFrameDuration));
    return std::to_string(frames) + " " +
           engine().localization().Get(frames == 1 ? "k_frame" : "k_frames") + " = " +
           std::to_string(ms) + " ms";
}

void ControlsMenu::Refresh() {
    ControlSettings& settings = Settings();
    const ControlPreset preset = settings.preset();
    const KeyBindings bindings = settings.bindings(preset);
    const bool editable = preset == ControlPreset::Custom;
    Show(presetLabel, engine().localization().Get(PresetKey(preset)));
    for (ControlAction action : kControlActions) {
        for (int i = 0; i < KeyBindings::keysPerAction; ++i) {
            const Slot& slot = slots[std::size_t(action)][std::size_t(i)];
            // The waiting slot shows an ellipsis in place of its present key, which stays bound
            // until Update replaces it.
            if (waiting_ && waiting_->action == action && waiting_->slot == i) {
                ShowKey(slot, "…", false, true);
                // Must follow ShowKey, which has just given the caption the ordinary key colour.
                if (slot.caption && slot.caption->text) slot.caption->text->color = kWaitingColor;
                continue;
            }
            const engine::Key key = bindings.keys(action)[std::size_t(i)];
            // A shared key gets both an asterisk and the marked colour, and that colour wins over
            // the editable and fixed ones.
            const bool marked = bindings.IsShared(action, i);
            ShowKey(slot, KeyLabels::Label(key) + (marked ? " *" : ""), marked, editable);
        }
    }
    const KeyTiming timing = settings.timing();
    Show(timingLabels[0], TimingText(timing.das));
    // A repeat of 0 frames is shown in words, as a frame count would say little.
    Show(timingLabels[1],
         timing.arr == 0 ? engine().localization().Get("k_toTheWall") : TimingText(timing.arr));
    Show(timingLabels[2], TimingText(timing.softDrop));
    std::string_view hintKey = "k_classicKeysHelp";
    // The wait is tested first because it happens within the Custom set, whose own hint would
    // otherwise show.
    if (waiting_) {
        hintKey = "k_pressKey";
    } else if (preset == ControlPreset::Modern) {
        hintKey = "k_modernKeysHelp";
    } else if (editable) {
        hintKey = "k_customKeysHelp";
    }
    Show(hint, engine().localization().Get(hintKey));
}

void ControlsMenu::Show(engine::Node* label, const std::string& text) {
    if (!label) return;
    // A node without a text part gets one on first use; the font is set again on each call, so a
    // later Refresh picks up a changed one.
    if (!label->text) label->text.emplace();
    label->text->text = text;
    label->text->font = DeviceCallManager::share(engine()).font();
}

void ControlsMenu::ShowKey(const Slot& slot, const std::string& text, bool marked, bool editable) {
    if (!slot.caption) return;
    if (!slot.caption->text) slot.caption->text.emplace();
    // Key caps are written in the Latin font whatever the language.
    slot.caption->text->text = text;
    slot.caption->text->color = marked ? kMarkedColor : editable ? kKeyColor : kFixedKeyColor;
}

void ControlsMenu::OnClickPreset() {
    ControlSettings& settings = Settings();
    // Steps to the next preset and wraps from the last to the first, which needs the presets to be
    // numbered from 0 without gaps.
    settings.SetPreset(ControlPreset((int(settings.preset()) + 1) % kControlPresetCount));
    // A slot can be rebound only in the Custom set, so a wait must not outlive the switch.
    waiting_.reset();
    Refresh();
}

void ControlsMenu::OnClickSlot(ControlAction action, int slot) {
    // The classic and modern sets are shown but cannot be edited. Choosing another slot during a
    // wait moves the wait there.
    if (Settings().preset() != ControlPreset::Custom || slot < 0 ||
        slot >= KeyBindings::keysPerAction)
        return;
    // The key that chose the slot (Enter, Space, a pad button) went down in this frame: only
    // keys of later frames bind.
    waiting_ = Waiting{action, slot, engine().frame()};
    Refresh();
}

void ControlsMenu::Update() {
    // A slot chosen in frame 100 accepts keys from frame 101 on.
    if (!waiting_ || engine().frame() <= waiting_->sinceFrame) return;
    const std::vector<engine::Key>& keys = engine().input().keysDown;
    if (keys.empty()) return;
    // If several keys go down in the same frame, the first in the list is bound and the others are
    // ignored.
    const engine::Key key = keys.front();
    // Copied out because the wait is cleared before the key is stored; Refresh then sees no wait
    // and draws the slot's key again, whether it was changed or Escape kept it.
    const Waiting chosen = *waiting_;
    waiting_.reset();
    if (key != engine::Key::Escape) Settings().SetCustomKey(chosen.action, chosen.slot, key);
    Refresh();
}

void ControlsMenu::OnClickTiming(Timing which, int delta) {
    ControlSettings& settings = Settings();
    // The whole timing is read, one value changed and all of it written back, so the other two
    // keep their values. At a limit, further clicks in that direction change nothing.
    KeyTiming timing = settings.timing();
    switch (which) {
        case Timing::Delay:
            timing.das = std::clamp(timing.das + delta, KeyTiming::minDas, KeyTiming::maxDas);
            break;
        case Timing::Repeat:
            timing.arr = std::clamp(timing.arr + delta, KeyTiming::minArr, KeyTiming::maxArr);
            break;
        case Timing::StepDown:
            timing.softDrop =
                std::clamp(timing.softDrop + delta, KeyTiming::minSoftDrop, KeyTiming::maxSoftDrop);
            break;
    }
    settings.SetTiming(timing);
    Refresh();
}

void ControlsMenu::OnClickReset() {
    Settings().ResetCustomKeys();
    // Without this, the next key pressed would overwrite a slot that has just been reset.
    waiting_.reset();
    Refresh();
}
