#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Routine.h"

class BoardController;
class InterfaceRoot;
class MenuEffect;
class MessageLabel;
class NetPlayerManager;

namespace engine {
class Camera;
class Node;
}  // namespace engine

// The in-game interface of every game scene: lays out the option button, the control keys and
// the board view buttons for the screen's shape, opens and closes the pause panel, and leaves
// the game for the main menu. The device's back key reaches it as RemoteLoadOptionMenu.
class InGameGUIControl final : public engine::Component {
public:
    // Height over width at the edges between the screen classes.
    static constexpr float padMaxRatio = 1.4f;
    static constexpr float sixteenToTenMinRatio = 1.59f;
    static constexpr float sixteenToTenMaxRatio = 1.6161617f;
    static constexpr float padReferenceWidth = 1400.0f;
    static constexpr float enableButtonsDelay = 0.1f;
    static constexpr float panelDelay = 0.2f;
    static constexpr int testAttackLines = 6;

    enum class ScreenClass { Pad, Phone3To2, SixteenToTen, Other };
    static ScreenClass ScreenClassOf(float ratio);

    // Set with the scene.
    InterfaceRoot* root = nullptr;
    engine::Camera* cam = nullptr;
    engine::Node* referencePoint = nullptr;
    engine::Node* optionButton = nullptr;
    MenuEffect* optionMenu = nullptr;
    MenuEffect* controlKeys = nullptr;
    engine::Node* viewButton1 = nullptr;
    engine::Node* viewButton2 = nullptr;
    BoardController* board1 = nullptr;
    BoardController* board2 = nullptr;
    NetPlayerManager* netManager = nullptr;  // null until the network exists
    MessageLabel* message = nullptr;
    engine::Node* DemoButton = nullptr;  // only in the demonstration scene

    // Computed at start.
    float ratio = 0;
    bool isPadResolution = false;
    bool isPhone4Resolution = false;
    bool is16To10Resolution = false;
    bool isSingleMode = false;
    bool isNetworkBattle = false;

    void OnClickOptionKey();
    void DelayPopupViewButton();
    void OnClickBackFromOptionMenu();
    void DelayPopupOptionButton();
    // Toggles the pause panel, until a game-over panel has appeared: the results keep the
    // screen then.
    void RemoteLoadOptionMenu();
    // The device's back key: toggles the pause panel, and in the demonstration returns to the
    // main menu.
    void OnBackKey();
    void OnClickMainMenu();
    // What leaving the game tells first (a network battle: the lobby, that this device has left
    // the match); set by the scene.
    std::function<void()> onLeaveGame;
    // Whether the pause panel stops the boards: not in a network battle, which runs on.
    bool PausesBoards() const;
    // A new game with the same options: this scene again.
    void OnClickPlayAgain();
    // The game-over panels hide the controls when they first appear.
    void Gameover();
    // Developer aid: six garbage rows from the second board to the first, when attacks are on.
    void TestButton();
    void EnableButtons();
    // Told each time before and after the buttons are placed (the scene's layout takes back
    // its own placement, then checks the controller's).
    std::function<void()> beforeButtonsPlaced;
    std::function<void()> onButtonsPlaced;
    bool isDemoScene() const { return DemoButton != nullptr; }

protected:
    void Start() override;

private:
    engine::Routine Later(void (InGameGUIControl::*operation)());
    void SetBoardsPaused(bool paused);
    void SetViewButtonsActive(bool active);

    // The delayed half of the last panel change; a new change cancels it, so a quick second
    // press can neither unpause under an open panel nor leave view buttons over the game.
    engine::Routine pendingPanelCall_;
    bool isGameover_ = false;
};
