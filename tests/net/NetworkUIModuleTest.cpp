/*
 * Drives the network menus as a player would, on in-memory devices, and checks which screen shows
 * after an error, a lost match or a trip through the lobby scene. StartBattle brings a host and a
 * joiner into a running match; tests then break the connection from one side and reload the main
 * menu. What links the steps is the isDisconnected flag of each device's network control, which
 * outlives a scene change and is read when the menus are built again.
 */
#include "net/NetworkUIModule.h"

#include <gtest/gtest.h>

#include "NetworkScreensFixture.h"
#include "board/BoardController.h"

namespace {

using screens_test::ScreenDevice;
using screens_test::ScreenPair;

TEST(NetworkUIModule, WithoutDiscoveryBothWaysInShowTheNetworkErrorScreen) {
    netlayer::MemoryNetwork network;
    screens_test::ScreenDeviceOptions options;
    options.broadcastAddress = "not-an-address";  // the facility cannot start; nothing is sent
    options.discoveryPort = netlayer::testing::FreeLoopbackPort();
    ScreenDevice device(network, options);
    int previousMenuDown = 0;
    // Counts the calls of this hook, which must come once for each way in, even though the network
    // fails to start.
    device.menus()->disableNetUIPreviousMenu = [&] { ++previousMenuDown; };

    // Both rounds use one device, so the second also shows that the error screen can open again
    // after it was closed. The counters add up: 1 after CreateBattle, 2 after FindBattle.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        if (way == 0) {
            device.menus()->CreateBattle(2);
        } else {
            device.menus()->FindBattle();
        }
        EXPECT_EQ(previousMenuDown, way + 1);
        device.engine().StepFrames(10);
        EXPECT_TRUE(device.ScreenShown("NetworkError"));
        EXPECT_FALSE(device.ScreenShown("GameRoom"));
        EXPECT_FALSE(device.ScreenShown("FindBattle"));
        EXPECT_FALSE(device.control->isNetworkActive());
        // Set by hand so that the button has something to clear; otherwise the next check would
        // pass without it doing anything.
        device.control->isDisconnected = true;
        device.Click("NetworkError/Button");
        EXPECT_FALSE(device.control->isDisconnected);
        EXPECT_EQ(device.backToMainMenu, way + 1);
        device.engine().StepFrames(10);
        EXPECT_FALSE(device.ScreenShown("NetworkError"));
    }
}

TEST(NetworkUIModule, TheMenusAreTheSharedOnesOfTheirSceneAndTheLobbysWhileTheyLast) {
    netlayer::MemoryNetwork network;
    ScreenDevice device(network, {});
    device.engine().Step();
    NetworkUIModule* menus = device.menus();
    ASSERT_NE(menus, nullptr);
    // The control outlives the scene, so its pointer and callback into the menus must be gone once
    // the menus are. The checks after the scene change look for exactly that.
    EXPECT_EQ(device.control->menus, menus);
    EXPECT_TRUE(static_cast<bool>(device.control->addBattleDetail));
    device.engine().LoadScene(network_battle::sceneName);
    device.engine().StepFrames(2);
    EXPECT_EQ(device.menus(), nullptr);
    EXPECT_EQ(device.control->menus, nullptr);
    EXPECT_FALSE(static_cast<bool>(device.control->addBattleDetail));
}

// Both in the play scene with the match under way.
void StartBattle(ScreenPair& pair) {
    // A failed ASSERT leaves only this helper, not the test that called it. Callers must therefore
    // check HasFatalFailure before they go on.
    ASSERT_TRUE(pair.JoinThroughTheScreens());
    ASSERT_TRUE(pair.StepUntil(
        [&] {
            // Looked up anew on each try, because the boards exist only once the play scene has
            // replaced the menus. The null checks come before activeBlock for the same reason.
            auto board = [](ScreenDevice& d) -> BoardController* {
                engine::Node* node = d.Find("/MainBoard/PlayerBoard");
                return node ? node->GetComponent<BoardController>() : nullptr;
            };
            return pair.host.inPlayScene() && pair.joiner.inPlayScene() && board(pair.host) &&
                   board(pair.joiner) && board(pair.host)->activeBlock() &&
                   board(pair.joiner)->activeBlock();
        },
        900));
}

