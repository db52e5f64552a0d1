/*
 * Drives the result screen of a network battle inside the real play scene, on one device and then
 * on two. The single-device tests call Show themselves and step the virtual clock through the
 * stages in order: background and empty title, title text, button. The two-device test lets
 * computers play until a board is over, so there the match itself brings the screen up. It takes
 * the visible button as the sign that a result is complete.
 */
#include "net/NetworkGameoverMenu.h"

#include <gtest/gtest.h>

#include "NetworkScreensFixture.h"
#include "board/BoardController.h"
#include "board/GameStateManager.h"
#include "device/DeviceCallManager.h"
#include "net/AINetworkControl.h"

namespace {

using screens_test::ScreenDevice;
using screens_test::ScreenPair;

// Answers null while the loaded scene has no such node, so it can be polled during a match. The
// node is found even when inactive, which lets the tests fetch the menu before Show.
NetworkGameoverMenu* ResultScreen(ScreenDevice& device) {
    engine::Node* node = device.Find("/UI Root/NetworkGameoverMenu");
    return node ? node->GetComponent<NetworkGameoverMenu>() : nullptr;
}

TEST(NetworkGameoverMenu, TheResultComesInStepsAndHidesTheInGameControlsWhenFirstShown) {
    netlayer::MemoryNetwork network;
    ScreenDevice device(network, {});
    device.engine().LoadSceneNow(network_battle::sceneName);
    device.engine().StepFrames(10);  // the in-game controls are up
    ASSERT_TRUE(device.Find("/UI Root/InGameGUIControl/ControlKeys")->activeSelf());
    NetworkGameoverMenu* menu = ResultScreen(device);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->node().activeSelf());  // starts inactive
    GameStateManager* state = device.Find("/GameState")->GetComponent<GameStateManager>();
    EXPECT_EQ(state->networkGameoverMenu, menu);

    // Both passes use the same menu, so the second Show comes with the first result still on
    // screen. That is why the checks that a part is still hidden run only in the win pass.
    for (bool win : {true, false}) {
        SCOPED_TRACE(win);
        menu->Show(win);
        EXPECT_TRUE(menu->node().activeSelf());
        EXPECT_EQ(menu->winState, win);
        auto shown = [](engine::Node* n) { return n->activeSelf(); };
        const int first = engine::FramesFor(NetworkGameoverMenu::backgroundDelay);
        const int second = engine::FramesFor(NetworkGameoverMenu::titleDelay);
        const int third = engine::FramesFor(NetworkGameoverMenu::buttonDelay);
        if (win) {  // the first time: nothing of it yet
            // Stops one frame short of the background's delay; the two frames stepped next end one
            // frame past it, at first + 1.
            device.engine().StepFrames(first - 1);
            EXPECT_FALSE(shown(menu->background));
            EXPECT_FALSE(shown(menu->title));
        } else {
            device.engine().StepFrames(first - 1);
        }
        device.engine().StepFrames(2);
        EXPECT_TRUE(shown(menu->background));
        EXPECT_TRUE(shown(menu->title));
        if (win) {
            // The title node is already active here but stays blank until its own delay has run,
            // so being visible does not mean the text is set.
            EXPECT_EQ(menu->title->text->text, "");
            EXPECT_FALSE(shown(menu->button));
        }
        device.engine().StepFrames(second);
        EXPECT_EQ(menu->title->text->text, win ? "You Win" : "You Loss");
        if (win) {
            EXPECT_FALSE(shown(menu->button));
        }
        // The delays add up: by now first + second + third + 2 frames have passed since Show, the
        // extra two being slack for rounding at the stage borders.
        device.engine().StepFrames(third + 1);
        EXPECT_TRUE(shown(menu->button));
    }
    // The control keys are gone with the rest of the in-game controls.
    engine::Node* keys = device.Find("/UI Root/InGameGUIControl/ControlKeys");
    ASSERT_NE(keys, nullptr);
    EXPECT_FALSE(keys->activeSelf());
}

