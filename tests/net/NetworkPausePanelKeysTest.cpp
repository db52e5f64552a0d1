// In a network battle the pause panel only overlays the running match: while it is up, the
// arrows, Space and the pad move its focus and never the falling block as well. The result
// screen's button takes the keys once it shows.
#include <gtest/gtest.h>

#include <array>

#include "NetworkScreensFixture.h"
#include "board/BlockBaseClass.h"
#include "board/BoardController.h"
#include "net/NetworkGameoverMenu.h"
#include "ui/InGameGUIControl.h"
#include "ui/MenuEffect.h"
#include "ui/MenuFocus.h"

namespace {

using engine::Key;
using screens_test::ScreenDevice;
using screens_test::ScreenPair;

BoardController* PlayerBoard(ScreenDevice& device) {
    engine::Node* node = device.Find("/MainBoard/PlayerBoard");
    return node ? node->GetComponent<BoardController>() : nullptr;
}

struct Falling {
    int x = 0, y = 0, r = 0;
    std::array<int, BoardController::boardSizeY> rows{};
    bool operator==(const Falling&) const = default;
};

Falling Of(const BoardController& board) {
    const BlockBaseClass* block = board.activeBlock();
    Falling f;
    if (block) f = {block->currentX(), block->currentY(), block->currentR(), {}};
    f.rows = board.boardElement;
    return f;
}

TEST(NetworkPausePanelKeys, OverTheRunningMatchTheKeysMoveTheFocusNotTheBlock) {
    ScreenPair pair;
    // No falls by themselves: only keys could move the block.
    for (ScreenDevice* device : {&pair.host, &pair.joiner})
        GameDetailConfig::share(device->engine()).SetGameSpeed(3);
    ASSERT_TRUE(pair.JoinThroughTheScreens());
    ASSERT_TRUE(pair.StepUntil(
        [&] {
            return pair.host.inPlayScene() && pair.joiner.inPlayScene() && PlayerBoard(pair.host) &&
                   PlayerBoard(pair.host)->activeBlock();
        },
        900));
    pair.sockets = false;
    ScreenDevice& host = pair.host;
    BoardController& board = *PlayerBoard(host);
    auto press = [&](Key key) {
        host.engine().inputQueue().PressKey(key);
        pair.Step();
    };
    pair.Step(20);
    const Falling before = Of(board);
    ASSERT_TRUE(board.activeBlock());

    press(Key::P);
    auto* gui = host.Find("/UI Root/InGameGUIControl")->GetComponent<InGameGUIControl>();
    ASSERT_TRUE(gui->optionMenu->node().activeSelf());
    EXPECT_FALSE(board.isPause);  // the match runs on under the panel
    press(Key::Left);             // while it grows
    pair.Step(10);
    MenuFocus& focus = *host.Find("/UI Root")->GetComponent<MenuFocus>();
    EXPECT_EQ(focus.focused()->name(), "Resume");
    for (Key key : {Key::Left, Key::Down, Key::Up, Key::PadRight, Key::PadLeft}) {
        press(key);
        pair.Step(3);  // time for a command to come back from the server, had one gone
    }
    EXPECT_TRUE(focus.isFocusShown());
    EXPECT_EQ(focus.focused()->name(), "Resume");
    EXPECT_EQ(Of(board), before);

    press(Key::Return);
    pair.Step(10);
    EXPECT_FALSE(gui->optionMenu->node().activeSelf());
    // The keys are the board's again.
    press(Key::Left);
    EXPECT_TRUE(pair.StepUntil([&] { return Of(board).x == before.x - 1; }, 30));
}

TEST(NetworkPausePanelKeys, TheResultScreensButtonLeavesByKeysOnceItShows) {
    netlayer::MemoryNetwork network;
    ScreenDevice device(network, {});
    device.engine().LoadSceneNow(network_battle::sceneName);
    device.engine().StepFrames(10);
    auto* result = device.Find("/UI Root/NetworkGameoverMenu")->GetComponent<NetworkGameoverMenu>();
    MenuFocus& focus = *device.Find("/UI Root")->GetComponent<MenuFocus>();
    auto press = [&](Key key) {
        device.engine().inputQueue().PressKey(key);
        device.engine().Step();
    };
    result->Show(true);
    press(Key::Return);  // nothing to press before the button shows
    device.engine().StepSeconds(2);
    ASSERT_TRUE(result->button->activeSelf());
    EXPECT_EQ(device.engine().sceneName(), network_battle::sceneName);
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_EQ(focus.focused()->name(), "MainMenu");
    press(Key::Return);  // shows the focus
    EXPECT_TRUE(focus.isFocusShown());
    EXPECT_EQ(device.engine().sceneName(), network_battle::sceneName);
    press(Key::Return);
    EXPECT_EQ(device.engine().sceneName(), "MainMenu");
}

}  // namespace
