/*
 * Assembles the demonstration from the single game's building blocks, with a computer in place of
 * the player. The board is built first because the interface builder takes its parts, and both
 * share one game state, which is marked as a demo before either receives it. The restart component
 * watches that same state, while the only button leads back to the main menu through the in-game
 * controller.
 */
#include "scenes/DemoScene.h"

#include <optional>
#include <string>

#include "ai/ComputerLevel.h"
#include "board/BlockSequence.h"
#include "board/BoardController.h"
#include "board/GameStateManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "scenes/ClassicModeScene.h"
#include "scenes/DemoRestart.h"
#include "scenes/InterfaceLayout.h"
#include "scenes/ScreenButton.h"
#include "settings/LanguageFont.h"
#include "ui/GameMessageLabel.h"
#include "ui/InGameGUIControl.h"
#include "ui/MenuFocus.h"
#include "ui/ScreenAnchor.h"

namespace demo {

void Build(engine::Engine& engine) {
    classic_mode::PrepareArtwork(engine);
    engine::Camera& camera = classic_mode::BuildBoardCamera(engine);

    auto& state = engine.CreateNode("GameState").AddComponent<GameStateManager>();
    state.isDemo = true;
    auto& sequence = engine.CreateNode("BlockSequence").AddComponent<BlockSequence>();

    classic_mode::BoardSetup setup;
    // Without a local player, the action and touch members of the returned parts stay null, so
    // nothing below may rely on them.
    setup.isPlayer = false;
    const classic_mode::BoardParts board =
        classic_mode::BuildBoard(engine, camera, state, sequence, setup);
    ComputerLevel::Attach(*board.board, std::nullopt, /*isDemo=*/true);
    state.messageLabel = board.message;
    state.board1 = board.board;
    state.node().AddComponent<DemoRestart>().state = &state;

    classic_mode::InterfaceSetup interfaceSetup;
    interfaceSetup.hasControls = false;
    const classic_mode::InterfaceParts ui =
        classic_mode::BuildInterface(engine, camera, board, state, interfaceSetup);

    // The one control of the demonstration: back to the main menu, at the bottom of the screen.
    InGameGUIControl* menu = ui.gui;
    engine::Node& bottom = engine.CreateNode("Bottom", &menu->node());
    auto& anchor = bottom.AddComponent<ScreenAnchor>();
    // Bottom centre: the layout turns this into x = 0 and y = minus half the interface height.
    anchor.anchor = {0.5f, 0};
    // The layout moves only the anchors on its list; an unlisted one would not follow the window's
    // shape.
    if (auto* layout = ui.root->GetComponent<InterfaceLayout>()) layout->anchors.push_back(&anchor);
    engine::Node& button = engine.CreateNode("DemoButton", &bottom);
    button.localPosition = {0, demoButtonHeight, 0};
    engine::Sprite& sprite = button.sprite.emplace();
    sprite.texture = "button";
    sprite.size = {380, 88};
    // Same 380 by 88 as the sprite, so the area that reacts matches the picture.
    button.collider = engine::Collider{{0, 0, 0}, {380, 88, 1}};
    button.AddComponent<ScreenButton>().onClick = [menu] { menu->OnClickMainMenu(); };
    engine::Node& caption = engine.CreateNode("Text", &button);
    caption.text =
        engine::Text{engine.localization().Get("k_back"), LanguageFont(engine), 40, {1, 1, 1, 1}};
    caption.text->order = 11;
    button.SetActive(false);  // the controller shows it when the scene starts
    menu->DemoButton = &button;
    // The back key leaves the demonstration already.
    ui.focus->panels.push_back({&bottom, MenuFocus::Leave(button), true});
}

void Register(engine::Engine& engine) {
    engine.RegisterScene(std::string(sceneName), Build);
}

}  // namespace demo
