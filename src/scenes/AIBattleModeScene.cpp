/*
 * Builds a two-board battle from the parts that classic_mode supplies. Both boards come from
 * BuildBoard and hang on one GameStateManager and one BlockSequence, but each has its own camera.
 * The order follows the pointers: cameras, state and sequence must exist before the boards, and
 * both boards before the interface, which takes its links from their parts.
 */
#include "scenes/AIBattleModeScene.h"

#include <optional>
#include <string>

#include "ai/ComputerLevel.h"
#include "board/BlockSequence.h"
#include "board/BoardController.h"
#include "board/GameStateManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "recording/ReplayRecorder.h"
#include "scenes/ClassicModeScene.h"
#include "scenes/InterfaceLayout.h"
#include "scenes/OpponentViewFit.h"
#include "ui/GameMessageLabel.h"

namespace ai_battle_mode {

void Build(engine::Engine& engine) {
    // Before anything of the scene draws from the random source.
    ReplayRecorder::Begin(engine, "AIBattleMode");
    classic_mode::PrepareArtwork(engine);
    engine::Camera& camera = classic_mode::BuildBoardCamera(engine);

    engine::Node& otherCameraNode = engine.CreateNode("OtherCamera");
    otherCameraNode.localPosition = otherCameraPosition;
    auto& otherCamera = otherCameraNode.AddComponent<engine::Camera>();
    otherCamera.orthographicSize = otherCameraSize;
    otherCamera.cullingMask = 1u << classic_mode::worldLayer;
    otherCamera.depth = 1;  // over the player's view, which clears the screen

    // --- match-wide state ---
    auto& state = engine.CreateNode("GameState").AddComponent<GameStateManager>();
    auto& sequence = engine.CreateNode("BlockSequence").AddComponent<BlockSequence>();
    sequence.isBattleMode = true;
    sequence.hasComputerPlayer = true;

    // --- the boards ---
    classic_mode::BoardSetup playerSetup;
    playerSetup.isSingleMode = false;
    const classic_mode::BoardParts player =
        classic_mode::BuildBoard(engine, camera, state, sequence, playerSetup);

    classic_mode::BoardSetup otherSetup;
    otherSetup.rootName = "OtherBoard";
    otherSetup.boardName = "OtherBoard";
    otherSetup.rootPosition = otherBoardPosition;
    otherSetup.isMainBoard = false;
    otherSetup.isSingleMode = false;
    otherSetup.isPlayer = false;
    const classic_mode::BoardParts other =
        classic_mode::BuildBoard(engine, otherCamera, state, sequence, otherSetup);
    other.root->localScale = {otherBoardScale, otherBoardScale, otherBoardScale};
    auto& fit = other.root->AddComponent<OpponentViewFit>();
    fit.keep = other.keep;
    // The left edge is given in root units, so it needs the root's scale to become a world
    // distance: -8.2 * 0.42 is about -3.44 from the root.
    fit.boardLeft = otherBoardLeft * otherBoardScale;
    fit.sceneX = otherCameraPosition.x;
    // The computer plays at the level chosen in the battle menu.
    ComputerLevel::Attach(*other.board, std::nullopt);

    // BuildBoard makes a message line for a main board only, so the player's is the one that the
    // shared state gets.
    state.messageLabel = player.message;
    state.board1 = player.board;
    state.board2 = other.board;

    // --- the interface ---
    classic_mode::InterfaceSetup interfaceSetup;
    // This points at a local, which is enough because BuildInterface copies the links out of it
    // before it returns.
    interfaceSetup.opponent = &other;
    const classic_mode::InterfaceParts ui =
        classic_mode::BuildInterface(engine, camera, player, state, interfaceSetup);
    if (auto* layout = ui.root->GetComponent<InterfaceLayout>()) {
        layout->boardHalfWidth = playerViewHalfWidth;
    }
}

void Register(engine::Engine& engine) {
    engine.RegisterScene(std::string(sceneName), Build);
}

}  // namespace ai_battle_mode
