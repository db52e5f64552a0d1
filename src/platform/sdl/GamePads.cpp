/*
 * Connects SDL's controller events to engine::GamePadInput, which receives pads by instance id,
 * buttons as engine keys and raw axis values. The constructor starts the subsystem and loads
 * mappings. Pads are opened later, when Apply receives their added events, so the event loop has
 * to pass those on even at startup. The list of open pads lets repeated arrivals and unknown
 * removals be ignored, and gives the destructor the handles to close.
 */
#include "platform/sdl/GamePads.h"

#include <SDL.h>

#include <algorithm>
#include <ostream>
#include <system_error>

#include "engine/Assets.h"

namespace platform {

using engine::GamePadInput;
using engine::Key;

// Apply casts SDL's axis number straight to GamePadInput::Axis, so both enumerations must number
// the axes alike; these checks stop the build if the ones compared drift apart.
static_assert(int(GamePadInput::Axis::LeftX) == SDL_CONTROLLER_AXIS_LEFTX);
static_assert(int(GamePadInput::Axis::LeftY) == SDL_CONTROLLER_AXIS_LEFTY);
static_assert(int(GamePadInput::Axis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

GamePads::GamePads(const std::vector<std::filesystem::path>& mappingFiles,
                   std::ostream& diagnostics)
    : diagnostics_(diagnostics) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        diagnostics_ << "tessilo: no game pads (" << SDL_GetError() << ")\n";
        return;
    }
    // Set only after the subsystem started, so that the destructor gives back exactly what was
    // taken.
    started_ = true;
    for (const std::filesystem::path& file : mappingFiles) {
        // With an error code the test does not throw: a missing or unreachable file is passed over
        // without a message.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        if (SDL_GameControllerAddMappingsFromFile(file.c_str()) < 0) {
            diagnostics_ << "tessilo: cannot read the pad mappings in " << file.string() << " ("
                         << SDL_GetError() << ")\n";
        }
    }
}

GamePads::~GamePads() {
    // The controllers are closed while their subsystem still runs.
    for (auto& [id, controller] : open_)
        SDL_GameControllerClose(controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The order matters: the constructor loads the files in turn, so the player's file comes last.
std::vector<std::filesystem::path> GamePads::MappingFiles() {
    return {engine::FindAssetsFolder() / "gamecontrollerdb.txt",
            engine::UserConfigFolder() / "gamecontrollerdb.txt"};
}

Key GamePads::KeyOfButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::PadA;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::PadB;
        case SDL_CONTROLLER_BUTTON_X:
            return Key::PadX;
        case SDL_CONTROLLER_BUTTON_Y:
            return Key::PadY;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return Key::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return Key::PadRightShoulder;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::PadStart;
        case SDL_CONTROLLER_BUTTON_BACK:
            return Key::PadBack;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::PadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::PadRight;
        default:
            return Key::Unknown;
    }
}

// An added event names a device by index, which shifts as pads come and go. The instance id stays
// with a pad while it is connected, so everything after opening is keyed by it.
void GamePads::Open(int deviceIndex, engine::InputQueue& queue) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A negative id means that the index no longer names a device, for example a pad unplugged
    // before its event was handled.
    if (id < 0) return;
    // SDL tells of a pad once when the subsystem starts and may tell again: one is enough.
    const auto same = [id](const auto& entry) { return entry.first == id; };
    if (std::any_of(open_.begin(), open_.end(), same)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        diagnostics_ << "tessilo: the game pad " << deviceIndex << " cannot be opened ("
                     << SDL_GetError() << ")\n";
        return;
    }
    open_.emplace_back(id, controller);
    input_.Added(id, queue);
}

bool GamePads::Apply(const SDL_Event& event, engine::InputQueue& queue) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Open(event.cdevice.which, queue);  // a device index
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            const SDL_JoystickID id = event.cdevice.which;  // an instance id
            const auto same = [id](const auto& entry) { return entry.first == id; };
            const auto found = std::find_if(open_.begin(), open_.end(), same);
            // A pad that never opened has no entry, yet the event still counts as taken.
            if (found == open_.end()) return true;
            SDL_GameControllerClose(found->second);
            open_.erase(found);
            input_.Removed(id, queue);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            input_.Button(event.cbutton.which, KeyOfButton(event.cbutton.button),
                          event.type == SDL_CONTROLLERBUTTONDOWN, queue);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            // Keeps the cast below within SDL's known axes.
            if (event.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return true;
            input_.Moved(event.caxis.which, GamePadInput::Axis(event.caxis.axis), event.caxis.value,
                         queue);
            return true;
        default:
            return false;
    }
}

}  // namespace platform
