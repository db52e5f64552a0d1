/*
 * Builds the network menus (game room, found battles and three failure screens) and the scene that
 * shows them by themselves. A caller states its wish with Open, which stores a Request in the
 * engine's shared storage and loads the scene; Build then takes the request out, makes the screens
 * and opens the one asked for. Button clicks go to NetworkUIModule, which reaches the surrounding
 * scene through hooks that the scene fills in. BuildMenus must run before AddFocusPanels, which
 * looks up the finished screens' buttons by name.
 */
#include "scenes/NetworkLobbyScene.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "input/HumanTouchControl.h"
#include "net/FindBattleMenu.h"
#include "net/GameBattleDetail.h"
#include "net/GameNetworkControl.h"
#include "net/GameRoomMenu.h"
#include "net/NetworkUIMenuEffect.h"
#include "net/NetworkUIModule.h"
#include "net/RoomAddressView.h"
#include "scenes/ClassicModeScene.h"
#include "scenes/Palette.h"
#include "scenes/ScreenButton.h"
#include "ui/MenuFocus.h"

namespace network_lobby {

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using scene_nodes::Picture;

constexpr Color kWhite = palette::white;
constexpr Color kTitleColor = palette::heading;
constexpr Color kNameColor = palette::number;
constexpr Color kBackground = palette::gameBackground;
// Far from where a game scene puts its boards, as the game scenes keep their interface.
constexpr Vec2 kScreenSize{620, 820};
constexpr Vec2 kSmallScreenSize{560, 420};
// The page's address in the game room: the space below the second name (at 120, 44 high) and
// above the close button (at -330, 88 high), a caption over the code and the address under it.
constexpr float kPageTop = 80.0f;
// The name above ends at 120 - 22 = 98 and the close button begins at -330 + 44 = -286, so the
// page, from 80 down to -274, keeps 18 units free above and 12 below. Moving either neighbour
// means moving these two bounds.
constexpr float kPageBottom = -274.0f;
constexpr float kPageCaptionSize = 30.0f;
constexpr float kPageAddressSize = 30.0f;
constexpr float kPageTextGap = 8.0f;
// What remains of the height once both text rows and the two gaps are taken off: 354 - 30 - 30 -
// 16 = 278. A larger text or gap shrinks the code by itself.
constexpr float kPageCodeSide =
    kPageTop - kPageBottom - kPageCaptionSize - kPageAddressSize - 2 * kPageTextGap;
// The middle of the space between caption and address: (50 - 244) / 2 = -97. With a side of 278
// the code reaches from 42 to -236, which leaves the gap of 8 on both sides.
constexpr float kPageCodeY = (kPageTop - kPageCaptionSize + kPageBottom + kPageAddressSize) / 2;

// The screens' texts stand over their pictures.
Node& Label(engine::Engine& engine, Node* parent, std::string name, const std::string& text,
            float size, Vec3 position, Color color = kWhite) {
    Node& node = scene_nodes::Label(engine, parent, std::move(name), text, size, position, color);
    node.text->order = 11;
    return node;
}

// The collider takes the picture's own size, so the whole face answers a click. The callback is
// kept by the button and runs long after the building function has returned: it must capture
// pointers to objects that live as long as the button, not references to locals.
Node& TextButton(engine::Engine& engine, Node* parent, std::string name, const std::string& text,
                 Vec3 position, std::function<void()> onClick, Vec2 size = {380, 88}) {
    Node& node = Picture(engine, parent, std::move(name), "button", size, position, 2);
    node.collider = engine::Collider{{0, 0, 0}, {size.x, size.y, 1}};
    node.AddComponent<ScreenButton>().onClick = std::move(onClick);
    Label(engine, &node, "Text", text, 40, {0, 0, -0.1f});
    return node;
}

// A screen: its node (inactive until it pops up), its effect and its background.
NetworkUIMenuEffect& Screen(engine::Engine& engine, Node& parent, std::string name, Vec2 size) {
    Node& node = engine.CreateNode(std::move(name), &parent);
    // Zero scale is the state the pop-up grows from. The node is made inactive last, and callers
    // go on adding texts and buttons to the inactive node.
    node.localScale = {0, 0, 0};
    auto& effect = node.AddComponent<NetworkUIMenuEffect>();
    Picture(engine, &node, "Background", "panel-pause", size, {0, 0, 1});
    node.SetActive(false);
    return effect;
}

// A failure screen: its text and its one button.
NetworkUIMenuEffect& FailureScreen(engine::Engine& engine, Node& parent, std::string name,
                                   const std::string& textKey, std::function<void()> onClick) {
    NetworkUIMenuEffect& screen = Screen(engine, parent, std::move(name), kSmallScreenSize);
    Node& node = screen.node();
    // The key is looked up once, here, so the screen keeps the language that was set when it was
    // built.
    Label(engine, &node, "Text", engine.localization().Get(textKey), 40, {0, 80, 0});
    TextButton(engine, &node, "Button", engine.localization().Get("k_ok"), {0, -100, 0},
               std::move(onClick));
    return screen;
}

// The network battle menu of this scene: create, join, back. It goes down as a network screen
// comes up and is hidden while the lost-connection screen shows.
void BuildBattleMenu(engine::Engine& engine, Node& uiRoot, NetworkUIModule& menus,
                     MenuFocus& focus) {
    engine::Localization& texts = engine.localization();
    Node& panel = engine.CreateNode("BattleMenu", &uiRoot);
    // Unlike the nodes made by Screen, this panel stays active and at full scale, so it stands
    // there as soon as the scene is built.
    auto& effect = panel.AddComponent<NetworkUIMenuEffect>();
    Picture(engine, &panel, "Background", "panel-pause", kSmallScreenSize + Vec2{0, 80}, {0, 0, 1});
    Label(engine, &panel, "Title", texts.Get("k_pvpMode"), 56, {0, 170, 0}, kTitleColor);
    NetworkUIModule* m = &menus;
    engine::Engine* e = &engine;
    TextButton(engine, &panel, "CreateButton", texts.Get("k_createBattle"),
               {0, battleMenuCreateY, 0}, [m] { m->CreateBattle(2); });
    TextButton(engine, &panel, "JoinButton", texts.Get("k_joinBattle"), {0, battleMenuJoinY, 0},
               [m] { m->FindBattle(); });
    Node& back = TextButton(engine, &panel, "BackButton", texts.Get("k_back"),
                            {0, battleMenuBackY, 0}, [e] { e->LoadScene(mainMenuScene); });
    focus.panels.push_back({&panel, MenuFocus::Leave(back)});
    NetworkUIMenuEffect* menu = &effect;
    Node* node = &panel;
    // The module knows nothing of this panel; these hooks are its whole link to it. Both capture
    // pointers to scene objects, because the module calls them after this function has returned.
    menus.disableNetUIPreviousMenu = [menu] { menu->GoDown(); };
    menus.disableMainmenu = [node] { node->SetActive(false); };
    // Back from a network screen: the battle menu again, not the main menu.
    menus.onClickBackFromNetworkUI = [menu] { menu->Popup(); };
}

}  // namespace

