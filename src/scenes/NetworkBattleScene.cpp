#include "scenes/NetworkBattleScene.h"

#include <string>

#include "board/BlockSequence.h"
#include "board/BoardController.h"
#include "board/GameStateManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/AINetworkControl.h"
#include "net/GameNetworkControl.h"
#include "net/NetPlayerManager.h"
#include "net/NetworkBoard.h"
#include "net/NetworkGameoverMenu.h"
#include "recording/DesyncDump.h"
#include "recording/NetworkReplay.h"
#include "recording/ReplayRecorder.h"
#include "scenes/AIBattleModeScene.h"
#include "scenes/ClassicModeScene.h"
#include "scenes/InterfaceLayout.h"
#include "scenes/Palette.h"
#include "scenes/ScreenButton.h"
#include "settings/LanguageFont.h"
#include "ui/GameMessageLabel.h"
#include "ui/InGameGUIControl.h"
#include "ui/MenuFocus.h"

namespace network_battle {

namespace {

using engine::Node;
using engine::Vec2;
using engine::Vec3;

// The result screen, made inactive; the match's end shows it.
NetworkGameoverMenu& BuildResultScreen(engine::Engine& engine, Node& uiRoot,
                                       InGameGUIControl& gui) {
    Node& screen = engine.CreateNode("NetworkGameoverMenu", &uiRoot);
    screen.localPosition = classic_mode::gameoverPanelPosition;
    // Inactive before the screen is added, so that it first becomes active with the result.
    screen.SetActive(false);
    auto& menu = screen.AddComponent<NetworkGameoverMenu>();
    menu.mainMenu = &gui;

    Node& background = engine.CreateNode("Background", &screen);
    background.localPosition = {0, 0, 1};
    engine::Sprite& sprite = background.sprite.emplace();
    sprite.texture = "panel-pause";
    sprite.size = {560, 420};
    background.SetActive(false);
    menu.background = &background;

    Node& title = engine.CreateNode("Title", &screen);
    title.localPosition = {0, 90, 0};
    title.text = engine::Text{"", LanguageFont(engine), 72, {1, 1, 1, 1}};
    title.text->order = 11;
    title.SetActive(false);
    menu.title = &title;

    // How a match that ended otherwise than by a board topping out ended, under its title.
    Node& detail = engine.CreateNode("Detail", &screen);
    detail.localPosition = {0, 10, 0};
    detail.text = engine::Text{"", LanguageFont(engine), 22, {1, 1, 1, 1}};
    detail.text->order = 11;
    detail.SetActive(false);
    menu.detail = &detail;

    Node& button = engine.CreateNode("Button", &screen);
    button.localPosition = {0, -90, 0};
    Node& mainMenu = engine.CreateNode("MainMenu", &button);
    engine::Sprite& face = mainMenu.sprite.emplace();
    face.texture = "button";
    face.size = {380, 88};
    face.order = 2;
    mainMenu.collider = engine::Collider{{0, 0, 0}, {380, 88, 1}};
    engine::Engine* e = &engine;
    mainMenu.AddComponent<ScreenButton>().onClick = [e] {
        // The match ends here for this device; the main menu finds the network idle.
        if (auto* lobby = e->GetShared<GameNetworkControl>()) lobby->GameDisconnected();
        e->LoadScene(mainMenuScene);
    };
    Node& text = engine.CreateNode("Text", &mainMenu);
    text.localPosition = {0, 0, -0.1f};
    text.text = engine::Text{
        engine.localization().Get("k_mainMenu"), LanguageFont(engine), 40, {1, 1, 1, 1}};
    text.text->order = 12;
    button.SetActive(false);
    menu.button = &button;
    return menu;
}

// The line a board shows when its player's device has left the match.
void BuildLossMessage(engine::Engine& engine, BoardController& board) {
    Node& label = engine.CreateNode("LossMessage", &board.node());
    label.localPosition = {5.5f, 12.0f, -1.0f};
    label.text = engine::Text{"", LanguageFont(engine), 1.8f, palette::warning};
    label.text->order = 21;
    label.SetActive(false);
    board.lossMessage = &label;
}

}  // namespace

std::optional<int>& AutoplayLevel(engine::Engine& engine) {
    return engine.Shared<Autoplay>([] { return std::make_unique<Autoplay>(); }).level;
}

void Build(engine::Engine& engine) {
    // Every match is recorded, if only in memory: a match in which a copy went astray is saved
    // with it.
    ReplayRecorder::Begin(engine, network_replay::mode, true);
    classic_mode::PrepareArtwork(engine);
    engine::Camera& camera = classic_mode::BuildBoardCamera(engine);

    Node& otherCameraNode = engine.CreateNode("OtherCamera");
    otherCameraNode.localPosition = ai_battle_mode::otherCameraPosition;
    auto& otherCamera = otherCameraNode.AddComponent<engine::Camera>();
    otherCamera.orthographicSize = ai_battle_mode::otherCameraSize;
    otherCamera.cullingMask = 1u << classic_mode::worldLayer;
    otherCamera.depth = 1;

    // --- match-wide state ---
    auto& state = engine.CreateNode("GameState").AddComponent<GameStateManager>();
    auto& sequence = engine.CreateNode("BlockSequence").AddComponent<BlockSequence>();
    sequence.isBattleMode = true;

    // --- the boards: this device's and the mirror of the other's ---
    classic_mode::BoardSetup playerSetup;
    playerSetup.isSingleMode = false;
    const classic_mode::BoardParts player =
        classic_mode::BuildBoard(engine, camera, state, sequence, playerSetup);
    // A server alone plays neither board: both are copies that its calls move.
    const auto* networkControl = engine.GetShared<GameNetworkControl>();
    const bool ownPlayer = !networkControl || !networkControl->serving;
    player.board->isNetworkMaster = ownPlayer;

    classic_mode::BoardSetup otherSetup;
    otherSetup.rootName = "OtherBoard";
    otherSetup.boardName = "OtherBoard";
    otherSetup.rootPosition = ai_battle_mode::otherBoardPosition;
    otherSetup.isMainBoard = false;
    otherSetup.isSingleMode = false;
    otherSetup.isPlayer = false;
    const classic_mode::BoardParts other =
        classic_mode::BuildBoard(engine, otherCamera, state, sequence, otherSetup);
    const float scale = ai_battle_mode::otherBoardScale;
    other.root->localScale = {scale, scale, scale};

    // Both copies move only by the server's calls, and the match answers what they ask.
    for (BoardController* board : {player.board, other.board}) {
        auto& network = board->node().AddComponent<NetworkBoard>();
        network.board = board;
        board->commands = &network;
        board->match = &network;
    }

    BuildLossMessage(engine, *player.board);
    BuildLossMessage(engine, *other.board);
    state.messageLabel = player.message;
    state.board1 = player.board;
    state.board2 = other.board;

    // --- the match object, after the boards: it binds them when it wakes ---
    auto& match = engine.CreateNode(NetPlayerManager::sceneKey).AddComponent<NetPlayerManager>();
    match.sequenceGenerator = &sequence;
    match.state = &state;
    match.noOwnPlayer = !ownPlayer;
    state.netManager = &match;
    state.readsSettings = false;
    if (GameMessageLabel* label = player.message) {
        match.message = [label](const std::string& key, float) { label->PopMessage(key); };
    }

    if (const std::optional<int> level = AutoplayLevel(engine); level && ownPlayer) {
        auto& computer = player.board->node().AddComponent<AINetworkControl>();
        computer.board = player.board;
        computer.level = *level;
    }

    // --- the interface ---
    classic_mode::InterfaceSetup interfaceSetup;
    interfaceSetup.opponent = &other;
    // A network battle is never paused: its panel only lies over the running match.
    interfaceSetup.pauseTitle = "k_matchGoesOn";
    const classic_mode::InterfaceParts ui =
        classic_mode::BuildInterface(engine, camera, player, state, interfaceSetup);
    ui.gui->netManager = &match;
    // Leaving the match ends this device's part in it first.
    ui.gui->onLeaveGame = [e = &engine] {
        if (auto* lobby = e->GetShared<GameNetworkControl>()) lobby->GameDisconnected();
    };
    if (auto* layout = ui.root->GetComponent<InterfaceLayout>()) {
        layout->boardHalfWidth = ai_battle_mode::playerViewHalfWidth;
    }
    NetworkGameoverMenu& result = BuildResultScreen(engine, *ui.root, *ui.gui);
    state.networkGameoverMenu = &result;
    // A copy found unlike the server's: both boards and the replay are saved, once a match, and
    // the match goes on (the device's copy takes the server's).
    match.onOutOfSync = [e = &engine](const NetPlayerManager::OutOfSync& outOfSync) {
        const DesyncDump::Saved saved = DesyncDump::Save(*e, outOfSync);
        e->diagnostics() << "tessilo: a copy of " << outOfSync.playerName << "'s board differed ("
                         << DesyncDump::SectionName(outOfSync.section) << ", after "
                         << outOfSync.operations << " operations) and took the server's; "
                         << (saved.folder.empty() ? "not saved: " + saved.error
                                                  : "saved in " + saved.folder.string())
                         << "\n";
    };
    // The other device gone (or this one's link to it): the match can go no further, and ends
    // here with no result.
    match.onPlayerLeft = [e = &engine, &result](bool byThisDevice) {
        engine::Localization& texts = e->localization();
        if (byThisDevice) {
            result.ShowEnding(texts.Get("k_connectionLost"), texts.Get("k_thisDeviceLeft"));
        } else {
            result.ShowEnding(texts.Get("k_opponentLeft"), texts.Get("k_otherDeviceLeft"));
        }
    };
    // The server closed this device: its copies kept differing from the server's.
    match.onClosedOutOfSync = [e = &engine, &result] {
        result.ShowEnding(NetworkGameoverMenu::lossText,
                          e->localization().Get("k_closedOutOfSync"));
    };
    ui.focus->panels.push_back({&result.node(), {}, false});
}

void Register(engine::Engine& engine) {
    engine.RegisterScene(std::string(sceneName), Build);
}

}  // namespace network_battle
