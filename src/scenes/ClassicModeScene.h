#pragma once

#include <string>
#include <string_view>

#include "engine/Math.h"
#include "scenes/SceneNodes.h"

class BlockSequence;
class BoardController;
class BoardSideArea;
class GameMessageLabel;
class GameoverMenu;
class GameStateManager;
class HumanTouchControl;
class InGameGUIControl;
class KeepGameboardPosition;
class MenuFocus;
class PlayerAction;

namespace engine {
class Camera;
class Engine;
class Node;
}  // namespace engine

// The single game: one board with its next and hold area, counters and labels, its effects and
// sounds, the player's keys and on-screen buttons, the pause panel with the board view buttons
// and the game-over panel with the records.
//
// Scene inventory (node paths):
//   /Main Camera                    board camera (ControlSound: the scene's listener)
//   /MainBoard                      KeepGameboardPosition, HumanTouchControl (hold slots)
//   /MainBoard/PlayerBoard          BoardController, PlayerAction, SoundModule
//       BoardBack, DeadLine (DeadLineEffect), FlyingScore, MessageLabel (GameMessageLabel with
//       Level and Text), Side (BoardSideArea, BoardSideScore) with NextArea, HoldArea
//       (HoldButton0, HoldButton1), NextLabel, HoldLabel, LineTitle, LineNumber, ScoreTitle,
//       ScoreNumber
//   /GameState                      GameStateManager
//   /BlockSequence                  BlockSequence
//   /UICamera                       interface camera
//   /UI Root                        InterfaceRoot, InterfaceLayout, HumanTouchControl (buttons),
//                                   MenuFocus (the panels' keys: pause panel, game-over panel)
//   /UI Root/ReferencePoint         ScreenAnchor at the bottom left
//   /UI Root/InGameGUIControl       InGameGUIControl, PauseKey, PadRemovedPause; with
//       OptionButton, ControlKeys
//       (MenuEffect, ControlKeySelect; Simple and Complex layouts), ViewButtons
//       (ChangeBoardView), OptionMenu (MenuEffect: the pause panel)
//   /UI Root/GameoverMenu           GameoverMenu with Background, Title, PlayedState,
//       BattleState, OldState, CurrentState, Button (PlayAgain, MainMenu)
namespace classic_mode {

inline constexpr std::string_view sceneName = "ClassicMode";

inline constexpr int worldLayer = 0;
inline constexpr int interfaceLayer = scene_nodes::interfaceLayer;

// The board camera and where the board stands in front of it when the screen shape leaves the
// scene's own placement (squat screens).
inline constexpr engine::Vec3 cameraPosition{0, 0, -10};
inline constexpr float cameraSize = 16.0f;
inline constexpr engine::Vec3 mainBoardPosition{-1.7f, -1.0f, 0};
// The board's cells (columns 1..10, rows 0..24) inside /MainBoard: the hold column on the left,
// the preview and counters on the right, the whole centred on the camera.
inline constexpr engine::Vec3 playerBoardOffset{-4.0f, -8.5f, 0};
inline constexpr engine::Vec3 interfaceOrigin = scene_nodes::interfaceOrigin;

// In the board's own units.
inline constexpr engine::Vec3 nextAreaPosition{12.6f, 21.0f, 0};
inline constexpr engine::Vec3 holdAreaPosition{-2.4f, 0, 0};
inline constexpr engine::Vec3 holdSlotPositions[2] = {{0, 19.6f, 0}, {0, 16.3f, 0}};
inline constexpr float holdSlotSize = 2.8f;

// In interface units, relative to their groups.
inline constexpr float controlRowY = -170.0f;
inline constexpr float controlButtonSize = 106.0f;
inline constexpr engine::Vec3 pausePanelPosition{0, 80, 0};
inline constexpr engine::Vec3 gameoverPanelPosition{0, 60, 0};
// The game-over panel's two buttons side by side: Play Again on the left, Main Menu on the right.
inline constexpr float gameoverButtonX = 150.0f;
inline constexpr engine::Vec2 gameoverButtonSize{280, 88};

// The operations on the on-screen layouts, in their order from left to right.
inline constexpr std::string_view simpleLayout[] = {"left", "right", "rotate-left", "drop"};
inline constexpr std::string_view complexLayout[] = {"rotate-left", "rotate-right", "left",
                                                     "down",        "right",        "drop"};

// The parts of a game scene, for this scene and the others that hold the same boards.

// One board under its own root node, as it stands in front of `camera`.
struct BoardSetup {
    std::string rootName = "MainBoard";
    std::string boardName = "PlayerBoard";
    engine::Vec3 rootPosition = mainBoardPosition;
    bool isMainBoard = true;   // the player's board: it carries the match's message line
    bool isSingleMode = true;  // the only board of the scene
    bool isPlayer = true;      // the local player's keys, buttons and hold touches drive it
};

struct BoardParts {
    engine::Node* root = nullptr;
    KeepGameboardPosition* keep = nullptr;
    HumanTouchControl* touch = nullptr;  // only on the player's board
    BoardController* board = nullptr;
    PlayerAction* action = nullptr;       // only on the player's board
    GameMessageLabel* message = nullptr;  // only on the main board
    BoardSideArea* side = nullptr;
};

struct InterfaceSetup {
    bool hasControls = true;  // option button, control keys, pause panel and view buttons
    const BoardParts* opponent = nullptr;  // the second board of a battle
    std::string pauseTitle = "k_paused";   // the pause panel's title, a localisation key
};

struct InterfaceParts {
    engine::Node* root = nullptr;  // "/UI Root"
    engine::Camera* camera = nullptr;
    InGameGUIControl* gui = nullptr;
    GameoverMenu* gameover = nullptr;
    MenuFocus* focus = nullptr;  // the keys of the pause and results panels
};

// The generated pictures and sounds, made once per engine.
void PrepareArtwork(engine::Engine& engine);
// "/Main Camera", the camera of the player's board and the scene's listener.
engine::Camera& BuildBoardCamera(engine::Engine& engine);
BoardParts BuildBoard(engine::Engine& engine, engine::Camera& camera, GameStateManager& state,
                      BlockSequence& sequence, const BoardSetup& setup);
// "/UICamera" and "/UI Root" with the in-game controller and the game-over panel (which it
// hands to `state`).
InterfaceParts BuildInterface(engine::Engine& engine, engine::Camera& camera,
                              const BoardParts& player, GameStateManager& state,
                              const InterfaceSetup& setup);

void Build(engine::Engine& engine);
void Register(engine::Engine& engine);

}  // namespace classic_mode
