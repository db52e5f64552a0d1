#include "platform/sdl/VirtualPad.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "platform/sdl/GamePads.h"
#include "platform/sdl/SdlContext.h"

namespace platform {

using engine::Key;

VirtualPad::VirtualPad(const std::string& name) : context_(SdlContext::Acquire()) {
    // SDL drops the pads' events while no window of the program has the keyboard; a pad made
    // of software plays whether or not the window has it (the tests' display may give it none).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        throw std::runtime_error(std::string("no joysticks: ") + SDL_GetError());
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name.c_str();
    // pid.codes' ids for tests: with a vendor and product, the pad's GUID is made of them as a
    // USB pad's is, which is what mapping files name.
    desc.vendor_id = 0x1209;
    desc.product_id = 0x0001;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) joystick_ = SDL_JoystickOpen(index);
    if (!joystick_) {
        const std::string reason = SDL_GetError();
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        throw std::runtime_error("no virtual pad: " + reason);
    }
    id_ = SDL_JoystickInstanceID(joystick_);
}

VirtualPad::~VirtualPad() {
    SDL_JoystickClose(joystick_);
    // Device indices shift as pads come and go; the instance id finds this one.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

std::string VirtualPad::guid() const {
    char text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick_), text, sizeof text);
    return text;
}

int VirtualPad::ButtonOf(Key key) {
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        if (key != Key::Unknown && GamePads::KeyOfButton(button) == key) return button;
    }
    return -1;
}

bool VirtualPad::SetButton(Key key, bool down) {
    const int button = ButtonOf(key);
    if (button < 0) return false;
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    return true;
}

bool VirtualPad::Press(Key key) {
    if (!SetButton(key, true)) return false;
    // SDL compares the buttons with what it saw last: the press has to be seen before the
    // release.
    SDL_JoystickUpdate();
    return SetButton(key, false);
}

void VirtualPad::SetAxis(engine::GamePadInput::Axis axis, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, int(axis), Sint16(std::clamp(value, -32768, 32767)));
}

}  // namespace platform
