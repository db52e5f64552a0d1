/*
 * Builds a match as a tree of nodes: the board camera, a board with its side columns, and the
 * interface laid over it. Build makes the match-wide state first, because BuildBoard stores its
 * address in the board, and passes the resulting BoardParts to BuildInterface, which hangs the
 * menus and panels on them. The components find one another through plain pointers, and the button
 * callbacks capture such pointers too, so each target must live as long as whatever points at it.
 * BoardSetup and InterfaceSetup vary the result: a board without a player, or a second board for
 * an opponent. Panels and buttons that belong to a later moment are built at once but start
 * inactive.
 */
#include "scenes/ClassicModeScene.h"

#include <string>

#include "board/BlockSequence.h"
#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "board/BoardSideScore.h"
#include "board/GameStateManager.h"
#include "device/BackKeyRoute.h"
#include "effects/DeadLineEffect.h"
#include "effects/FlyingScore.h"
#include "effects/LineDestroyEffect.h"
#include "effects/SoundModule.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "input/ControlKeySelect.h"
#include "input/ControlSound.h"
#include "input/HoldButton.h"
#include "input/HumanTouchControl.h"
#include "input/PlayerAction.h"
#include "items/ItemEffect.h"
#include "items/SpecialBlockFactory.h"
#include "recording/ReplayRecorder.h"
#include "scenes/Artwork.h"
#include "scenes/InterfaceLayout.h"
#include "scenes/Palette.h"
#include "scenes/SceneNodes.h"
#include "scenes/ScreenButton.h"
#include "scenes/SoundBank.h"
#include "settings/LanguageFont.h"
#include "ui/ChangeBoardView.h"
#include "ui/GameMessageLabel.h"
#include "ui/GameoverMenu.h"
#include "ui/InGameGUIControl.h"
#include "ui/InterfaceRoot.h"
#include "ui/KeepGameboardPosition.h"
#include "ui/MenuEffect.h"
#include "ui/MenuFocus.h"
#include "ui/PadRemovedPause.h"
#include "ui/PauseKey.h"
#include "ui/ScreenAnchor.h"

