#pragma once

#include <string_view>

#include "engine/Math.h"

namespace engine {
class Engine;
}

// The developer's shape maker, started with `tessilo --scene ShapeMaker` (no menu leads here):
// the four rotations of one block type on four 4 x 4 grids of clickable cells, with buttons for
// the previous and next type and for printing the grids as cell lists or row masks.
//
// Scene inventory (node paths):
//   /UICamera                      the scene's camera
//   /ShapeMaker                    InterfaceRoot, InterfaceLayout, HumanTouchControl, MainMaker
//   /ShapeMaker/Title, /ShapeMaker/Number   the title and the type shown
//   /ShapeMaker/Grid-R             TypeMaker of rotation R (0..3), with Bricks/Brick-N
//       (BackgroundBrick of cell N) and Elements (the placed cells, Element-1 ...)
//   /ShapeMaker/Buttons/Prev, Next, PrintCode, PrintMapCode   ScreenButton
namespace shape_maker {

inline constexpr std::string_view sceneName = "ShapeMaker";

// Interface units across the screen; the four grids and their gaps fit in it.
inline constexpr float referenceWidth = 1000.0f;
inline constexpr float gridSpacing = 250.0f;
inline constexpr float cellSize = 46.0f;
inline constexpr engine::Vec3 firstGridPosition{-450, -75, 0};
inline constexpr float buttonRowY = -260.0f;

void Build(engine::Engine& engine);
void Register(engine::Engine& engine);

}  // namespace shape_maker
