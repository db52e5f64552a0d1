#pragma once

#include <optional>
#include <string_view>

namespace engine {
class Engine;
}

// The network battle, on each device: this device's board (the network master, driven by the
// match messages of its player) on the right and the mirror of the other device's board on the
// left, the match object that logs both players in, starts the match and fills the block lists,
// and the network result screen in place of the game-over panel. The lobby orders every device
// into it once the room is ready; its result screen's button leaves for "MainMenu".
//
// Scene inventory (node paths), beside those of the computer battle (AIBattleModeScene.h):
//   /MainBoard/PlayerBoard          this device's board (isNetworkMaster), PlayerAction; with
//       AINetworkControl (at the --autoplay level) when a computer plays it
//   /OtherBoard/OtherBoard          the other device's board as this device holds it
//   /NetPlayerManager               NetPlayerManager (the match object, a scene object of the
//       layer)
//   /UI Root/NetworkGameoverMenu    NetworkGameoverMenu with Background, Title, Button
namespace network_battle {

inline constexpr std::string_view sceneName = "NetworkBattle";
inline constexpr const char* mainMenuScene = "MainMenu";

// A computer player of this level (0 to 7) on this device's board in every network battle of the
// engine from now on; none: the player plays.
struct Autoplay {
    std::optional<int> level;
};
std::optional<int>& AutoplayLevel(engine::Engine& engine);

void Build(engine::Engine& engine);
void Register(engine::Engine& engine);

}  // namespace network_battle