namespace classic_mode {

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using scene_nodes::Label;
using scene_nodes::Picture;

constexpr Color kWhite = palette::white;
constexpr Color kTitleColor = palette::heading;
constexpr Color kNumberColor = palette::number;
constexpr Color kBackground = palette::gameBackground;
constexpr Color kHoldTint = palette::holdTint;

// An interface button: its picture, its collider for the touch control and what it calls.
Node& Button(engine::Engine& engine, Node* parent, std::string name, const std::string& texture,
             Vec2 size, Vec3 position, std::function<void()> onClick) {
    // The collider below is centred on the node and as wide and high as the picture, so a round
    // button also takes touches in the corners of its square.
    Node& node = Picture(engine, parent, std::move(name), texture, size, position);
    node.collider = engine::Collider{{0, 0, 0}, {size.x, size.y, 1}};
    node.AddComponent<ScreenButton>().onClick = std::move(onClick);
    return node;
}

// The icon's name serves twice: "pause" gives the node name "Button-pause" and the texture
// "icon-pause", so it has to be one of Artwork's icon names. The icon is a child at 55 percent of
// the button's size, 52.8 units on a button of 96, and moves and hides with it.
Node& IconButton(engine::Engine& engine, Node* parent, std::string_view icon, float size,
                 Vec3 position, std::function<void()> onClick) {
    Node& button = Button(engine, parent, "Button-" + std::string(icon), "button-round",
                          {size, size}, position, std::move(onClick));
    Picture(engine, &button, "Icon", "icon-" + std::string(icon), {size * 0.55f, size * 0.55f},
            {0, 0, 0}, 1);
    return button;
}

// A caller that gives no size gets the 380 by 88 of the pause panel's buttons; the game-over panel
// passes its own size, as it sets two buttons side by side.
Node& TextButton(engine::Engine& engine, Node* parent, std::string name, const std::string& text,
                 Vec3 position, std::function<void()> onClick, Vec2 size = {380, 88}) {
    Node& button =
        Button(engine, parent, std::move(name), "button", size, position, std::move(onClick));
    Label(engine, &button, "Text", text, 40, {0, 0, 0}).text->order = 11;
    return button;
}

// Turns a layout's operation name into a call on the player's action. The last return is the case
// for "drop", but it also takes every name that is not listed, so a new operation needs its own
// line here or its button will dock the block. The function returned holds a pointer to the
// action, which must outlive the button.
std::function<void()> ActionFor(std::string_view operation, PlayerAction& action) {
    PlayerAction* a = &action;
    if (operation == "left") return [a] { a->MoveLeft(); };
    if (operation == "right") return [a] { a->MoveRight(); };
    if (operation == "rotate-left") return [a] { a->RotateLeft(); };
    if (operation == "rotate-right") return [a] { a->RotateRight(); };
    if (operation == "down") return [a] { a->MoveDown(); };
    return [a] { a->Dock(); };
}

// The array is taken by reference so that the compiler deduces N, the number of buttons; spacing,
// size and the gap in the middle all follow from it.
template <std::size_t N>
Node& Layout(engine::Engine& engine, Node& parent, std::string name,
             const std::string_view (&operations)[N], PlayerAction& action) {
    Node& group = engine.CreateNode(std::move(name), &parent);
    // Spread across the bottom edge, wider apart when there are fewer buttons.
    const float spacing = N > 4 ? 122.0f : 150.0f;
    const float size = N > 4 ? controlButtonSize : 120.0f;
    for (std::size_t i = 0; i < N; ++i) {
        // Centres the row on x = 0. With six buttons the first stands at (0 - 2.5) * 122 = -305
        // and the last at 305. With four, the plain positions -225, -75, 75 and 225 are then
        // pushed outwards by 60 to -285, -135, 135 and 285, which leaves 270 between the two
        // middle ones.
        float x = (float(i) - float(N - 1) / 2.0f) * spacing;
        // The simple layout keeps moves on the left and turns and drops on the right, with
        // room in the middle for the view of the board's bottom rows.
        if (N <= 4) x += (i < N / 2 ? -1.0f : 1.0f) * 60.0f;
        IconButton(engine, &group, operations[i], size, {x, controlRowY, 0},
                   ActionFor(operations[i], action));
    }
    // Both layouts are built in full and start hidden; ControlKeySelect receives a pointer to
    // each.
    group.SetActive(false);
    return group;
}

// A line of a results panel: its caption on the left and its number on the right.
Node& ResultRow(engine::Engine& engine, Node* group, const std::string& caption, float y,
                Node** value, float left = -250, float right = 250) {
    // The caption is aligned to its left end and the number to its right end, so longer texts grow
    // towards each other and the outer edges of the rows stay in line.
    Label(engine, group, "Caption", caption, 38, {left, y, 0}, kTitleColor,
          engine::TextAlign::Left);
    // Shows dashes until a number is written through the pointer that the caller gets back in
    // `value`.
    Node& number = Label(engine, group, "Value", "----", 42, {right, y, 0}, kNumberColor,
                         engine::TextAlign::Right);
    *value = &number;
    return number;
}

// A group of three buttons in a row that work on one board's KeepGameboardPosition, through a
// ChangeBoardView on the group's own node. With two boards each gets its own group, so a press
// never reaches the other board's view.
Node& ViewButtons(engine::Engine& engine, Node& parent, std::string name,
                  KeepGameboardPosition& keep, float size, float spacing) {
    Node& views = engine.CreateNode(std::move(name), &parent);
    auto& change = views.AddComponent<ChangeBoardView>();
    change.board = &keep;
    // The callbacks capture this pointer by value. Capturing `change` by value would ask for a
    // copy of the component, and the buttons would then act on the copy.
    ChangeBoardView* view = &change;
    IconButton(engine, &views, "view-left", size, {-spacing, 70, 0},
               [view] { view->OnClickLeftView(); });
    IconButton(engine, &views, "view-home", size, {0, 70, 0}, [view] { view->OnClickHome(); });
    IconButton(engine, &views, "view-right", size, {spacing, 70, 0},
               [view] { view->OnClickRightView(); });
    views.SetActive(false);
    return views;
}

// The position is in the parent's units, so a puff placed on the board image moves with that
// image. The callers here keep no reference to the node.
Node& Puff(engine::Engine& engine, Node* parent, const std::string& texture, Vec3 position,
           float size) {
    Node& puff = Picture(engine, parent, "Puff", texture, {size, size}, position, 6);
    puff.AddComponent<ItemEffect>();
    return puff;
}

}  // namespace