// Made on first use and kept by the engine, not by a scene, which is how a request outlives the
// change of scene between Open and Build.
Request& PendingRequest(engine::Engine& engine) {
    return engine.Shared<Request>([] { return std::make_unique<Request>(); });
}

void Open(engine::Engine& engine, Entry entry) {
    Request request;
    // The other fields keep their defaults, so an address or a joinFirst from an earlier request
    // can't slip into this one.
    request.entry = entry;
    Open(engine, std::move(request));
}

void Open(engine::Engine& engine, Request request) {
    // Stored before the load is asked for, since Build reads it. A second call before the scene is
    // built replaces the first request.
    PendingRequest(engine) = std::move(request);
    engine.LoadScene(sceneName);
}

bool CheckLostConnection(engine::Engine& engine) {
    // GetShared is used rather than share because a mere check needs no network control: where
    // there is none, nothing can have been lost. The flag is left standing here, and the scene
    // opened with Entry::None checks for the lost connection again. True tells the caller that a
    // scene change has been asked for.
    auto* lobby = engine.GetShared<GameNetworkControl>();
    if (!lobby || !lobby->isDisconnected) return false;
    Open(engine, Entry::None);
    return true;
}

// Makes the screens under any parent, so another scene can hold them too. The hooks for the menu
// around them are not set here: the caller fills them in before a screen is opened.
NetworkUIModule& BuildMenus(engine::Engine& engine, engine::Node& parent) {
    engine::Localization& texts = engine.localization();
    Node& root = engine.CreateNode("NetworkUI", &parent);
    auto& module = root.AddComponent<NetworkUIModule>();
    NetworkUIModule* menus = &module;

    // --- the game room ---
    NetworkUIMenuEffect& roomScreen = Screen(engine, root, "GameRoom", kScreenSize);
    Node& room = roomScreen.node();
    auto& roomMenu = room.AddComponent<GameRoomMenu>();
    roomMenu.menuEffet = &roomScreen;
    Label(engine, &room, "Title", texts.Get("k_gameRoom"), 56, {0, 340, 0}, kTitleColor);
    Node& names = engine.CreateNode("PlayersName", &room);
    names.localPosition = {0, 0, 0};
    roomMenu.playersName = &names;
    roomMenu.labelTemplate = [](engine::Engine& e, Node& container) -> Node& {
        // A slot's text until its player's name arrives.
        return Label(e, &container, "PlayerName", "- - -", 44, {}, kNameColor);
    };
    TextButton(engine, &room, "CloseButton", texts.Get("k_close"), {0, -330, 0},
               [menus] { menus->OnClickCloseGameRoomButton(); });
    module.gameRoomMenu = &roomMenu;
    // While this device serves the page: its address for a phone, between the players' names
    // and the close button, the code as large as that space allows.
    Node& page = engine.CreateNode("PageAddress", &room);
    page.SetActive(false);
    Label(engine, &page, "Caption", texts.Get("k_scanToJoin"), kPageCaptionSize,
          {0, kPageTop - kPageCaptionSize / 2, 0}, kTitleColor);
    Node& code =
        Picture(engine, &page, "Code", "", {kPageCodeSide, kPageCodeSide}, {0, kPageCodeY, 0}, 2);
    Node& address = Label(engine, &page, "Address", "", kPageAddressSize,
                          {0, kPageBottom + kPageAddressSize / 2, 0}, kNameColor);
    // The view belongs to the room node and not to the page, which starts inactive.
    auto& view = room.AddComponent<RoomAddressView>();
    view.group = &page;
    view.code = &code;
    view.address = &address;

    // --- the found battles ---
    NetworkUIMenuEffect& findScreen = Screen(engine, root, "FindBattle", kScreenSize);
    Node& find = findScreen.node();
    Label(engine, &find, "Heading", texts.Get("k_findBattle"), 56, {0, 340, 0}, kTitleColor);
    Node& message = Label(engine, &find, "Message", texts.Get("k_searchingBattles"), 40, {0, 0, 0});
    Node& title = Label(engine, &find, "Title", texts.Get("k_chooseBattle"), 36, {0, 290, 0});
    title.SetActive(false);
    Node& entries = engine.CreateNode("GameRooms", &find);
    entries.localPosition = {0, -30, 0};
    auto& findMenu = find.AddComponent<FindBattleMenu>();
    findMenu.GameRooms = &entries;
    findMenu.message = &message;
    findMenu.title = &title;
    findMenu.control = menus;
    FindBattleMenu* list = &findMenu;
    findMenu.entryTemplate = [list](engine::Engine& e, Node& container) -> Node& {
        Node& entry = Picture(e, &container, "Battle", "button", {520, 100}, {}, 2);
        entry.collider = engine::Collider{{0, 0, 0}, {520, 100, 1}};
        auto& detail = entry.AddComponent<GameBattleDetail>();
        detail.nameLabel = &Label(e, &entry, "Name", "", 40, {0, 0, -0.1f}, kNameColor);
        GameBattleDetail* battle = &detail;
        entry.AddComponent<ScreenButton>().onClick = [battle] { battle->JoinBattle(); };
        // A headless run that asked for it joins the first battle heard of.
        if (PendingRequest(e).joinFirst && list->count == 0) {
            // Cleared before joining, so that further entries made by the same search don't join
            // as well.
            PendingRequest(e).joinFirst = false;
            battle->JoinBattle();
        }
        return entry;
    };
    TextButton(engine, &find, "CloseButton", texts.Get("k_close"), {0, -340, 0},
               [menus] { menus->OnClickCloseFindBattleButton(); });
    module.findBattleMenu = &findMenu;
    module.findBattleMenuEffect = &findScreen;

    // --- the failure screens ---
    module.disconnectedMenu = &FailureScreen(engine, root, "Disconnected", "k_connectionLost",
                                             [menus] { menus->OnClickConnectionLostButton(); });
    module.networkErrorMenu = &FailureScreen(engine, root, "NetworkError", "k_networkError",
                                             [menus] { menus->OnClickNetworkErrorButton(); });
    module.fullGameroom = &FailureScreen(engine, root, "FullGameroom", "k_roomFull",
                                         [menus] { menus->OnClickFullGameroomButton(); });
    return module;
}

