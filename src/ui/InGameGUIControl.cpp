/*
 * Sorts the screen into one of four classes by its height over width when the scene starts, and
 * shortly after places the buttons to suit through EnableButtons. Opening the pause panel happens
 * in two halves: the panel, the keys and the pause change at once, and the view buttons follow
 * after panelDelay through Later. Closing mirrors this, with the boards resuming in the late half.
 * Both directions share pendingPanelCall_, so a new change or Gameover drops whatever was still
 * waiting. Once isGameover_ is set, the back key no longer toggles the panel.
 */
#include "ui/InGameGUIControl.h"

#include "board/BoardController.h"
#include "board/GameStateManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "ui/InterfaceRoot.h"
#include "ui/MenuEffect.h"

namespace {

// Accepts a null node, because a scene may leave buttons out, as single mode does with
// viewButton2.
void SetShown(engine::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

}  // namespace

InGameGUIControl::ScreenClass InGameGUIControl::ScreenClassOf(float ratio) {
    if (ratio <= padMaxRatio) return ScreenClass::Pad;
    if (ratio < sixteenToTenMinRatio) return ScreenClass::Phone3To2;
    if (ratio < sixteenToTenMaxRatio) return ScreenClass::SixteenToTen;
    return ScreenClass::Other;
}

void InGameGUIControl::Start() {
    // Height over width straight from the pixels, so that a 1000 x 1400 screen is exactly 1.4.
    const engine::Rect screen =
        cam ? cam->pixelRect()
            : engine::Rect{0, 0, float(engine().screen().width), float(engine().screen().height)};
    // A screen without width counts as square, which avoids a division by zero and lands in the
    // Pad class.
    ratio = screen.width > 0 ? screen.height / screen.width : 1.0f;
    const ScreenClass screenClass = ScreenClassOf(ratio);
    isPadResolution = screenClass == ScreenClass::Pad;
    isPhone4Resolution = screenClass == ScreenClass::Phone3To2;
    is16To10Resolution = screenClass == ScreenClass::SixteenToTen;
    if (isPadResolution && root) root->referenceWidth = padReferenceWidth;

    // The mode is read from the view buttons: viewButton1 alone means a single board, and a scene
    // without it gets the two-board layout.
    isSingleMode = viewButton1 && !viewButton2;
    isNetworkBattle = netManager != nullptr;

    // The demonstration is only watched: no option button, no control keys.
    if (isDemoScene()) {
        DemoButton->SetActive(true);
        return;
    }
    Invoke([this] { EnableButtons(); }, enableButtonsDelay);
}

void InGameGUIControl::EnableButtons() {
    if (beforeButtonsPlaced) beforeButtonsPlaced();
    // Without a reference point the offsets count from the origin. With one at (-300, -600, 0),
    // the Pad's option button lands at (-240, -540, 0).
    const engine::Vec3 r = referencePoint ? referencePoint->localPosition : engine::Vec3{};
    const bool twoBoards = !isSingleMode;
    engine::Vec3 option{};
    // These defaults, with view1 moved aside for a second board, stand unless a Pad shows two
    // boards; the other classes move the option button alone.
    engine::Vec3 keys{0, r.y + 284, 0};
    engine::Vec3 view1{0, r.y + 40, 0};
    engine::Vec3 view2{-160, r.y + 40, 0};
    if (twoBoards) view1 = {160, r.y + 40, 0};

    if (isPadResolution) {
        option = {r.x + 60, r.y + 60, r.z};
        if (twoBoards) {
            keys = {220, r.y + 284, 0};
            view1 = {220, r.y + 40, 0};
            view2 = {-310, r.y + 40, 0};
        }
    } else if (isPhone4Resolution) {
        option = twoBoards ? engine::Vec3{r.x + 50, r.y + 450, r.z} : engine::Vec3{230, 280, 0};
    } else if (is16To10Resolution) {
        option = twoBoards ? engine::Vec3{-260, -90, 0} : engine::Vec3{245, 310, 0};
    } else {
        option = {r.x + 50, r.y + 450, r.z};
    }

    if (optionButton) optionButton->localPosition = option;
    if (controlKeys) controlKeys->node().localPosition = keys;
    if (viewButton1) viewButton1->localPosition = view1;
    if (viewButton2) viewButton2->localPosition = view2;
    SetShown(optionButton, true);
    if (controlKeys) controlKeys->node().SetActive(true);
    if (onButtonsPlaced) onButtonsPlaced();
}

// Without a first board the answer is yes; otherwise board1's match decides for both boards.
bool InGameGUIControl::PausesBoards() const {
    return !board1 || board1->match->canPause();
}

void InGameGUIControl::SetBoardsPaused(bool paused) {
    // A network battle runs on while a player looks at the panel.
    if (!PausesBoards()) return;
    // Through the boards' one place for operations, so that a replay pauses them alike.
    for (BoardController* board : {board1, board2}) {
        if (board) board->Apply({BoardOperation::Kind::Pause, paused ? 1 : 0});
    }
}

void InGameGUIControl::SetViewButtonsActive(bool active) {
    SetShown(viewButton1, active);
    SetShown(viewButton2, active);
}

void InGameGUIControl::OnClickOptionKey() {
    if (optionMenu) optionMenu->Popup();
    if (controlKeys) controlKeys->GoDown();
    SetShown(optionButton, false);
    SetBoardsPaused(true);
    pendingPanelCall_.Stop();
    pendingPanelCall_ = Later(&InGameGUIControl::DelayPopupViewButton);
}

// Takes the operation as a member pointer, so opening and closing share one wait. Callers keep the
// result in pendingPanelCall_, the handle that Stop cancels.
engine::Routine InGameGUIControl::Later(void (InGameGUIControl::*operation)()) {
    co_await engine::Seconds(panelDelay);
    (this->*operation)();
}

void InGameGUIControl::DelayPopupViewButton() {
    SetViewButtonsActive(true);
}

void InGameGUIControl::OnClickBackFromOptionMenu() {
    if (controlKeys) controlKeys->Popup();
    if (optionMenu) optionMenu->GoDown();
    // A close within 0.2 seconds of the opening finds these buttons not yet shown; stopping the
    // pending call on the next line keeps them from appearing afterwards.
    SetViewButtonsActive(false);
    pendingPanelCall_.Stop();
    pendingPanelCall_ = Later(&InGameGUIControl::DelayPopupOptionButton);
}

// The boards stay paused for the 0.2 seconds after the close, then resume as the option button
// returns.
void InGameGUIControl::DelayPopupOptionButton() {
    SetBoardsPaused(false);
    SetShown(optionButton, true);
}

void InGameGUIControl::RemoteLoadOptionMenu() {
    if (isGameover_) return;
    // The panel's node, not a flag kept here, tells whether it is open, so a panel hidden by other
    // means is still toggled from its real state.
    if (optionMenu && optionMenu->node().activeSelf()) {
        OnClickBackFromOptionMenu();
    } else {
        OnClickOptionKey();
    }
}

void InGameGUIControl::OnBackKey() {
    if (isDemoScene()) {
        OnClickMainMenu();
    } else {
        RemoteLoadOptionMenu();
    }
}

void InGameGUIControl::OnClickMainMenu() {
    // Leaving a network match ends this device's part in it first.
    if (onLeaveGame) onLeaveGame();
    engine().LoadScene("MainMenu");
}

void InGameGUIControl::OnClickPlayAgain() {
    engine().LoadScene(engine().sceneName());
}

void InGameGUIControl::Gameover() {
    isGameover_ = true;
    // Stopped before the hiding, since a waiting call would bring back the view buttons or the
    // option button up to 0.2 seconds later. The panel and keys are then switched off directly,
    // without GoDown.
    pendingPanelCall_.Stop();
    if (controlKeys) controlKeys->node().SetActive(false);
    if (optionMenu) optionMenu->node().SetActive(false);
    SetViewButtonsActive(false);
    SetShown(optionButton, false);
}

void InGameGUIControl::TestButton() {
    // Needs both boards and the first one's state; without them, or with attacks off, the press
    // does nothing.
    if (!board1 || !board2 || !board1->state) return;
    GameStateManager& state = *board1->state;
    if (state.isAttackOn) state.AddLine(testAttackLines, board2);
}