// One name stands for a whole set: Fill adds all the pictures together, so finding "block-0" means
// that the others are there too. A library that got a "block-0" from elsewhere would keep Fill
// from running.
void PrepareArtwork(engine::Engine& engine) {
    // The look and the sounds are given once per engine, each made when first drawn or played;
    // a new game finds them there.
    if (!engine.textures().Has("block-0")) Artwork::Fill(engine.textures());
    // Checked apart from the pictures, so either set can be present without the other.
    if (!engine.HasAudioClip("music")) SoundBank::AddTo(engine);
}

engine::Camera& BuildBoardCamera(engine::Engine& engine) {
    Node& cameraNode = engine.CreateNode("Main Camera");
    cameraNode.localPosition = cameraPosition;
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.orthographicSize = cameraSize;
    camera.clearBackground = true;
    camera.background = kBackground;
    // A mask with the single bit of worldLayer, so this camera leaves out the nodes of every other
    // layer, the interface's among them if it has its own.
    camera.cullingMask = 1u << worldLayer;
    camera.depth = 0;
    cameraNode.AddComponent<ControlSound>();
    return camera;
}

// Makes three levels of nodes: the root, which carries the placement and touch control, the board
// on it, and the side area on the board. The references to the camera, state and sequence are
// stored as pointers, so all three must outlive the board. parts.action is set for a player's
// board alone, and BuildInterface tests it before it builds any controls.
BoardParts BuildBoard(engine::Engine& engine, engine::Camera& camera, GameStateManager& state,
                      BlockSequence& sequence, const BoardSetup& setup) {
    BoardParts parts;
    Node& mainBoard = engine.CreateNode(setup.rootName);
    // Has to be the layer in the board camera's culling mask, or that camera skips the board.
    mainBoard.layer = worldLayer;
    mainBoard.localPosition = setup.rootPosition;
    auto& keep = mainBoard.AddComponent<KeepGameboardPosition>();
    keep.cam = &camera;
    keep.isMainBoard = setup.isMainBoard;
    keep.isSingleMode = setup.isSingleMode;
    // Stays null on a board that nobody plays; side.touchControl and parts.touch then receive
    // null.
    HumanTouchControl* boardTouch = nullptr;
    if (setup.isPlayer) {
        boardTouch = &mainBoard.AddComponent<HumanTouchControl>();
        boardTouch->main = &camera;
    }

    Node& boardNode = engine.CreateNode(setup.boardName, &mainBoard);
    boardNode.localPosition = playerBoardOffset;
    auto& board = boardNode.AddComponent<BoardController>();
    if (setup.isPlayer) {
        parts.action = &boardNode.AddComponent<PlayerAction>();
        parts.action->control = &board;
    }
    auto& sound = boardNode.AddComponent<SoundModule>();
    board.sound = &sound;
    board.state = &state;
    board.isNetworkMaster = false;

    // Cells have their centres on whole numbers: a picture of 10 by 25 centred on (5.5, 12) spans
    // x 0.5 to 10.5 and y -0.5 to 24.5, which is columns 1 to 10 and rows 0 to 24.
    Picture(engine, &boardNode, "BoardBack", "board-back", {10, 25}, {5.5f, 12.0f, 1.0f});
    // At y 19.5 the strip lies on the edge between rows 19 and 20.
    Node& deadLine =
        Picture(engine, &boardNode, "DeadLine", "dead-line", {10, 0.3f}, {5.5f, 19.5f, -0.05f}, 3);
    deadLine.sprite->uvScale = {0.25f, 1.0f};  // a quarter of the strip shows; it scrolls through
    deadLine.AddComponent<DeadLineEffect>();

    board.projectedTemplate = [](engine::Engine& e, Node* parent,
                                 const std::string& texture) -> Node& {
        // The prefix goes before the cell's own texture name, "block-3" becoming
        // "projected-block-3", so a cell texture can be used here only if the artwork also holds
        // its projected copy.
        Node& node =
            BoardController::MakeSpriteNode(e, parent, "Projected", "projected-" + texture);
        node.sprite->order = -1;  // under the falling block where the two meet
        return node;
    };
    board.specialLabelTemplate = [](engine::Engine& e, Node* parent,
                                    const std::string& texture) -> Node& {
        Node& node = BoardController::MakeSpriteNode(e, parent, "Item", texture);
        // Smaller than the cell of one unit, so the block's edge stays visible around the mark.
        node.sprite->size = {0.8f, 0.8f};
        node.sprite->order = 2;
        return node;
    };
    board.lineDestroyEffect = [](BoardController& b, int, int row) {
        // Under the board image, so a flash rises with the stack when a garbage row comes in.
        LineDestroyEffect::Create(b.engine(), b.boardImage(), float(row));
    };
    board.removeSpecialEffect = [](BoardController& b, int x, int y) {
        // Column and row serve directly as the position, since one cell is one unit on the board
        // image.
        Puff(b.engine(), b.boardImage(), "item-effect-0", {float(x), float(y), -0.3f}, 1.2f);
    };
    board.specialBlockTemplate = SpecialBlockFactory{};

    Node& flyingNode = engine.CreateNode("FlyingScore", &boardNode);
    flyingNode.text = engine::Text{"", LanguageFont(engine), 1.1f, {1, 0.9f, 0.45f, 1}};
    flyingNode.text->order = 20;
    auto& flying = flyingNode.AddComponent<FlyingScore>();
    board.flyingScore = &flying;

    // One message line serves the whole match; it stands on the player's board.
    if (setup.isMainBoard) {
        Node& messageNode = engine.CreateNode("MessageLabel", &boardNode);
        auto& message = messageNode.AddComponent<GameMessageLabel>();
        // The level stands inside the counter panel, which spans y 1.7 to 10.3, although it hangs
        // on the message node. A board built without the message line therefore has no level label
        // either.
        message.levelLabel =
            &Label(engine, &messageNode, "Level", "L0", 1.3f, {12.6f, 2.2f, 0}, palette::level);
        message.messageLabel =
            &Label(engine, &messageNode, "Text", "", 2.2f, {5.5f, 12.0f, -1.0f}, kWhite);
        message.messageLabel->text->order = 20;
        parts.message = &message;
    }

    // --- the next and hold area with the counters ---
    Node& sideNode = engine.CreateNode("Side", &boardNode);
    auto& side = sideNode.AddComponent<BoardSideArea>();
    auto& score = sideNode.AddComponent<BoardSideScore>();
    side.board = &board;
    side.sequence = &sequence;
    side.touchControl = boardTouch;
    // The link runs both ways: the side area got the board above, and the board gets the side area
    // and the counters here.
    board.side = &side;
    board.sideScore = &score;

    // The three panel sizes repeat those in Artwork::panelShapes; change them in both places, or
    // the rounded corners are stretched. In the right column the next panel spans y 10.8 to 24.4
    // and the counters 1.7 to 10.3, which leaves a gap of 0.5.
    Picture(engine, &sideNode, "NextBack", "side-next", {3.6f, 13.6f}, {12.6f, 17.6f, 1.5f});
    Picture(engine, &sideNode, "CounterBack", "side-counter", {3.6f, 8.6f}, {12.6f, 6.0f, 1.5f});
    Picture(engine, &sideNode, "HoldBack", "side-hold", {3.6f, 9.6f}, {-2.4f, 18.9f, 1.5f});
    Node& nextArea = engine.CreateNode("NextArea", &sideNode);
    nextArea.localPosition = nextAreaPosition;
    side.nextArea = &nextArea;
    Node& holdArea = engine.CreateNode("HoldArea", &sideNode);
    holdArea.localPosition = holdAreaPosition;
    side.holdArea = &holdArea;
    side.holdDestroyEffect = [](Node& area, Vec3 position) {
        Puff(area.engine(), &area, "item-effect-1", position + Vec3{0, 0, -0.6f}, 3.0f);
    };
    // Runs once for each hold slot, so holdSlotPositions and side.holdButtons both need at least
    // holdSlotCount entries.
    for (int i = 0; i < BoardSideArea::holdSlotCount; ++i) {
        // The slot picture is a frame with a clear middle: the parked block shows through it.
        Node& slot = Picture(engine, &holdArea, "HoldButton" + std::to_string(i), "hold-slot",
                             {holdSlotSize, holdSlotSize}, holdSlotPositions[i], 0);
        slot.sprite->color = kHoldTint;
        slot.collider = engine::Collider{{0, 0, 0}, {holdSlotSize, holdSlotSize, 1}};
        auto& button = slot.AddComponent<HoldButton>();
        button.board = &side;
        button.index = i;
        // Slots are counted from 0 but their key hints from 1: slot 0 shows "1". The label is a
        // child of the slot and stands to its left.
        button.label = &Label(engine, &slot, "KeyHint", std::to_string(i + 1), 0.9f, {-2.05f, 0, 0},
                              palette::keyHint);
        side.holdButtons[std::size_t(i)] = &button;
    }
    // The titles are created empty and the numbers as "0"; side and score hold the pointers
    // through which their text can be set.
    side.nextLabel =
        &Label(engine, &sideNode, "NextLabel", "", 1.1f, {12.6f, 23.5f, 0}, kTitleColor);
    side.holdLabel =
        &Label(engine, &sideNode, "HoldLabel", "", 1.1f, {-2.4f, 22.7f, 0}, kTitleColor);
    score.lineTitle =
        &Label(engine, &sideNode, "LineTitle", "", 1.0f, {12.6f, 9.4f, 0}, kTitleColor);
    score.lineLabel =
        &Label(engine, &sideNode, "LineNumber", "0", 1.4f, {12.6f, 8.0f, 0}, kNumberColor);
    score.scoreTitle =
        &Label(engine, &sideNode, "ScoreTitle", "", 1.0f, {12.6f, 6.2f, 0}, kTitleColor);
    score.scoreLabel =
        &Label(engine, &sideNode, "ScoreNumber", "0", 1.4f, {12.6f, 4.8f, 0}, kNumberColor);

    parts.root = &mainBoard;
    parts.keep = &keep;
    parts.touch = boardTouch;
    parts.board = &board;
    parts.side = &side;
    return parts;
}