// The names passed here must match those given in BuildMenus: "CloseButton" on the two large
// screens, "Button" on the failure screens. A screen whose button isn't found is left out without
// any message, and its keys then do nothing.
void AddFocusPanels(MenuFocus& focus, NetworkUIModule& menus) {
    const auto add = [&focus](PopupScaleEffect* screen, const char* back) {
        if (!screen) return;
        if (Node* button = screen->node().Find(back)) {
            focus.panels.push_back({&screen->node(), MenuFocus::Leave(*button)});
        }
    };
    add(menus.gameRoomMenu ? menus.gameRoomMenu->menuEffet : nullptr, "CloseButton");
    add(menus.findBattleMenuEffect, "CloseButton");
    for (PopupScaleEffect* failure :
         {menus.disconnectedMenu, menus.networkErrorMenu, menus.fullGameroom}) {
        add(failure, "Button");
    }
}

void Build(engine::Engine& engine) {
    classic_mode::PrepareArtwork(engine);
    const scene_nodes::Interface interface = scene_nodes::BuildInterface(engine);
    // The interface is all this scene shows.
    engine::Camera& camera = interface.camera;
    camera.clearBackground = true;
    camera.background = kBackground;
    Node& uiRoot = interface.root;
    uiRoot.AddComponent<HumanTouchControl>().main = &camera;
    auto& focus = uiRoot.AddComponent<MenuFocus>();
    focus.camera = &camera;

    NetworkUIModule& menus = BuildMenus(engine, uiRoot);
    AddFocusPanels(focus, menus);
    engine::Engine* e = &engine;
    // This scene is the network menus alone: every way back leads to the main menu.
    menus.onClickBackFromNetworkUI = [e] { e->LoadScene(mainMenuScene); };

    Request request = PendingRequest(engine);
    // The request is copied and then reset, so it is carried out once: a later load of this scene
    // without Open doesn't repeat it.
    PendingRequest(engine) = Request{};
    // Only a search joins the first battle it hears of.
    PendingRequest(engine).joinFirst = request.entry == Entry::Find && request.joinFirst;
    switch (request.entry) {
        case Entry::Create:
            menus.CreateBattle(2);
            break;
        case Entry::Find:
            menus.FindBattle();
            break;
        case Entry::Join: {
            // share is used here and for Entry::Serve, as both need a network control to work
            // with, whereas CheckLostConnection makes do without one.
            GameNetworkControl& lobby = GameNetworkControl::share(engine);
            if (!lobby.CanJoinNewBattle()) break;
            menus.JoinedBattleGotoGameroom();
            lobby.JoinBattle(request.address);
            break;
        }
        case Entry::Serve:
            GameNetworkControl::share(engine).ServeBattle();
            break;
        case Entry::None:
            // The battle menu, with the lost-connection screen over it after a lost connection.
            BuildBattleMenu(engine, uiRoot, menus, focus);
            menus.CheckLostConnection();
            break;
    }
}

void Register(engine::Engine& engine) {
    engine.RegisterScene(std::string(sceneName), Build);
}

}  // namespace network_lobby
