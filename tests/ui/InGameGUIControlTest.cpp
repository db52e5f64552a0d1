/*
 * Builds the interface of a game scene for a chosen screen size and one or two boards, then checks
 * where the buttons go and how the pause panel works with the boards. The constructor wires
 * everything before the first frame, and Start steps past the delay after which the buttons are
 * placed. Opening and closing the panel each act in two halves, one at once and one 0.2 s later,
 * so tests look on both sides of that delay. A newer press or the end of the game voids a half
 * still pending.
 */
#include "ui/InGameGUIControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "board/BoardController.h"
#include "board/GameStateManager.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "net/NetworkBoard.h"
#include "ui/InterfaceRoot.h"
#include "ui/MenuEffect.h"

namespace {

using engine::Vec3;
using ScreenClass = InGameGUIControl::ScreenClass;

struct SceneOptions {
    // With a width of 1000 the height reads directly as the ratio: 1777 is 1.777, a screen in none
    // of the special classes.
    int width = 1000;
    int height = 1777;
    int boards = 1;  // 1: single game (one view button), 2: battle
    bool demo = false;
};

// The interface of a game scene: root, camera, panels and buttons, with one or two bare boards.
class GuiScene {
public:
    explicit GuiScene(SceneOptions options = {}) : engine_(Options()) {
        // The size has to be in place before gui works out its ratio, which it has done by the end
        // of the first frame.
        engine_.screen().width = options.width;
        engine_.screen().height = options.height;
        // Stands in for the real menu and only counts its loads. It holds this, so the scene must
        // stay where it was built.
        engine_.RegisterScene("MainMenu", [this](engine::Engine&) { ++mainMenuLoads; });

        engine::Node& uiRoot = engine_.CreateNode("UI Root");
        root = &uiRoot.AddComponent<InterfaceRoot>();
        engine::Node& camNode = engine_.CreateNode("Camera", &uiRoot);
        cam = &camNode.AddComponent<engine::Camera>();
        engine::Node& guiNode = engine_.CreateNode("InGameGUIControl", &uiRoot);
        gui = &guiNode.AddComponent<InGameGUIControl>();
        gui->root = root;
        gui->cam = cam;
        gui->referencePoint = &engine_.CreateNode("Reference", &uiRoot);
        // Three different values, none of them 0, so a button placed from this point is told apart
        // from one placed at a fixed position.
        gui->referencePoint->localPosition = {10, 20, 30};
        // The buttons and panels start hidden, so one that shows later was switched on by gui.
        gui->optionButton = Hidden("OptionButton", uiRoot);
        gui->optionMenu = &Hidden("OptionMenu", uiRoot)->AddComponent<MenuEffect>();
        gui->controlKeys = &Hidden("ControlKeys", uiRoot)->AddComponent<MenuEffect>();
        gui->viewButton1 = Hidden("ViewButton1", uiRoot);

        engine::Node& game = engine_.CreateNode("Game");
        state = &engine_.CreateNode("State", &game).AddComponent<GameStateManager>();
        board1 = &engine_.CreateNode("Board1", &game).AddComponent<BoardController>();
        board1->state = state;
        state->board1 = board1;
        gui->board1 = board1;
        // In a single game board2 and viewButton2 stay null, and gui has to cope with that.
        if (options.boards == 2) {
            gui->viewButton2 = Hidden("ViewButton2", uiRoot);
            board2 = &engine_.CreateNode("Board2", &game).AddComponent<BoardController>();
            board2->state = state;
            state->board2 = board2;
            gui->board2 = board2;
        }
        // Setting this button is all that makes the scene a demonstration.
        if (options.demo) gui->DemoButton = Hidden("DemoButton", uiRoot);
    }

    static engine::Engine::Options Options() {
        engine::Engine::Options o;
        o.seed = 1;
        o.store = std::make_unique<engine::MemoryStore>();
        return o;
    }
    // The node belongs to the engine; the pointer is only for wiring.
    engine::Node* Hidden(const std::string& name, engine::Node& parent) {
        engine::Node& node = engine_.CreateNode(name, &parent);
        node.SetActive(false);
        return &node;
    }
    // Past the start and the 0.1 s before the buttons are placed.
    void Start() { engine_.StepFrames(4); }
    // Frames last 1/30 s: three make up the 0.1 s before placement and six the 0.2 s of the pause
    // panel.
    void Step(int frames = 1) { engine_.StepFrames(frames); }
    engine::Engine& engine() { return engine_; }

