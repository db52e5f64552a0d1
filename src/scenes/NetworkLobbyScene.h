#pragma once

#include <string>
#include <string_view>
#include "scenes/SceneNodes.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

class MenuFocus;
class NetworkUIModule;

// The network menus and the lobby scene that holds them.
//
// Entry for the main menu: its network battle button calls
//   network_lobby::Open(engine, network_lobby::Entry::None)
// which loads the scene "NetworkLobby" with the network battle menu (create, join, back);
// or its own create and join buttons call Open with Entry::Create or Entry::Find, which open the
// game room, resp. the found-battles screen, at once. The battle menu's back button, and every
// way back when opened with Create or Find, load "MainMenu" again. When the main menu
// starts it calls network_lobby::CheckLostConnection(engine): after a lost connection (a
// joiner whose server went away, a device sent to the background during a match) that opens
// the lobby scene with the lost-connection screen over everything, and does nothing otherwise.
// A main menu that wants the screens in its own scene instead builds them with BuildMenus
// under its interface root, binds the module's three callbacks and calls its
// CheckLostConnection() itself.
//
// Scene inventory (node paths):
//   /UICamera                      the interface camera (interface layer)
//   /UI Root                       InterfaceRoot, HumanTouchControl (buttons), MenuFocus (keys)
//   /UI Root/BattleMenu            the battle menu (with Entry::None): CreateButton, JoinButton,
//                                  BackButton
//   /UI Root/NetworkUI             NetworkUIModule, with the screens (each a NetworkUIMenuEffect):
//       GameRoom (GameRoomMenu: Title, PlayersName, CloseButton),
//       FindBattle (FindBattleMenu: Message, Title, GameRooms with the entries
//       "Battle" (GameBattleDetail, ScreenButton, Name), CloseButton),
//       Disconnected, NetworkError, FullGameroom (each Text and Button)
namespace network_lobby {

inline constexpr std::string_view sceneName = "NetworkLobby";
inline constexpr const char* mainMenuScene = "MainMenu";
inline constexpr int interfaceLayer = scene_nodes::interfaceLayer;
// The battle menu's buttons (interface units above the screen's centre).
inline constexpr float battleMenuCreateY = 60.0f;
inline constexpr float battleMenuJoinY = -50.0f;
inline constexpr float battleMenuBackY = -160.0f;
// The found-battles screen's first entry.
inline constexpr float firstBattleEntryY = 210.0f;

enum class Entry {
    None,    // as left: the lost-connection screen if the connection was lost
    Create,  // create a battle for two: the game room
    Find,    // look for battles: the found-battles screen
    Join,    // join the battle at `address` at once: the game room
    Serve,   // serve a battle for two joiners, with no player here (no screen opens)
};

// How the next "NetworkLobby" scene opens; Open sets it, the scene takes it.
struct Request {
    Entry entry = Entry::None;
    std::string address;     // for Entry::Join
    bool joinFirst = false;  // with Entry::Find: join the first battle found (headless runs)
};
// The engine's request for its next lobby scene.
Request& PendingRequest(engine::Engine& engine);

// Loads the lobby scene at the end of the frame, opened as asked.
void Open(engine::Engine& engine, Entry entry);
void Open(engine::Engine& engine, Request request);
// For the main menu when it starts: answers whether the lost-connection screen is being shown.
bool CheckLostConnection(engine::Engine& engine);

// The network menus with their screens under `parent` (on the interface layer); the callbacks
// are left for the caller to bind.
NetworkUIModule& BuildMenus(engine::Engine& engine, engine::Node& parent);
// The network screens as panels of the scene's keyboard focus, each with its close or OK
// button as its way back.
void AddFocusPanels(MenuFocus& focus, NetworkUIModule& menus);

void Build(engine::Engine& engine);
void Register(engine::Engine& engine);

}  // namespace network_lobby