TEST(NetworkGameoverMenu, NeitherTheBackKeyNorThePauseKeyBringsThePausePanelOverTheResult) {
    for (engine::Key key : {engine::Key::Escape, engine::Key::P}) {
        SCOPED_TRACE(key == engine::Key::Escape ? "Escape" : "P");
        netlayer::MemoryNetwork network;
        ScreenDevice device(network, {});
        DeviceCallManager::share(device.engine());  // the back key
        device.engine().LoadSceneNow(network_battle::sceneName);
        device.engine().StepFrames(10);
        NetworkGameoverMenu* menu = ResultScreen(device);
        ASSERT_NE(menu, nullptr);
        engine::Node* panel = device.Find("/UI Root/InGameGUIControl/OptionMenu");
        ASSERT_NE(panel, nullptr);
        // One press followed by 15 frames, so that the panel has settled before its state is read.
        auto press = [&] {
            device.engine().inputQueue().PressKey(key);
            device.engine().StepFrames(15);
        };
        // Before the match ends the key opens the panel as usual, and closes it again.
        press();
        // Proves that this key does work the panel in this scene; otherwise the checks after Show
        // would pass even with a dead key. The second press leaves the panel closed for them.
        ASSERT_TRUE(panel->activeSelf());
        press();
        ASSERT_FALSE(panel->activeSelf());

        menu->Show(false);
        press();  // while the result comes in
        EXPECT_FALSE(panel->activeSelf());
        // Waits the full sum of the three delays on top of the frames the press already took, so
        // the button must be up.
        device.engine().StepSeconds(NetworkGameoverMenu::backgroundDelay +
                                    NetworkGameoverMenu::titleDelay +
                                    NetworkGameoverMenu::buttonDelay);
        ASSERT_TRUE(menu->button->activeSelf());
        press();  // and once it is all there
        EXPECT_FALSE(panel->activeSelf());
        // The key must not dismiss the result or leave the scene either.
        EXPECT_TRUE(menu->node().activeSelf());
        EXPECT_TRUE(menu->background->activeSelf());
        EXPECT_EQ(device.engine().sceneName(), network_battle::sceneName);
    }
}

TEST(NetworkGameoverMenu,
     AComputerAgainstComputerMatchEndsWithYouWinOnOneDeviceAndYouLossOnTheOther) {
    ScreenPair pair;
    // Set before joining, hence before either device loads its battle scene.
    network_battle::AutoplayLevel(pair.host.engine()) = 5;
    network_battle::AutoplayLevel(pair.joiner.engine()) = 5;
    ASSERT_TRUE(pair.JoinThroughTheScreens());
    ASSERT_TRUE(
        pair.StepUntil([&] { return pair.host.inPlayScene() && pair.joiner.inPlayScene(); }));
    pair.sockets = false;  // the match runs on the in-memory network alone
    ASSERT_NE(pair.host.Find("/MainBoard/PlayerBoard")->GetComponent<AINetworkControl>(), nullptr);
    // The button is the last stage, so once it shows the title text is final and can be read.
    auto over = [](ScreenDevice& d) {
        NetworkGameoverMenu* menu = ResultScreen(d);
        return menu && menu->button->activeSelf();
    };
    // Both devices must finish, since each brings up its own result. The limit is 60 * 30 * 30 =
    // 54,000, room for a long match between equal levels.
    ASSERT_TRUE(pair.StepUntil([&] { return over(pair.host) && over(pair.joiner); }, 60 * 30 * 30));
    const std::string hostText = ResultScreen(pair.host)->title->text->text;
    const std::string joinerText = ResultScreen(pair.joiner)->title->text->text;
    auto ownBoardOver = [](ScreenDevice& d) {
        return d.Find("/MainBoard/PlayerBoard")->GetComponent<BoardController>()->isGameOver;
    };
    // Exactly one side loses: if the host's own board is over, the host reads "You Loss", the
    // joiner "You Win", and the joiner's board is not over. A draw would fail here.
    EXPECT_NE(hostText, joinerText);
    EXPECT_EQ(hostText, ownBoardOver(pair.host) ? "You Loss" : "You Win");
    EXPECT_EQ(joinerText, ownBoardOver(pair.joiner) ? "You Loss" : "You Win");
    EXPECT_NE(ownBoardOver(pair.host), ownBoardOver(pair.joiner));

    // Its button leaves the match for the main menu.
    pair.host.Find("/UI Root/NetworkGameoverMenu/Button/MainMenu")
        ->GetComponent<ScreenButton>()
        ->OnScreenTouched();
    // A few steps let the scene change take effect; leaving must also shut down the host's
    // network.
    pair.Step(5);
    EXPECT_EQ(pair.host.engine().sceneName(), "MainMenu");
    EXPECT_FALSE(pair.host.control->isNetworkActive());
}

}  // namespace
