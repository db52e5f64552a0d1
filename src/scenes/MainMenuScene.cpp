/*
 * Builds the main menu scene: a background with its own camera, the interface root, the title bar,
 * and the menu's panels of captions and buttons. Small helpers make one caption, button or panel,
 * and Build puts them together, handing node and component pointers to MainMenuGUI and to the
 * panels' own components. A click goes from a ScreenButton through its stored lambda to one of
 * those components. Each panel made here also has an entry in the shared MenuFocus. Order counts:
 * MainMenuGUI stays on an inactive node until its pointers are set, and the layout component is
 * added after it wakes.
 */
#include "scenes/MainMenuScene.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "device/BackKeyRoute.h"
#include "device/DeviceCallManager.h"
#include "device/DeviceSettings.h"
#include "device/PrivacyButton.h"
#include "effects/BackgroundEffect.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "input/ControlAction.h"
#include "input/HumanTouchControl.h"
#include "input/KeyBindings.h"
#include "net/NetworkUIModule.h"
#include "recording/ReplaysMenu.h"
#include "scenes/Artwork.h"
#include "scenes/ClassicModeScene.h"
#include "scenes/InterfaceLayout.h"
#include "scenes/MenuCaption.h"
#include "scenes/NetworkLobbyScene.h"
#include "scenes/Palette.h"
#include "scenes/ScreenButton.h"
#include "ui/ControlsMenu.h"
#include "ui/InterfaceRoot.h"
#include "ui/MainBattleMenu.h"
#include "ui/MainMenuGUI.h"
#include "ui/MainOptionMenu.h"
#include "ui/MenuEffect.h"
#include "ui/MenuFocus.h"
#include "ui/TitleControl.h"

