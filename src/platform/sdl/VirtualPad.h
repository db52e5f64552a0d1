#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/GamePadInput.h"
#include "engine/Input.h"

struct _SDL_Joystick;

namespace platform {

class SdlContext;

// A game pad made in software with SDL's virtual joystick, for scripts and tests: a standard
// controller (all of SDL's controller buttons and axes), whose buttons and axes travel SDL's
// real controller path, as those of a pad plugged in do. Made, it is plugged in; destroyed, it
// is unplugged. What it does reaches the events at SDL's next pump of them. While one is made,
// SDL takes the pads' events even when no window of the program has the keyboard.
class VirtualPad final {
public:
    // Throws std::runtime_error when SDL will not make one.
    explicit VirtualPad(const std::string& name = "Tessilo virtual pad");
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    ~VirtualPad();

    // A pad key's button (the D-pad's for PadUp ... PadRight) goes down or up; false for a key
    // that is no pad button.
    bool SetButton(engine::Key key, bool down);
    // Down and up again, both seen by SDL.
    bool Press(engine::Key key);
    // -32768 .. 32767 (the triggers 0 .. 32767).
    void SetAxis(engine::GamePadInput::Axis axis, int value);

    // SDL's instance id, as the pad's events carry it.
    std::int32_t instanceId() const { return id_; }
    // The GUID that names the pad in a mapping file: the same for every pad of one name.
    std::string guid() const;

private:
    // The SDL_GameControllerButton of a pad key; -1 for any other key.
    static int ButtonOf(engine::Key key);

    std::shared_ptr<SdlContext> context_;
    _SDL_Joystick* joystick_ = nullptr;
    std::int32_t id_ = -1;
};

}  // namespace platform
