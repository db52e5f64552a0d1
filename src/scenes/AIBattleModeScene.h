#pragma once

#include <string_view>

#include "engine/Math.h"

namespace engine {
class Engine;
}

// The battle against the computer: the player's board on the right and the computer's smaller
// board on the left, each with its own camera, one speed state that routes the attacks
// (board1 the player's, board2 the computer's), one block sequence (shared or separate as set)
// and the game-over panel with the wins and losses.
//
// Scene inventory (node paths), beside those of the single game (ClassicModeScene.h):
//   /OtherCamera                    the computer's board camera, drawn over the player's
//   /OtherBoard                     KeepGameboardPosition (the opponent's placement),
//                                   OpponentViewFit (its camera on wide windows)
//   /OtherBoard/OtherBoard          BoardController, ComputerControl, SoundModule; with its
//       next and hold area and counters as on the player's board, no message line
//   /UI Root/InGameGUIControl/OtherViewButtons   the view buttons of the computer's board
namespace ai_battle_mode {

inline constexpr std::string_view sceneName = "AIBattleMode";

// The computer's camera far from the player's, so neither ever shows the other's board. The
// board view moves it from here (its home view is 2 units higher) and sizes it.
inline constexpr engine::Vec3 otherCameraPosition{-97.0f, 0, -20};
inline constexpr float otherCameraSize = 24.0f;
inline constexpr engine::Vec3 otherBoardPosition{-110, 4.8f, 0};
// The computer's board with its side columns at under half size, so that it fits in the strip of
// the screen left of the player's board.
inline constexpr float otherBoardScale = 0.42f;
// The left edge of a board with its hold column, in its root's units (before the scale).
inline constexpr float otherBoardLeft = -8.2f;
// Half the width, in world units, that the player's camera always shows: the player's board
// stands right of the centre and leaves the left part of the screen to the computer's.
inline constexpr float playerViewHalfWidth = 15.0f;

void Build(engine::Engine& engine);
void Register(engine::Engine& engine);

}  // namespace ai_battle_mode