namespace main_menu {

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using scene_nodes::Picture;

constexpr Color kBackground = palette::menuBackground;
constexpr Color kHeadingColor = palette::heading;
constexpr Color kNumberColor = palette::number;
constexpr Color kWhite = palette::white;
constexpr Vec2 kPanelSize{560, 780};
constexpr Vec2 kOptionPanelSize{560, 780};
// The options' rows stand closer and their buttons are lower, to leave the lower part of the
// screen to the block preview.
constexpr float kOptionStep = 90.0f;
// At 80 units high in rows 90 apart, neighbouring buttons leave a gap of 10. Raising the height to
// the row step or more would make the pictures touch or overlap.
constexpr Vec2 kOptionButtonSize{420, 80};
// The controls panel has the whole screen.
constexpr Vec2 kControlsPanelSize{1040, 1400};
// This panel is 1400 high, so it is centred on the root instead of standing at panelPosition like
// the others.
constexpr Vec3 kControlsPanelPosition{0, 0, 0};
constexpr Vec2 kKeySlotSize{230, 58};
// Key slots are 58 high, so this step leaves 8 units between the rows. A larger step pushes the
// last action down towards the timing rows, whose start is fixed separately.
constexpr float kActionStep = 66.0f;
constexpr Color kCaptionColor = palette::caption;
constexpr Vec2 kSmallPanelSize{600, 440};
// A notice's lines within its small panel's frame.
constexpr float kNoticeWidth = 520.0f;
// A replay's entry holds two lines: when, then the game and its scores.
constexpr Vec2 kReplayEntrySize{500, 92};
// Entries are 92 high, which leaves 8 units between them. The title and the Back button of the
// replays panel are spaced by the same step.
constexpr float kReplayStep = 100.0f;

// A text in the interface language, looked up again whenever its panel shows.
Node& Caption(engine::Engine& engine, Node* parent, std::string name, std::string key, float size,
              Vec3 position, Color color = kWhite) {
    Node& node = engine.CreateNode(std::move(name), parent);
    node.localPosition = position;
    // The string starts empty because the MenuCaption added below looks it up by key. Callers use
    // the returned node to change alignment or wrapping, not the words.
    node.text = engine::Text{"", "", size, color};
    node.text->order = 11;
    node.AddComponent<MenuCaption>().key = std::move(key);
    return node;
}

// A button with its caption "Text"; the caption's key may be left empty for a label that a
// menu fills in.
Node& Button(engine::Engine& engine, Node& parent, std::string name, std::string key, Vec3 position,
             std::function<void()> onClick, Vec2 size = buttonSize, float textSize = 36,
             const char* texture = "button") {
    Node& node = Picture(engine, &parent, std::move(name), texture, size, position, 2);
    // The collider is centred and has the size of the picture, so the touch area follows the
    // `size` argument. The options panel enlarges it afterwards for its rows.
    node.collider = engine::Collider{{0, 0, 0}, {size.x, size.y, 1}};
    node.AddComponent<ScreenButton>().onClick = std::move(onClick);
    // An empty key gives a plain text node without a MenuCaption, so a string written by a menu is
    // not replaced by a lookup. Both branches name the child "Text", the name CaptionOf searches
    // for.
    if (key.empty()) {
        Node& text = engine.CreateNode("Text", &node);
        text.localPosition = {0, 0, -0.1f};
        text.text = engine::Text{"", "", textSize, kWhite};
        text.text->order = 11;
    } else {
        Caption(engine, &node, "Text", std::move(key), textSize, {0, 0, -0.1f});
    }
    return node;
}

// Shorthand for a column: the button stands at x 0 on the given y, which usually comes from Row,
// with the default text size and texture of the overload above.
Node& Button(engine::Engine& engine, Node& parent, std::string name, std::string key, float y,
             std::function<void()> onClick, Vec2 size = buttonSize) {
    return Button(engine, parent, std::move(name), std::move(key), Vec3{0, y, 0},
                  std::move(onClick), size);
}

// Works only on a node made by Button: the result of Find is dereferenced directly, so a node
// without a child called "Text" must not be passed.
Node& CaptionOf(Node& button) {
    return *button.Find("Text");
}

// A panel: hidden at scale 0 until it pops up, over its own background.
MenuEffect& Panel(engine::Engine& engine, Node& parent, std::string name, Vec2 size,
                  const char* texture = "panel-pause") {
    Node& node = engine.CreateNode(std::move(name), &parent);
    node.localPosition = panelPosition;
    node.localScale = {0, 0, 0};
    // Inactive before any component is added, so callers can fill in the fields of the panel's own
    // component before it wakes. Showing a panel takes both steps, activating it and raising its
    // scale from 0, as Build does for the main panel.
    node.SetActive(false);
    auto& effect = node.AddComponent<MenuEffect>();
    // The background stands at z 1, behind the buttons at z 0 and their labels at -0.1.
    Picture(engine, &node, "Background", texture, size, {0, 0, 1});
    return effect;
}

// The y of the i-th of `count` buttons spread evenly about the panel's centre.
float Row(int i, int count, float step = buttonStep) {
    // Row 0 is the highest and the rows are symmetric about 0. With 8 rows 90 apart, row 0 is at
    // 3.5 * 90 = 315 and row 7 at -315. An odd count puts its middle row exactly at 0.
    return (float(count - 1) / 2.0f - float(i)) * step;
}

// A title picture: the game's name in its language's font over a row of the game's cells.
Node& Title(engine::Engine& engine, Node& bar, std::string name, const char* words, int language,
            float size) {
    Node& title = engine.CreateNode(std::move(name), &bar);
    Node& text = engine.CreateNode("Name", &title);
    // The font is chosen for the title's own language, not the one in use, so all three titles can
    // be built at once whatever the current setting.
    text.text = engine::Text{
        words,
        std::string(DeviceCallManager::FontFamily(DeviceCallManager::FontResource(language))), size,
        palette::title};
    text.text->order = 12;
    constexpr int cells = 7;
    constexpr float cell = 44.0f;
    for (int i = 0; i < cells; ++i) {
        // Seven cells 48 apart (44 plus a gap of 4) run from x -144 to 144. The first picture
        // moves on by three for each language value: value 1 uses block-3 to block-9. Pictures of
        // those numbers have to exist.
        Picture(engine, &title, "Cell", "block-" + std::to_string(i + language * 3), {cell, cell},
                {(float(i) - float(cells - 1) / 2.0f) * (cell + 4), -86, 0}, 3);
    }
    return title;
}

BackgroundEffect& BuildBackground(engine::Engine& engine) {
    Node& cameraNode = engine.CreateNode("Main Camera");
    cameraNode.localPosition = {0, 0, -10};
    auto& camera = cameraNode.AddComponent<engine::Camera>();
    camera.orthographicSize = cameraSize;
    camera.clearBackground = true;
    camera.background = kBackground;
    // One bit only: this camera draws the world layer and leaves the other layers alone. The
    // interface has a separate camera.
    camera.cullingMask = 1u << worldLayer;

    Node& background = engine.CreateNode("Background");
    background.localPosition = backgroundPosition;
    auto& effect = background.AddComponent<BackgroundEffect>();
    effect.mainCamera = &camera;
    for (int i = 0; i < Artwork::blockPictures; ++i)
        effect.BlockTexture.push_back("block-" + std::to_string(i));
    // Added after the numbered pictures, so an index below blockPictures is also the number in the
    // picture's name, and the dead block is the last entry at index blockPictures.
    effect.BlockTexture.push_back("block-dead");
    // The effect keeps this function and can call it after the build is over, so it captures
    // nothing and gets the engine and the parent group as arguments.
    effect.cellTemplate = [](engine::Engine& e, Node& group, const std::string& texture) -> Node& {
        Node& cell = e.CreateNode("Cell", &group);
        engine::Sprite& sprite = cell.sprite.emplace();
        sprite.texture = texture;
        sprite.size = {0.96f, 0.96f};
        sprite.pivot = {0, 0};
        return cell;
    };
    return effect;
}

// The keys of every action (with rebinding for the custom set), the held-key timing, and
// what the pad does.
MenuEffect& BuildControlsPanel(engine::Engine& engine, Node& uiRoot, MainMenuGUI* menu,
                               MenuFocus& focus) {
    MenuEffect& effect =
        Panel(engine, uiRoot, "ControlsMenu", kControlsPanelSize, "panel-controls");
    Node& p = effect.node();
    p.localPosition = kControlsPanelPosition;
    auto& panel = p.AddComponent<ControlsMenu>();
    // The click handlers outlive this function, so they copy this pointer by value. The component
    // has to live as long as the buttons under the same panel.
    ControlsMenu* c = &panel;
    Caption(engine, &p, "Title", "k_controlsTitle", 48, {0, 630, 0}, kHeadingColor);
    panel.presetLabel = &CaptionOf(
        Button(engine, p, "Preset", "", {0, 545, 0}, [c] { c->OnClickPreset(); }, {460, 76}));

    // Indexed by the numeric value of ControlAction, so the order here must match the enumeration.
    // A new action needs its key at the matching place, or the captions below name the wrong
    // action.
    constexpr const char* actionKeys[kControlActionCount] = {
        "k_actionMoveLeft", "k_actionMoveRight",       "k_actionMoveDown",
        "k_actionHardDrop", "k_actionRotateClockwise", "k_actionRotateCounterClockwise",
        "k_actionHold1",    "k_actionHold2",           "k_actionPause"};
    constexpr float slotX[KeyBindings::keysPerAction] = {130, 380};
    for (ControlAction action : kControlActions) {
        // The row follows the action's value, not its turn in the loop: value 0 is at 450 and
        // value 8 at 450 - 528 = -78, which still clears the first timing row at -175.
        const float y = 450 - kActionStep * float(action);
        const std::string name(ControlActionName(action));
        Caption(engine, &p, name, actionKeys[std::size_t(action)], 32, {-480, y, 0}, kCaptionColor)
            .text->align = engine::TextAlign::Left;
        for (int i = 0; i < KeyBindings::keysPerAction; ++i) {
            // Slots are named after the action with a number from 1, such as "-1" and "-2", while
            // the handler and the slots table count from 0. Action and index are captured by value
            // because both change as the loops go on.
            Node& slot = Button(
                engine, p, name + "-" + std::to_string(i + 1), "", {slotX[i], y, 0},
                [c, action, i] { c->OnClickSlot(action, i); }, kKeySlotSize, 30);
            // Key caps are Latin whatever the interface language.
            CaptionOf(slot).text->font = std::string(DeviceCallManager::FontFamily(
                DeviceCallManager::FontResource(DeviceCallManager::english)));
            // Both the button and its label are stored, so ControlsMenu can reach either without
            // searching the tree. The indices are the same pair that the click handler passes to
            // OnClickSlot.
            panel.slots[std::size_t(action)][std::size_t(i)] = {&slot, &CaptionOf(slot)};
        }
    }

    constexpr const char* timingKeys[ControlsMenu::timingCount] = {
        "k_timingDelay", "k_timingRepeat", "k_timingStepDown"};
    constexpr const char* timingNames[ControlsMenu::timingCount] = {"Delay", "Repeat", "StepDown"};
    for (int i = 0; i < ControlsMenu::timingCount; ++i) {
        // Rows at -175, -253 and -331 for the first three timings; the hint line below is fixed at
        // -420, so a further row at -409 would run into it.
        const float y = -175 - 78 * float(i);
        const auto timing = ControlsMenu::Timing(i);
        Caption(engine, &p, timingNames[i], timingKeys[i], 30, {-480, y, 0}, kCaptionColor)
            .text->align = engine::TextAlign::Left;
        // The two round buttons call the same method with -1 and +1. The value's label is at x
        // 245, halfway between them at 20 and 470.
        Node& less = Button(
            engine, p, std::string(timingNames[i]) + "-Less", "", {20, y, 0},
            [c, timing] { c->OnClickTiming(timing, -1); }, {64, 64}, 40, "button-round");
        // The button was made with an empty key, so this sign is written once and stays the same
        // in every interface language.
        CaptionOf(less).text->text = "−";
        Node& value = engine.CreateNode(std::string(timingNames[i]) + "-Value", &p);
        value.localPosition = {245, y, -0.1f};
        value.text = engine::Text{"", "", 30, kWhite};
        value.text->order = 11;
        panel.timingLabels[std::size_t(i)] = &value;
        Node& more = Button(
            engine, p, std::string(timingNames[i]) + "-More", "", {470, y, 0},
            [c, timing] { c->OnClickTiming(timing, +1); }, {64, 64}, 40, "button-round");
        CaptionOf(more).text->text = "+";
    }

    Node& hint = engine.CreateNode("Hint", &p);
    hint.localPosition = {0, -420, -0.1f};
    hint.text = engine::Text{"", "", 28, kNumberColor};
    hint.text->order = 11;
    // The hint starts without words; ControlsMenu gets the node and can write to it.
    panel.hint = &hint;
    Caption(engine, &p, "PadHelp", "k_padHelp", 26, {0, -470, 0}, kCaptionColor);
    Button(engine, p, "Reset", "k_resetKeys", {-170, -570, 0}, [c] { c->OnClickReset(); },
           {300, 80});
    Node& back = Button(engine, p, "Back", "k_back", {170, -570, 0},
                        [menu] { menu->BackFromControlsMenu(); }, {300, 80});
    // While a key slot waits, every key is the slot's: none moves the focus or goes back.
    focus.panels.push_back(
        {&p, MenuFocus::Leave(back), false, [c] { return c->isWaitingForKey(); }});
    return effect;
}

}  // namespace

