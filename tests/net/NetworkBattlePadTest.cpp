// A network battle cannot pause: the pad coming unplugged leaves it running.
#include <gtest/gtest.h>

#include "NetworkScreensFixture.h"
#include "board/BoardController.h"
#include "ui/InGameGUIControl.h"
#include "ui/MenuEffect.h"
#include "ui/PadRemovedPause.h"

namespace {

using screens_test::ScreenDevice;

TEST(NetworkBattlePad, UnpluggingThePadNeitherPausesNorOpensThePausePanel) {
    netlayer::MemoryNetwork network;
    ScreenDevice device(network, {});
    device.engine().LoadSceneNow(network_battle::sceneName);
    // The pad is present for ten frames first, so that the later false is an unplugging met by a
    // running scene and not the state it began in.
    device.engine().inputQueue().SetPadPresent(true);
    device.engine().StepFrames(10);
    engine::Node* gui = device.Find("/UI Root/InGameGUIControl");
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(gui->GetComponent<PadRemovedPause>(), nullptr) << "the scene has it, and it holds";
    auto* menu = gui->GetComponent<InGameGUIControl>();
    // Without this flag the two final checks would say nothing about a network battle.
    ASSERT_TRUE(menu->isNetworkBattle);
    device.engine().inputQueue().SetPadPresent(false);
    device.engine().StepFrames(10);
    // The panel and the board's pause flag are checked apart, since either could change without
    // the other.
    EXPECT_FALSE(menu->optionMenu->node().activeSelf());
    EXPECT_FALSE(menu->board1->isPause);
}

}  // namespace
