/*
 * Checks how the game room screen keeps its player labels and how two or three devices move
 * through it. The first test calls the menu directly on one device: Popup opens the screen,
 * CreatePlayerSpace fills the free list, RequestPlayerLabel takes from its front and
 * RemovePlayerLabel puts back at its end. The other tests use a ScreenPair and wait with
 * StepUntil, because names, scene changes and lost connections reach the other device only after
 * some frames.
 */
#include "net/GameRoomMenu.h"

#include <gtest/gtest.h>

#include "NetworkScreensFixture.h"
#include "net/GameRoomData.h"

namespace {

using screens_test::ScreenDevice;
using screens_test::ScreenPair;

// Follows both pointers without a check, so the device must own a GameRoom screen with this
// component. The screen need not be shown: the first test calls this before Popup.
GameRoomMenu& Room(ScreenDevice& device) {
    return *device.Screen("GameRoom")->GetComponent<GameRoomMenu>();
}

TEST(GameRoomMenu, LabelsAreMadeOnceTopDownHandedOutInOrderAndGivenBackOnlyWhileOpen) {
    netlayer::MemoryNetwork network;
    ScreenDevice device(network, {});
    GameRoomMenu& room = Room(device);
    room.CreatePlayerSpace(0);
    EXPECT_EQ(room.playersName->childCount(), 0u);
    room.Popup();
    room.CreatePlayerSpace(3);
    // Asking for two spaces when three labels exist neither adds nor removes any, so the counts
    // below stay at three.
    room.CreatePlayerSpace(2);  // a later record finds the labels made
    ASSERT_EQ(room.empty.size(), 3u);
    ASSERT_EQ(room.playersName->childCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(room.empty[i]->localPosition.y, 240.0f - 120.0f * float(i));
        EXPECT_EQ(room.empty[i]->localScale.x, 1.0f);
    }
    engine::Node* first = room.empty[0];
    engine::Node* second = room.empty[1];
    EXPECT_EQ(room.RequestPlayerLabel(), first);
    EXPECT_EQ(room.RequestPlayerLabel(), second);
    first->text->text = "Tablet";
    room.RemovePlayerLabel(first);
    EXPECT_EQ(first->text->text, GameRoomMenu::freeLabelText);
    ASSERT_EQ(room.empty.size(), 2u);
    // The returned label joins the end. The free list is now the third label, then the first,
    // which is the order the next requests get them in.
    EXPECT_EQ(room.empty.back(), first);
    room.RemovePlayerLabel(first);  // not held: nothing
    EXPECT_EQ(room.empty.size(), 2u);
    engine::Node* third = room.empty.front();
    EXPECT_EQ(room.RequestPlayerLabel(), third);
    EXPECT_EQ(room.RequestPlayerLabel(), first);
    EXPECT_EQ(room.RequestPlayerLabel(), nullptr);  // all taken

    // While the screen is down a label stays out of the free list.
    room.GoDown();
    // GoDown has begun, and the ten frames further down let it finish. A label given back in
    // between keeps its text and is not freed.
    second->text->text = "Phone";
    room.RemovePlayerLabel(second);
    EXPECT_EQ(second->text->text, "Phone");
    EXPECT_TRUE(room.empty.empty());
    device.engine().StepFrames(10);
    ASSERT_FALSE(room.node().activeSelf());
    // Opened again: everything is made anew.
    room.Popup();
    // Nothing is carried over from the earlier opening: both lists start empty, and the next
    // CreatePlayerSpace makes two labels instead of finding the old three.
    EXPECT_TRUE(room.empty.empty());
    EXPECT_TRUE(room.full.empty());
    device.engine().Step();
    room.CreatePlayerSpace(2);
    EXPECT_EQ(room.empty.size(), 2u);
}

TEST(GameRoomMenu, BothRoomsShowTheHostFirstAndTheJoinerSecondAndTheRoomLeadsToThePlayScene) {
    ScreenPair pair;
    ASSERT_TRUE(pair.JoinThroughTheScreens());
    EXPECT_TRUE(pair.host.ScreenShown("GameRoom"));
    ASSERT_TRUE(pair.StepUntil([&] {
        // The joiner's own name is the local one on its device, yet it must still come second
        // there, so both rooms are compared with the same list.
        return pair.joiner.RoomNames() == std::vector<std::string>{"Host", "Joiner"} &&
               pair.host.RoomNames() == std::vector<std::string>{"Host", "Joiner"};
    })) << pair.joiner.log();
    EXPECT_TRUE(pair.joiner.ScreenShown("GameRoom"));
    ASSERT_TRUE(pair.StepUntil([&] {
        return pair.host.inPlayScene() && pair.joiner.inPlayScene();
    })) << pair.host.log();
}

TEST(GameRoomMenu, ClosingTheRoomAsHostShowsTheWaitingJoinerTheLostConnectionScreen) {
    ScreenPair pair;
    ASSERT_TRUE(pair.JoinThroughTheScreens());
    ASSERT_TRUE(pair.StepUntil([&] { return pair.joiner.RoomNames().size() == 2; }));
    // Before both are ready and the room moves on.
    pair.host.Click("GameRoom/CloseButton");
    EXPECT_EQ(pair.host.backToMainMenu, 1);
    EXPECT_FALSE(pair.host.control->addressControl->isAnnouncing());
    ASSERT_TRUE(pair.StepUntil([&] { return pair.joiner.ScreenShown("Disconnected"); }, 60));
    EXPECT_TRUE(pair.joiner.control->isDisconnected);
    pair.Step(10);
    EXPECT_FALSE(pair.joiner.ScreenShown("GameRoom"));
    EXPECT_FALSE(pair.host.ScreenShown("GameRoom"));
    EXPECT_FALSE(pair.host.control->isNetworkActive());
    EXPECT_FALSE(pair.host.inPlayScene());
    EXPECT_FALSE(pair.joiner.inPlayScene());

    pair.joiner.Click("Disconnected/Button");
    EXPECT_FALSE(pair.joiner.control->isDisconnected);
    EXPECT_EQ(pair.joiner.backToMainMenu, 1);
    pair.Step(10);
    EXPECT_FALSE(pair.joiner.ScreenShown("Disconnected"));
}

TEST(GameRoomMenu, AThirdDeviceSeesTheFullRoomScreenInsteadOfTheRoom) {
    ScreenPair pair;
    ASSERT_TRUE(pair.JoinThroughTheScreens());
    ScreenDevice third(pair.network, pair.Options("Third", 3));
    // The third device has its own engine and shares only the network with the pair. Registered
    // here, it is stepped along with them; otherwise its refusal would never be handled.
    pair.extra.push_back(&third);
    // As a tap on the host's entry does (the entry's own test shows the tap).
    third.menus()->JoinedBattleGotoGameroom();
    third.control->JoinBattle("127.0.0.1");
    // The room screen opens before the host has answered, so the refusal has to take it down
    // again.
    EXPECT_TRUE(third.ScreenShown("GameRoom"));
    ASSERT_TRUE(pair.StepUntil([&] { return third.ScreenShown("FullGameroom"); }, 60))
        << third.log();
    // The room is gone at once, without its effect.
    EXPECT_FALSE(third.ScreenShown("GameRoom"));
    third.Click("FullGameroom/Button");
    EXPECT_EQ(third.backToMainMenu, 1);
    pair.Step(10);
    EXPECT_FALSE(third.ScreenShown("FullGameroom"));
    EXPECT_FALSE(third.control->isNetworkActive());
    // The two in the room go on into the battle.
    ASSERT_TRUE(
        pair.StepUntil([&] { return pair.host.inPlayScene() && pair.joiner.inPlayScene(); }));
}

}  // namespace