// The recent replays: a button each, filled in whenever the panel shows.
MenuEffect& BuildReplaysPanel(engine::Engine& engine, Node& uiRoot, MainMenuGUI* menu,
                              MenuFocus& focus) {
    MenuEffect& replays = Panel(engine, uiRoot, "ReplaysMenu", kPanelSize);
    Node& p = replays.node();
    auto& list = p.AddComponent<ReplaysMenu>();
    ReplaysMenu* r = &list;
    // Two rows more than there are replays: the title takes row 0 and Back takes row n - 1. Entry
    // i stands in row i + 1, so changing shownReplays moves everything together, but the
    // background keeps its fixed height.
    constexpr int n = int(ReplaysMenu::shownReplays) + 2;
    Caption(engine, &p, "Title", "k_replaysTitle", 48, {0, Row(0, n, kReplayStep), 0},
            kHeadingColor);
    for (std::size_t i = 0; i < ReplaysMenu::shownReplays; ++i) {
        // The handler passes the entry's index in the list, counted from 0, although the node's
        // name counts from 1. The label is left for ReplaysMenu to fill in.
        list.entries[i] = &Button(
            engine, p, "Replay" + std::to_string(i + 1), "",
            {0, Row(int(i) + 1, n, kReplayStep), 0}, [r, i] { r->Choose(i); }, kReplayEntrySize,
            28);
    }
    // The note shares row 2 with the second entry and stands slightly nearer the camera, at z
    // -0.2, than the entries' labels.
    list.note = &Caption(engine, &p, "Note", "", 30, {0, Row(2, n, kReplayStep), -0.2f});
    Node& back = Button(engine, p, "Back", "k_back", Row(n - 1, n, kReplayStep),
                        [menu] { menu->BackFromReplaysMenu(); });
    focus.panels.push_back({&p, MenuFocus::Leave(back)});
    return replays;
}

