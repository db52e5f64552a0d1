#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <utility>
#include <vector>

#include "engine/GamePadInput.h"
#include "engine/Input.h"

struct _SDL_GameController;
union SDL_Event;

namespace platform {

// The game pads through SDL's game controller interface: starts it, adds the extra mappings of
// the files that exist, opens every pad that is plugged in or comes later, and turns the
// playing pad's button, D-pad and stick events into the pad's keys (engine::GamePadInput says
// which pad plays and how the stick becomes keys). SDL tells of the pads present at the start
// with the same events as of pads plugged in later.
class GamePads final {
public:
    // A pad that cannot be opened, a mapping file that cannot be read and a machine without the
    // subsystem are reported to `diagnostics`; the game then plays without them.
    GamePads(const std::vector<std::filesystem::path>& mappingFiles, std::ostream& diagnostics);
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;
    ~GamePads();

    // Takes one event: pads coming and going, their buttons and axes. Answers whether it was one
    // of those.
    bool Apply(const SDL_Event& event, engine::InputQueue& queue);

    // SDL's instance id of the playing pad.
    std::optional<int> playing() const { return input_.playing(); }

    // The extra mappings: "gamecontrollerdb.txt" in the game's data folder, then in the player's
    // configuration folder, whose mappings win.
    static std::vector<std::filesystem::path> MappingFiles();
    // The pad key of an SDL_GameControllerButton; Unknown for the buttons the game leaves alone.
    static engine::Key KeyOfButton(int button);

private:
    void Open(int deviceIndex, engine::InputQueue& queue);

    std::ostream& diagnostics_;
    bool started_ = false;
    engine::GamePadInput input_;
    std::vector<std::pair<std::int32_t, _SDL_GameController*>> open_;  // by SDL's instance id
};

}  // namespace platform