TEST(NetworkUIModule, AJoinerThatLostTheServerInAMatchSeesTheLostConnectionScreenInTheMainMenu) {
    ScreenPair pair;
    StartBattle(pair);
    if (HasFatalFailure()) return;
    pair.host.control->ApplicationSentToBackground();  // the host leaves the match
    // The joiner learns of the loss over the network, so it gets up to 120 frames for the flag to
    // rise.
    ASSERT_TRUE(pair.StepUntil([&] { return pair.joiner.control->isDisconnected; }, 120));
    EXPECT_TRUE(pair.host.control->isDisconnected);

    // Both return to the main menu; the joiner's opens with the lost-connection screen over it.
    pair.sockets = false;
    // Building the main menu calls CheckLostConnection, which finds the flag still set from the
    // match, shows the screen and hides the main panel.
    pair.joiner.engine().LoadScene("MainMenu");
    pair.Step(10);
    ASSERT_EQ(pair.joiner.engine().sceneName(), "MainMenu");
    EXPECT_TRUE(pair.joiner.ScreenShown("Disconnected"));
    EXPECT_FALSE(pair.joiner.MainMenuShown());
    // The button has to clear the flag as well as bring the panel back, or the next main menu
    // would open with the same screen.
    pair.joiner.Click("Disconnected/Button");
    pair.Step(10);
    EXPECT_FALSE(pair.joiner.ScreenShown("Disconnected"));
    EXPECT_TRUE(pair.joiner.MainMenuShown());
    EXPECT_FALSE(pair.joiner.control->isDisconnected);
}

TEST(NetworkUIModule, AHostWhoseJoinerLeftReturnsToTheMainMenuAsUsual) {
    ScreenPair pair;
    StartBattle(pair);
    if (HasFatalFailure()) return;
    // Here the joiner leaves by itself. The host sees the loss on the other board but its own flag
    // stays down, so its main menu opens without the lost-connection screen.
    pair.joiner.control->GameDisconnected();
    pair.Step(30);
    // The host's mirror of the joiner's board says the connection is gone.
    engine::Node* other = pair.host.Find("/OtherBoard/OtherBoard");
    ASSERT_NE(other, nullptr);
    engine::Node* loss = other->GetComponent<BoardController>()->lossMessage.get();
    ASSERT_NE(loss, nullptr);
    EXPECT_TRUE(loss->activeSelf());
    EXPECT_EQ(loss->text->text, pair.host.engine().localization().Get("k_connectionLost"));
    pair.host.engine().LoadScene("MainMenu");
    pair.Step(10);
    EXPECT_FALSE(pair.host.control->isDisconnected);
    EXPECT_FALSE(pair.host.ScreenShown("Disconnected"));
    EXPECT_TRUE(pair.host.MainMenuShown());
}

TEST(NetworkUIModule, TheLobbySceneOpensAsAskedAndLeadsBackToTheMainMenu) {
    ScreenPair pair;
    pair.sockets = false;
    network_lobby::Open(pair.host.engine(), network_lobby::Entry::Create);
    pair.Step(10);
    ASSERT_EQ(pair.host.engine().sceneName(), network_lobby::sceneName);
    EXPECT_TRUE(pair.host.ScreenShown("GameRoom"));
    EXPECT_TRUE(pair.host.control->isHost);
    EXPECT_TRUE(pair.host.control->isNetworkActive());
    // Closing the room in the lobby scene changes the scene back to the main menu and also shuts
    // the network down, so no host keeps running behind the menu.
    pair.host.Click("GameRoom/CloseButton");
    pair.Step(10);
    EXPECT_EQ(pair.host.engine().sceneName(), "MainMenu");
    EXPECT_FALSE(pair.host.control->isNetworkActive());

    network_lobby::Open(pair.joiner.engine(), network_lobby::Entry::Find);
    pair.Step(10);
    EXPECT_TRUE(pair.joiner.ScreenShown("FindBattle"));
    EXPECT_TRUE(pair.joiner.control->addressControl->isListening());

    // Nothing lost: the main menu stays; lost: the lobby scene shows the screen.
    EXPECT_FALSE(network_lobby::CheckLostConnection(pair.host.engine()));
    pair.host.control->isDisconnected = true;
    // True tells the caller that the lobby scene is taking over. Unlike the module's own check,
    // which shows the screen within the current scene, this one leaves the main menu scene.
    EXPECT_TRUE(network_lobby::CheckLostConnection(pair.host.engine()));
    pair.Step(10);
    EXPECT_EQ(pair.host.engine().sceneName(), network_lobby::sceneName);
    EXPECT_TRUE(pair.host.ScreenShown("Disconnected"));
}

}  // namespace