// Needs a board that BuildBoard has finished, as player.board is dereferenced at once. A null
// setup.opponent means a single board. Besides returning its parts it changes what it was given:
// it sets state.gameoverMenu and, where there are controls, the action's menuHasKeys.
InterfaceParts BuildInterface(engine::Engine& engine, engine::Camera& camera,
                              const BoardParts& player, GameStateManager& state,
                              const InterfaceSetup& setup) {
    // The captions below are looked up once, while the scene is being built.
    engine::Localization& texts = engine.localization();
    BoardController& board = *player.board;
    const scene_nodes::Interface interface = scene_nodes::BuildInterface(engine);
    engine::Camera& uiCamera = interface.camera;
    Node& uiRoot = interface.root;
    InterfaceRoot& interfaceRoot = interface.interfaceRoot;
    auto& layout = uiRoot.AddComponent<InterfaceLayout>();
    layout.root = &interfaceRoot;
    layout.cam = &uiCamera;
    layout.boardCamera = &camera;
    // The interface has a touch control of its own because its buttons are seen through another
    // camera than the board's.
    auto& uiTouch = uiRoot.AddComponent<HumanTouchControl>();
    uiTouch.main = &uiCamera;
    auto& focus = uiRoot.AddComponent<MenuFocus>();
    focus.camera = &uiCamera;
    MenuFocus* menuFocus = &focus;

    Node& reference = engine.CreateNode("ReferencePoint", &uiRoot);
    auto& anchor = reference.AddComponent<ScreenAnchor>();
    anchor.anchor = {0, 0};
    layout.anchors.push_back(&anchor);

    Node& guiNode = engine.CreateNode("InGameGUIControl", &uiRoot);
    auto& gui = guiNode.AddComponent<InGameGUIControl>();
    layout.menu = &gui;
    gui.root = &interfaceRoot;
    gui.cam = &uiCamera;
    gui.referencePoint = &reference;
    gui.board1 = &board;
    InGameGUIControl* backKey = &gui;
    InterfaceLayout* fit = &layout;
    // These two hooks are a pair around the placing of the buttons: the layout's Unfit runs before
    // it and CheckFit after it.
    gui.beforeButtonsPlaced = [fit] { fit->Unfit(); };
    gui.onButtonsPlaced = [fit] { fit->CheckFit(); };
    layout.boards.push_back({player.keep, player.board ? &player.board->node() : nullptr});
    if (setup.opponent)
        layout.boards.push_back({setup.opponent->keep,
                                 setup.opponent->board ? &setup.opponent->board->node() : nullptr});
    guiNode.AddComponent<BackKeyRoute>().onBackKey = [backKey] { backKey->OnBackKey(); };
    if (setup.opponent) gui.board2 = setup.opponent->board;
    InGameGUIControl* menu = &gui;
    InterfaceParts parts;
    parts.root = &uiRoot;
    parts.camera = &uiCamera;
    parts.gui = &gui;
    parts.focus = &focus;

    // A watched board (the demonstration) has no pause panel, keys or view buttons.
    if (setup.hasControls && player.action) {
        Node& option =
            IconButton(engine, &guiNode, "pause", 96, {}, [menu] { menu->OnClickOptionKey(); });
        // Replaces the name "Button-pause" that IconButton gave the node.
        option.SetName("OptionButton");
        option.SetActive(false);
        gui.optionButton = &option;

        Node& keys = engine.CreateNode("ControlKeys", &guiNode);
        gui.controlKeys = &keys.AddComponent<MenuEffect>();
        auto& select = keys.AddComponent<ControlKeySelect>();
        select.simple = &Layout(engine, keys, "Simple", simpleLayout, *player.action);
        select.complex = &Layout(engine, keys, "Complex", complexLayout, *player.action);
        // This node and both layouts in it are now inactive, so activating the node alone shows no
        // keys; one of the layouts has to be activated as well.
        keys.SetActive(false);

        // Two boards share the bottom edge: each group of view buttons gets half of it, its
        // buttons still a finger wide on the narrowest phone (88 units of 720 across 360 points).
        const float viewSize = setup.opponent ? 88.0f : 96.0f;
        // The outer buttons stand one spacing from the middle, so a group is 2 * 90 + 88 = 268
        // units wide beside an opponent, within half of 720, and 2 * 130 + 96 = 356 when it has
        // the edge to itself.
        const float viewSpacing = setup.opponent ? 90.0f : 130.0f;
        gui.viewButton1 =
            &ViewButtons(engine, guiNode, "ViewButtons", *player.keep, viewSize, viewSpacing);
        if (setup.opponent) {
            gui.viewButton2 = &ViewButtons(engine, guiNode, "OtherViewButtons",
                                           *setup.opponent->keep, viewSize, viewSpacing);
        }

        Node& pause = engine.CreateNode("OptionMenu", &guiNode);
        pause.localPosition = pausePanelPosition;
        gui.optionMenu = &pause.AddComponent<MenuEffect>();
        Picture(engine, &pause, "Background", "panel-pause", {520, 470}, {0, 0, 1});
        Label(engine, &pause, "Title", texts.Get(setup.pauseTitle), 60, {0, 150, 0}, kWhite);
        // Kept in a variable because the panel's entry in the focus list below is made with this
        // button.
        Node& resume = TextButton(engine, &pause, "Resume", texts.Get("k_resume"), {0, 20, 0},
                                  [menu] { menu->OnClickBackFromOptionMenu(); });
        TextButton(engine, &pause, "MainMenu", texts.Get("k_mainMenu"), {0, -110, 0},
                   [menu] { menu->OnClickMainMenu(); });
        pause.SetActive(false);
        layout.gamePanels.push_back(&pause);
        // The back key already toggles this panel.
        focus.panels.push_back({&pause, MenuFocus::Leave(resume), true});
        // While a panel is up, the keys are its own: a network battle runs on under it.
        player.action->menuHasKeys = [menuFocus] { return menuFocus->hasKeys(); };
    }

    // --- the game-over panel ---
    Node& over = engine.CreateNode("GameoverMenu", &uiRoot);
    over.localPosition = gameoverPanelPosition;
    // Built with or without controls, so a watched board gets its results panel too.
    auto& gameover = over.AddComponent<GameoverMenu>();
    gameover.menu = &gui;
    gameover.background =
        &Picture(engine, &over, "Background", "panel-gameover", {620, 820}, {0, 0, 1});
    gameover.title = &Label(engine, &over, "Title", texts.Get("k_gameOver"), 64, {0, 320, 0});
    // Each group of rows has a node of its own, and GameoverMenu gets a pointer to each, so a
    // group can be moved or hidden as a whole without touching its rows.
    Node& played = engine.CreateNode("PlayedState", &over);
    played.localPosition = {0, 210, 0};
    ResultRow(engine, &played, texts.Get("k_gamesPlayed"), 0, &gameover.playedTimesLabel);
    Node& battle = engine.CreateNode("BattleState", &over);
    battle.localPosition = {0, 140, 0};
    // Wins and losses share one line: wins take x -250 to -30 and losses 30 to 250, with 60 units
    // between them.
    ResultRow(engine, &battle, texts.Get("k_wins"), 0, &gameover.winState, -250, -30);
    ResultRow(engine, &battle, texts.Get("k_losses"), 0, &gameover.loseState, 30, 250);
    Node& old = engine.CreateNode("OldState", &over);
    // Row positions add to the group's: the best score stands at 30 + 30 = 60 and the best lines
    // at 30 - 30 = 0 on the panel. The current results below come to -100 and -160 in the same
    // way.
    old.localPosition = {0, 30, 0};
    ResultRow(engine, &old, texts.Get("k_bestScore"), 30, &gameover.bestScore);
    ResultRow(engine, &old, texts.Get("k_bestLines"), -30, &gameover.bestLine);
    Node& current = engine.CreateNode("CurrentState", &over);
    current.localPosition = {0, -130, 0};
    ResultRow(engine, &current, texts.Get("k_currentScore"), 30, &gameover.currentScore);
    ResultRow(engine, &current, texts.Get("k_currentLines"), -30, &gameover.currentLine);
    gameover.playedState = &played;
    gameover.battleState = &battle;
    gameover.oldState = &old;
    gameover.currentState = &current;
    Node& buttons = engine.CreateNode("Button", &over);
    buttons.localPosition = {0, -310, 0};
    TextButton(
        engine, &buttons, "PlayAgain", texts.Get("k_playAgain"), {-gameoverButtonX, 0, 0},
        [menu] { menu->OnClickPlayAgain(); }, gameoverButtonSize);
    TextButton(
        engine, &buttons, "MainMenu", texts.Get("k_mainMenu"), {gameoverButtonX, 0, 0},
        [menu] { menu->OnClickMainMenu(); }, gameoverButtonSize);
    gameover.button = &buttons;
    over.SetActive(false);
    layout.gamePanels.push_back(&over);
    focus.panels.push_back({&over, {}, false});
    // Gives the match state its way to the panel; the panel in turn reaches the menu control
    // through gameover.menu.
    state.gameoverMenu = &gameover;

    // Without a pause panel there is nothing for the pause key to open.
    if (setup.hasControls && player.action) {
        // This block repeats the condition of the controls above but has to come later, because
        // both of its components take a pointer to the game-over panel, which did not exist yet up
        // there.
        auto& pauseKey = guiNode.AddComponent<PauseKey>();
        pauseKey.menu = &gui;
        pauseKey.gameoverPanel = &over;
        auto& padRemoved = guiNode.AddComponent<PadRemovedPause>();
        padRemoved.menu = &gui;
        padRemoved.gameoverPanel = &over;
    }
    parts.gameover = &gameover;
    return parts;
}

void Build(engine::Engine& engine) {
    // Before anything of the scene draws from the random source.
    ReplayRecorder::Begin(engine, "ClassicMode");
    // Comes before the boards and the interface, whose pictures refer to these textures by name.
    PrepareArtwork(engine);
    engine::Camera& camera = BuildBoardCamera(engine);

    // --- match-wide state ---
    auto& state = engine.CreateNode("GameState").AddComponent<GameStateManager>();
    auto& sequence = engine.CreateNode("BlockSequence").AddComponent<BlockSequence>();

    const BoardParts player = BuildBoard(engine, camera, state, sequence, BoardSetup{});
    // Completes the links in the other direction: the board has held the state's address since
    // BuildBoard, and only now is there a board and a message line to give to the state.
    state.messageLabel = player.message;
    state.board1 = player.board;
    // The returned parts are dropped, as a single game has nothing more to attach to them.
    BuildInterface(engine, camera, player, state, InterfaceSetup{});
}

// Passes Build itself as the scene's builder; nothing of the scene is made by this call.
void Register(engine::Engine& engine) {
    engine.RegisterScene(std::string(sceneName), Build);
}

}  // namespace classic_mode