void Build(engine::Engine& engine) {
    classic_mode::PrepareArtwork(engine);
    DeviceCallManager::share(engine);  // the language and its font before any text
    BackgroundEffect& background = BuildBackground(engine);

    const scene_nodes::Interface interface = scene_nodes::BuildInterface(engine);
    engine::Camera& uiCamera = interface.camera;
    Node& uiRoot = interface.root;
    InterfaceRoot& interfaceRoot = interface.interfaceRoot;
    // Touches are read through the interface camera, the one the buttons are laid out for, and not
    // through the background's. MenuFocus gets the same camera.
    uiRoot.AddComponent<HumanTouchControl>().main = &uiCamera;
    auto& focus = uiRoot.AddComponent<MenuFocus>();
    focus.camera = &uiCamera;

    // Made inactive so that it wakes once its references are set.
    Node& guiNode = engine.CreateNode("MainMenuGUI", &uiRoot);
    guiNode.SetActive(false);
    auto& gui = guiNode.AddComponent<MainMenuGUI>();
    // Handlers throughout the scene copy this pointer, so the MainMenuGUI component must outlive
    // the buttons that call it.
    MainMenuGUI* menu = &gui;
    gui.root = &interfaceRoot;
    gui.cam = &uiCamera;
    gui.effect = &background;

    // --- the title bar ---
    Node& bar = engine.CreateNode("TitleBar", &uiRoot);
    bar.localPosition = titlePosition;
    auto& titles = bar.AddComponent<TitleControl>();
    gui.titleBar = &bar;
    gui.title_e = &Title(engine, bar, "English", titleEnglish, DeviceCallManager::english, 120);
    gui.title_t =
        &Title(engine, bar, "ChineseT", titleChineseT, DeviceCallManager::chineseTraditional, 110);
    gui.title_s =
        &Title(engine, bar, "ChineseS", titleChineseS, DeviceCallManager::chineseSimplified, 110);
    // English, traditional, simplified: the same order as the buttons of the language panel.
    // MainMenuGUI holds the same three nodes, so a title replaced in one place must be replaced in
    // the other.
    titles.titles = {gui.title_e, gui.title_t, gui.title_s};

    // --- the main panel ---
    MenuEffect& main = Panel(engine, uiRoot, "MainMenu", kPanelSize);
    {
        Node& p = main.node();
        // Eight rows everywhere, so that a button stands in the same place whether or not the
        // last one (Quit, on desktops only) shows.
        constexpr int n = 8;
        // With eight rows the first button is 3.5 steps above the centre and Quit 3.5 steps below
        // it. A ninth button needs n raised too, which shifts all the others up by half a step.
        Button(engine, p, "ClassicMode", "k_classicMode", Row(0, n, mainButtonStep),
               [menu] { menu->OnClickClassicMode(); });
        Button(engine, p, "BattleMode", "k_battleMode", Row(1, n, mainButtonStep),
               [menu] { menu->OnClickBattleMode(); });
        Button(engine, p, "PvPMode", "k_pvpMode", Row(2, n, mainButtonStep),
               [menu] { menu->OnClickPvPMode(); });
        Button(engine, p, "GameOptions", "k_gameOptions", Row(3, n, mainButtonStep),
               [menu] { menu->OnClickGameOptions(); });
        Button(engine, p, "HowToPlay", "k_howToPlay", Row(4, n, mainButtonStep),
               [menu] { menu->OnClickHowToPlay(); });
        Button(engine, p, "MoreGames", "k_moreGames", Row(5, n, mainButtonStep),
               [menu] { menu->OnClickMoreGames(); });
        Button(engine, p, "Replays", "k_replays", Row(6, n, mainButtonStep),
               [menu] { menu->OnClickReplays(); });
        Node& quitGame = Button(engine, p, "QuitGame", "k_quitGame", Row(7, n, mainButtonStep),
                                [menu] { menu->OnClickQuitGame(); });
        quitGame.SetActive(false);  // the menu shows it where a mouse is present
        gui.quitButton = &quitGame;
        // Shown only where the consent plug-in is set up.
        Node& privacy = Picture(engine, &p, "Privacy", "button-round", {72, 72}, {230, -400, 0}, 2);
        // The button is 72 high and centred at y -400, so it reaches from -364 to -436 and lies
        // across the panel's lower edge at -390.
        privacy.SetActive(false);
        privacy.collider = engine::Collider{{0, 0, 0}, {72, 72, 1}};
        // The component sits on the panel and not on the picture, because the picture starts
        // inactive; it is handed the picture through `button`.
        auto& consent = p.AddComponent<PrivacyButton>();
        consent.button = &privacy;
        PrivacyButton* consentButton = &consent;
        privacy.AddComponent<ScreenButton>().onClick = [consentButton] {
            consentButton->OnClickChangePrivacy();
        };
    }
    // Undoes the hidden state that Panel sets up, so this panel is there from the start without
    // popping up. Both the scale and the active flag are needed: active at scale 0 would still
    // show nothing.
    main.node().localScale = {1, 1, 1};
    main.node().SetActive(true);
    gui.MainMenu = &main;

    // --- the battle against the computer ---
    MenuEffect& battle = Panel(engine, uiRoot, "BattleMenu", kPanelSize);
    {
        Node& p = battle.node();
        auto& panel = p.AddComponent<MainBattleMenu>();
        MainBattleMenu* b = &panel;
        // The title counts as a row: one caption and five buttons. The network panel below uses
        // the same six rows, so its title and Back button stand at the same heights.
        constexpr int n = 6;
        Caption(engine, &p, "Title", "k_battleMode", 48, {0, Row(0, n), 0}, kHeadingColor);
        panel.title = &bar;
        panel.AI_label = &CaptionOf(
            Button(engine, p, "AILevel", "", Row(1, n), [b] { b->OnClickChangeAILevel(); }));
        panel.attackLabel = &CaptionOf(
            Button(engine, p, "Attack", "", Row(2, n), [b] { b->OnClickChangeAttackType(); }));
        panel.sequenceLabel = &CaptionOf(
            Button(engine, p, "Sequence", "", Row(3, n), [b] { b->OnClickChangeSequenceType(); }));
        Button(engine, p, "Start", "k_start", Row(4, n), [b] { b->OnClickStartBattle(); });
        Node& back =
            Button(engine, p, "Back", "k_back", Row(5, n), [menu] { menu->BackFromBattleMenu(); });
        focus.panels.push_back({&p, MenuFocus::Leave(back)});
    }
    gui.BattleMenu = &battle;

    // --- the battle over the local network ---
    MenuEffect& pvp = Panel(engine, uiRoot, "PvPMenu", kPanelSize);
    {
        Node& p = pvp.node();
        // A second instance of the component used by the battle panel, with its own labels.
        // AI_label is not set here, since this panel has no row for the computer's level, so code
        // in MainBattleMenu cannot count on every label being present.
        auto& panel = p.AddComponent<MainBattleMenu>();
        MainBattleMenu* b = &panel;
        constexpr int n = 6;
        Caption(engine, &p, "Title", "k_pvpMode", 48, {0, Row(0, n), 0}, kHeadingColor);
        // The network screens stand where the title bar was; it comes back with the main panel.
        panel.title = &bar;
        panel.attackLabel = &CaptionOf(
            Button(engine, p, "Attack", "", Row(1, n), [b] { b->OnClickChangeAttackType(); }));
        panel.sequenceLabel = &CaptionOf(
            Button(engine, p, "Sequence", "", Row(2, n), [b] { b->OnClickChangeSequenceType(); }));
        Button(engine, p, "Create", "k_createBattle", Row(3, n),
               [b] { b->OnClickCreatePvpBattle(); });
        Button(engine, p, "Join", "k_joinBattle", Row(4, n), [b] { b->OnClickJoinPvpBattle(); });
        Node& back =
            Button(engine, p, "Back", "k_back", Row(5, n), [menu] { menu->BackFromPvPMenu(); });
        focus.panels.push_back({&p, MenuFocus::Leave(back)});
    }
    gui.pvpMenu = &pvp;

    // --- the options ---
    MenuEffect& options = Panel(engine, uiRoot, "OptionMenu", kOptionPanelSize);
    {
        Node& p = options.node();
        auto& panel = p.AddComponent<MainOptionMenu>();
        MainOptionMenu* o = &panel;
        // The same BackgroundEffect that MainMenuGUI holds as `effect`, so both components act on
        // one background.
        panel.brick = &background;
        constexpr int n = 8;
        const auto row = [](int i) { return Row(i, n, kOptionStep); };
        const Vec2 size = kOptionButtonSize;
        panel.blockLabel = &CaptionOf(Button(
            engine, p, "BlockType", "", row(0), [o] { o->ChangeBlockType(); }, size));
        panel.soundLabel = &CaptionOf(Button(
            engine, p, "Sound", "", row(1), [o] { o->ChangeSound(); }, size));
        Node& control = Button(
            engine, p, "Control", "", row(2), [o] { o->ChangeControl(); }, size);
        // The button is kept as well as its label, so the component can act on the whole row and
        // not just its words.
        panel.simpleControlButton = &control;
        panel.controlLabel = &CaptionOf(control);
        Button(
            engine, p, "Controls", "k_controlsMenu", row(3),
            [menu] { menu->OnClickControlsMenu(); }, size);
        panel.specialItemLabel = &CaptionOf(Button(
            engine, p, "SpecialItem", "", row(4), [o] { o->ChangeSpecialItem(); }, size));
        panel.speedLabel = &CaptionOf(Button(
            engine, p, "Speed", "", row(5), [o] { o->ChangeSpeed(); }, size));
        Button(
            engine, p, "Language", "k_language", row(6), [menu] { menu->OnClickLanguageMenu(); },
            size);
        Node& back = Button(
            engine, p, "Back", "k_back", row(7), [menu] { menu->BackFromOptionMenu(); }, size);
        // Runs after all the buttons are made and collects them from top to bottom in creation
        // order. The labels are children of the buttons, so they do not turn up here.
        for (std::size_t i = 0; i < p.childCount(); ++i) {
            Node* row = p.child(i);
            // Skips children that are not buttons, such as the panel's "Background" picture, which
            // has no ScreenButton; the line below that enlarges the collider relies on this.
            if (!row->GetComponent<ScreenButton>()) continue;
            panel.rows.push_back(row);
            // The whole row takes a touch: a finger high on the narrowest phone.
            row->collider->size.y = kOptionStep;
        }
        // Handed over so that MainOptionMenu can work with the same spacing as Row used here. At
        // this height the touch areas of neighbouring rows meet without overlapping.
        panel.rowStep = kOptionStep;
        focus.panels.push_back({&p, MenuFocus::Leave(back)});
    }
    gui.OptionMenu = &options;

    gui.controlsMenu = &BuildControlsPanel(engine, uiRoot, menu, focus);

    gui.replaysMenu = &BuildReplaysPanel(engine, uiRoot, menu, focus);

    // --- the language choice: each language named in its own script and font ---
    MenuEffect& languages = Panel(engine, uiRoot, "LanguageMenu", kSmallPanelSize);
    {
        Node& p = languages.node();
        // The handlers, keys, names and font index all go by the same position: 0 English, 1
        // traditional, 2 simplified. A new language has to be added at the same place in each list
        // and in the loop's count.
        const std::function<void()> choices[] = {[menu] { menu->UseEnglish(); },
                                                 [menu] { menu->UseChineseT(); },
                                                 [menu] { menu->UseChineseS(); }};
        const char* keys[] = {"k_english", "k_chineseT", "k_chineseS"};
        const char* names[] = {"English", "ChineseT", "ChineseS"};
        std::vector<Node*> buttons;
        for (int i = 0; i < 3; ++i) {
            Node& button = Button(engine, p, names[i], "", Row(i, 3), choices[i]);
            buttons.push_back(&button);
            Node& text = CaptionOf(button);
            // Looked up once while building and not again, because the empty key gave the button
            // no MenuCaption. The names therefore stay as they are when the interface language
            // changes.
            text.text->text = engine.localization().Get(keys[i]);
            text.text->font =
                std::string(DeviceCallManager::FontFamily(DeviceCallManager::FontResource(i)));
        }
        // The panel has no Back: the language in use is the way back, changing nothing.
        engine::Engine* e = &engine;
        // The language is read when the function is called, not now, so it follows later changes.
        // The engine pointer and the button list are copied because the function outlives this
        // block. Language 2 gives the third button; a value outside 0 to 2, such as -1, falls back
        // to the first, English.
        focus.panels.push_back({&p, [e, buttons] {
                                    const int now = DeviceCallManager::share(*e).language;
                                    return buttons[std::size_t(now >= 0 && now < 3 ? now : 0)];
                                }});
    }
    gui.languageMenu = &languages;

    // --- the notice when the device has no network ---
    MenuEffect& internet = Panel(engine, uiRoot, "InternetMenu", kSmallPanelSize);
    // The text wraps at 520 units in a panel 600 wide, leaving 40 on each side.
    Caption(engine, &internet.node(), "Text", "k_noNetwork", 30, {0, 80, 0}).text->wrapWidth =
        kNoticeWidth;
    Node& internetBack = Button(engine, internet.node(), "Back", "k_back", -100,
                                [menu] { menu->BackFromInternetMenu(); });
    focus.panels.push_back({&internet.node(), MenuFocus::Leave(internetBack)});
    gui.internetMenu = &internet;

    // --- the notice where the device has no local network (a browser) ---
    if (const DeviceSettings* device = engine.GetShared<DeviceSettings>();
        device && !device->localNetwork) {
        MenuEffect& noLan = Panel(engine, uiRoot, "NoLanMenu", kSmallPanelSize);
        Caption(engine, &noLan.node(), "Text", "k_lanNeedsDesktop", 30, {0, 80, 0})
            .text->wrapWidth = kNoticeWidth;
        Node& noLanBack = Button(engine, noLan.node(), "Back", "k_back", -100,
                                 [menu] { menu->BackFromNoLanMenu(); });
        focus.panels.push_back({&noLan.node(), MenuFocus::Leave(noLanBack)});
        // Set only inside this branch. With a local network, or with no DeviceSettings shared, the
        // panel is not built and noLanMenu keeps its default, so users of the pointer must allow
        // for that.
        gui.noLanMenu = &noLan;
    }

    // --- the quit confirmation ---
    MenuEffect& quit = Panel(engine, uiRoot, "QuitMenu", kSmallPanelSize);
    Caption(engine, &quit.node(), "Text", "k_quitTitle", 44, {0, 110, 0}, kHeadingColor);
    // Stay is also what the focus entry below uses for leaving the panel, so backing out keeps the
    // game open and only the Quit button calls ExitGame.
    Node& stay =
        Button(engine, quit.node(), "Stay", "k_stay", 0, [menu] { menu->ReturnFromQuitMenu(); });
    Button(engine, quit.node(), "Quit", "k_quit", -buttonStep, [menu] { menu->ExitGame(); });
    gui.quitMenu = &quit;
    // The back key opens and closes the quit panel already.
    focus.panels.push_back({&main.node(), {}, true});
    focus.panels.push_back({&quit.node(), MenuFocus::Leave(stay), true});

    // --- the network screens, opened over this scene ---
    NetworkUIModule& networkScreens = network_lobby::BuildMenus(engine, uiRoot);
    gui.netControl = &networkScreens;
    network_lobby::AddFocusPanels(focus, networkScreens);

    // The interface camera spans the root's reference width, which the menu widens on squat
    // screens when it wakes.
    guiNode.AddComponent<BackKeyRoute>().onBackKey = [menu] { menu->LoadQuitMenu(); };
    // Wakes MainMenuGUI, so its panel pointers and title nodes must be assigned above this line. A
    // new panel built further down would still be unset when the menu wakes.
    guiNode.SetActive(true);
    // Added after the menu has woken, so a reference width widened by the menu is already in
    // place. The game's fields (menu, boardCamera, boards, gamePanels) keep their null or empty
    // defaults, as this scene has no board.
    auto& layout = uiRoot.AddComponent<InterfaceLayout>();
    layout.root = &interfaceRoot;
    layout.cam = &uiCamera;
    layout.titleBar = &bar;
    layout.mainPanel = &main.node();
    // The controls and the network screens have the whole screen.
    layout.untitledPanels.push_back(&gui.controlsMenu->node());
    // Takes the children present at this moment, so the network screens must be built first. One
    // added to that node later would not be in the list.
    for (std::size_t i = 0; i < networkScreens.node().childCount(); ++i)
        layout.untitledPanels.push_back(networkScreens.node().child(i));
}

// Only stores Build under the scene's name; no node is made until the engine opens the scene.
void Register(engine::Engine& engine) {
    engine.RegisterScene(std::string(sceneName), Build);
}

}  // namespace main_menu