    // A null node counts as not shown, so the optional buttons can be asked about in any scene.
    bool shown(engine::Node* node) const { return node && node->activeSelf(); }
    bool pauseShown() const { return gui->optionMenu->node().activeSelf(); }
    bool keysShown() const { return gui->controlKeys->node().activeSelf(); }

    engine::Engine engine_;
    InterfaceRoot* root = nullptr;
    engine::Camera* cam = nullptr;
    InGameGUIControl* gui = nullptr;
    GameStateManager* state = nullptr;
    BoardController* board1 = nullptr;
    BoardController* board2 = nullptr;
    int mainMenuLoads = 0;
};

TEST(InGameGUIControlTest, ScreenClassesMeetAtTheirExactBoundaries) {
    struct Case {
        int width, height;
        ScreenClass expected;
    };
    // The ratio is height over width. Pad reaches up to and including 1.4, the next class ends
    // just below 1.59, and SixteenToTen runs from 1.59 to just over 1.616. A screen wider than it
    // is high, such as 1400 x 1000 at 0.71, is a Pad too.
    const Case cases[] = {
        {1000, 1000, ScreenClass::Pad},          {1000, 1400, ScreenClass::Pad},
        {1000, 1401, ScreenClass::Phone3To2},    {1000, 1500, ScreenClass::Phone3To2},
        {1000, 1589, ScreenClass::Phone3To2},    {1000, 1590, ScreenClass::SixteenToTen},
        {1000, 1600, ScreenClass::SixteenToTen}, {1000, 1616, ScreenClass::SixteenToTen},
        {1000, 1617, ScreenClass::Other},        {1080, 1920, ScreenClass::Other},
        {1400, 1000, ScreenClass::Pad},
    };
    for (const Case& c : cases) {
        GuiScene scene({c.width, c.height});
        // One frame is enough for the ratio and the class flags; only the placing of buttons waits
        // longer.
        scene.Step();
        const InGameGUIControl& gui = *scene.gui;
        EXPECT_FLOAT_EQ(gui.ratio, float(c.height) / float(c.width));
        EXPECT_EQ(InGameGUIControl::ScreenClassOf(gui.ratio), c.expected)
            << c.width << " x " << c.height;
        // For Other, all three flags are false.
        EXPECT_EQ(gui.isPadResolution, c.expected == ScreenClass::Pad);
        EXPECT_EQ(gui.isPhone4Resolution, c.expected == ScreenClass::Phone3To2);
        EXPECT_EQ(gui.is16To10Resolution, c.expected == ScreenClass::SixteenToTen);
        // Only the pad class widens the interface.
        EXPECT_EQ(scene.root->referenceWidth,
                  c.expected == ScreenClass::Pad ? 1400.0f : InterfaceRoot::defaultReferenceWidth);
    }
    // The limits themselves, without the rounding of a division: 1.4 still belongs to the class
    // below it, while 1.59 and 1.6161617 already belong to the class above.
    EXPECT_EQ(InGameGUIControl::ScreenClassOf(1.4f), ScreenClass::Pad);
    EXPECT_EQ(InGameGUIControl::ScreenClassOf(1.59f), ScreenClass::SixteenToTen);
    EXPECT_EQ(InGameGUIControl::ScreenClassOf(1.6161617f), ScreenClass::Other);
}

TEST(InGameGUIControlTest, ButtonsArePlacedByScreenClassAndBoardCount) {
    // R = (10, 20, 30).
    struct Case {
        int height;
        int boards;
        Vec3 option, keys, view1, view2;
    };
    // One height for each class, with one and two boards. A z of 30 goes with places reckoned from
    // R: (70, 80, 30) is R + (60, 60, 0), and (60, 470, 30) is R + (50, 450, 0). The empty view2
    // of a single game is never compared.
    const Case cases[] = {
        {1400, 1, {70, 80, 30}, {0, 304, 0}, {0, 60, 0}, {}},
        {1400, 2, {70, 80, 30}, {220, 304, 0}, {220, 60, 0}, {-310, 60, 0}},
        {1500, 1, {230, 280, 0}, {0, 304, 0}, {0, 60, 0}, {}},
        {1500, 2, {60, 470, 30}, {0, 304, 0}, {160, 60, 0}, {-160, 60, 0}},
        {1600, 1, {245, 310, 0}, {0, 304, 0}, {0, 60, 0}, {}},
        {1600, 2, {-260, -90, 0}, {0, 304, 0}, {160, 60, 0}, {-160, 60, 0}},
        {1777, 1, {60, 470, 30}, {0, 304, 0}, {0, 60, 0}, {}},
        {1777, 2, {60, 470, 30}, {0, 304, 0}, {160, 60, 0}, {-160, 60, 0}},
    };
    for (const Case& c : cases) {
        GuiScene scene({1000, c.height, c.boards});
        // Three frames are still too early; the fourth places the buttons and shows them.
        scene.Step(3);
        EXPECT_FALSE(scene.shown(scene.gui->optionButton)) << "placed only after 0.1 s";
        scene.Step();
        InGameGUIControl& gui = *scene.gui;
        EXPECT_EQ(gui.isSingleMode, c.boards == 1);
        EXPECT_EQ(gui.optionButton->localPosition, c.option) << c.height << ", " << c.boards;
        EXPECT_EQ(gui.controlKeys->node().localPosition, c.keys) << c.height << ", " << c.boards;
        EXPECT_EQ(gui.viewButton1->localPosition, c.view1) << c.height << ", " << c.boards;
        if (c.boards == 2) {
            EXPECT_EQ(gui.viewButton2->localPosition, c.view2) << c.height;
        }
        EXPECT_TRUE(scene.shown(gui.optionButton));
        EXPECT_TRUE(scene.keysShown());
        EXPECT_FALSE(scene.shown(gui.viewButton1)) << "view buttons wait for the pause panel";
    }
}

TEST(InGameGUIControlTest, ThePausePanelPausesTheBoardsAndShowsTheViewButtonsLater) {
    GuiScene scene({1000, 1777, 2});
    scene.Start();
    InGameGUIControl& gui = *scene.gui;
    // Pausing the boards and swapping the button for the panel happen at once; the view buttons
    // come with the delayed half.
    gui.OnClickOptionKey();
    EXPECT_TRUE(scene.pauseShown());
    EXPECT_FALSE(scene.shown(gui.optionButton));
    EXPECT_TRUE(scene.board1->isPause);
    EXPECT_TRUE(scene.board2->isPause);
    // Five frames are 0.167 s, one short of the delay.
    scene.Step(5);
    EXPECT_FALSE(scene.keysShown()) << "sent down";
    EXPECT_FALSE(scene.shown(gui.viewButton1));
    scene.Step();  // 0.2 s
    EXPECT_TRUE(scene.shown(gui.viewButton1));
    EXPECT_TRUE(scene.shown(gui.viewButton2));

    gui.OnClickBackFromOptionMenu();
    EXPECT_FALSE(scene.shown(gui.viewButton1)) << "hidden at once";
    EXPECT_FALSE(scene.shown(gui.viewButton2));
    EXPECT_TRUE(scene.keysShown());
    scene.Step(5);
    EXPECT_TRUE(scene.board1->isPause) << "the boards rest until the panel has gone";
    EXPECT_FALSE(scene.shown(gui.optionButton));
    EXPECT_FALSE(scene.pauseShown());
    scene.Step();
    EXPECT_FALSE(scene.board1->isPause);
    EXPECT_FALSE(scene.board2->isPause);
    EXPECT_TRUE(scene.shown(gui.optionButton));
}

// One call both opens and closes, depending on whether the panel is up. The ten frames between the
// calls are 0.33 s, enough for each delayed half to finish.
TEST(InGameGUIControlTest, TheBackKeyTogglesThePausePanel) {
    GuiScene scene;
    scene.Start();
    scene.gui->RemoteLoadOptionMenu();
    EXPECT_TRUE(scene.pauseShown());
    EXPECT_TRUE(scene.board1->isPause);
    scene.Step(10);
    scene.gui->RemoteLoadOptionMenu();
    scene.Step(10);
    EXPECT_FALSE(scene.pauseShown());
    EXPECT_FALSE(scene.board1->isPause);
    EXPECT_TRUE(scene.keysShown());
    scene.gui->RemoteLoadOptionMenu();
    EXPECT_TRUE(scene.pauseShown());
}

TEST(InGameGUIControlTest, AQuickSecondPressCancelsTheFirstPressesDelayedHalf) {
    GuiScene scene({1000, 1777, 2});
    scene.Start();
    InGameGUIControl& gui = *scene.gui;
    gui.OnClickOptionKey();
    scene.Step(10);
    // Back and at once into the panel again: the boards must not resume under it.
    gui.OnClickBackFromOptionMenu();
    // Two frames are less than the six of the delay, so the boards' resuming is still pending when
    // the panel opens again.
    scene.Step(2);
    gui.OnClickOptionKey();
    // Long past 0.2 s: had the old half survived, the boards would be running by now.
    scene.Step(20);
    EXPECT_TRUE(scene.board1->isPause);
    EXPECT_TRUE(scene.board2->isPause);
    EXPECT_FALSE(scene.shown(gui.optionButton));
    EXPECT_TRUE(scene.pauseShown());
    // Into the panel and straight out: no view buttons left over the game.
    gui.OnClickBackFromOptionMenu();
    scene.Step(20);
    gui.OnClickOptionKey();
    // This time the showing of the view buttons is pending, and going back has to void it.
    scene.Step(2);
    gui.OnClickBackFromOptionMenu();
    scene.Step(20);
    EXPECT_FALSE(scene.shown(gui.viewButton1));
    EXPECT_FALSE(scene.shown(gui.viewButton2));
    EXPECT_FALSE(scene.board1->isPause);
    EXPECT_TRUE(scene.shown(gui.optionButton));
    EXPECT_FALSE(scene.pauseShown());
}

TEST(InGameGUIControlTest, ANetworkBattleIsNeverPaused) {
    GuiScene scene({1000, 1777, 2});
    scene.Start();
    // Both boards of a network match, as the network battle scene makes them.
    for (BoardController* board : {scene.board1, scene.board2}) {
        // Added after Start, so whether a match may be paused has to be decided at the click and
        // not when the scene starts.
        auto& network = board->node().AddComponent<NetworkBoard>();
        network.board = board;
        board->commands = &network;
        board->match = &network;
    }
    scene.gui->OnClickOptionKey();
    scene.Step(10);
    // The panel still opens in a network match; only the pausing of the boards is left out.
    EXPECT_TRUE(scene.pauseShown());
    EXPECT_FALSE(scene.board1->isPause);
    EXPECT_FALSE(scene.board2->isPause);
    scene.board1->isPause = true;  // whatever else set it, leaving the panel leaves it alone
    scene.gui->OnClickBackFromOptionMenu();
    scene.Step(10);
    EXPECT_TRUE(scene.board1->isPause);
}

TEST(InGameGUIControlTest, TheDemonstrationShowsItsButtonAndNoControls) {
    GuiScene scene({1000, 1777, 1, true});
    // A full second, well past the 0.1 s, so the controls are not merely late.
    scene.Step(30);
    EXPECT_TRUE(scene.shown(scene.gui->DemoButton));
    EXPECT_FALSE(scene.shown(scene.gui->optionButton));
    EXPECT_FALSE(scene.keysShown());
}

TEST(InGameGUIControlTest, MainMenuLoadsTheMainMenuScene) {
    GuiScene scene;
    scene.Start();
    scene.gui->OnClickMainMenu();
    EXPECT_EQ(scene.mainMenuLoads, 0) << "the scene changes at the end of the frame";
    // After this only the counter and the scene name are read, since gui belonged to the scene
    // that was left.
    scene.Step();
    EXPECT_EQ(scene.mainMenuLoads, 1);
    EXPECT_EQ(scene.engine().sceneName(), "MainMenu");
}

TEST(InGameGUIControlTest, GameoverHidesEveryControl) {
    GuiScene scene({1000, 1777, 2});
    scene.Start();
    scene.gui->OnClickOptionKey();
    scene.Step(10);
    scene.gui->OnClickBackFromOptionMenu();
    // Comes in the same frame as the way back, whose delayed half would otherwise show the option
    // button again over the finished game.
    scene.gui->Gameover();
    scene.Step(10);  // the panel's delayed half is void after the end
    EXPECT_FALSE(scene.keysShown());
    EXPECT_FALSE(scene.pauseShown());
    EXPECT_FALSE(scene.shown(scene.gui->viewButton1));
    EXPECT_FALSE(scene.shown(scene.gui->viewButton2));
    EXPECT_FALSE(scene.shown(scene.gui->optionButton));
}

TEST(InGameGUIControlTest, TheTestButtonSendsSixRowsToThePlayerOnlyWithAttacksOn) {
    for (bool attack : {true, false}) {
        GuiScene scene({1000, 1777, 2});
        scene.state->ConfigState(0, attack);
        scene.gui->TestButton();
        // The rows wait in the player's remainLine: six with attacks on, none with them off. The
        // other board gets none either way.
        EXPECT_EQ(scene.board1->remainLine, attack ? 6 : 0);
        EXPECT_EQ(scene.board2->remainLine, 0);
    }
    // With one board nothing is sent, even with attacks on.
    GuiScene single;
    single.state->ConfigState(0, true);
    single.gui->TestButton();
    EXPECT_EQ(single.board1->remainLine, 0);
}

}  // namespace
