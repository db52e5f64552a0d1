/*
 * Checks what a player sees on the screen that lists battles found on the network. Two tests feed
 * announcements by hand into FoundBattleDetail on the joiner's control, with sockets switched off,
 * and compare the entry nodes below the list with the expected names and rows. The third lets a
 * host announce over loopback and follows a tap on its entry through the delayed join into the
 * game room. FindBattle must come first: announcements heard after the search was closed are
 * dropped until it is called again.
 */
#include "net/FindBattleMenu.h"

#include <gtest/gtest.h>

#include "NetworkScreensFixture.h"
#include "net/GameBattleDetail.h"

namespace {

using screens_test::ScreenPair;

struct Entry {
    std::string name;
    float y = 0;
    std::string address;
};

// Reads the list as it will stand once pending removals are done: a node whose destruction was
// requested can still be a child, so it is skipped. A list that is not found gives an empty
// result, just like a list without entries.
std::vector<Entry> Entries(screens_test::ScreenDevice& device) {
    std::vector<Entry> entries;
    engine::Node* list = device.Screen("FindBattle/GameRooms");
    for (std::size_t i = 0; list && i < list->childCount(); ++i) {
        engine::Node* entry = list->child(i);
        if (entry->destroyRequested()) continue;
        auto* detail = entry->GetComponent<GameBattleDetail>();
        entries.push_back(
            {detail->nameLabel->text->text, entry->localPosition.y, detail->ipAddress});
    }
    return entries;
}

TEST(FindBattleMenu, ListsAtMostFiveBattlesTopDownAsTheAnnouncementsArriveEachOnce) {
    ScreenPair pair;
    pair.sockets = false;
    screens_test::ScreenDevice& joiner = pair.joiner;
    joiner.menus()->FindBattle();
    pair.Step(6);
    ASSERT_TRUE(joiner.ScreenShown("FindBattle"));
    EXPECT_TRUE(joiner.Screen("FindBattle/Message")->activeSelf());
    EXPECT_FALSE(joiner.Screen("FindBattle/Title")->activeSelf());
    EXPECT_TRUE(Entries(joiner).empty());

    // Announcements as the lobby manager hears them, from six devices, every one repeated.
    GameNetworkControl& lobby = *joiner.control;
    // Rows start at 240 and go down by 120, so the entry at index i stands at 240 - 120 * i; index
    // 4 gives -240.
    const std::vector<float> rows{240, 120, 0, -120, -240};
    for (int round = 0; round < 3; ++round) {
        for (int host = 1; host <= 6; ++host) {
            lobby.FoundBattleDetail("10.1.1." + std::to_string(host),
                                    "Tablet " + std::to_string(host));
            // Host 3 makes three entries; host 6 finds the list full, so min(6, 5) keeps the count
            // at five. Later rounds repeat the same hosts, and the check after the loops covers
            // them.
            const std::size_t expected = std::min<std::size_t>(host, 5);
            if (round == 0) {
                ASSERT_EQ(Entries(joiner).size(), expected) << "host " << host;
            }
        }
        pair.Step();
    }
    const std::vector<Entry> entries = Entries(joiner);
    ASSERT_EQ(entries.size(), 5u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, "Tablet " + std::to_string(i + 1));
        EXPECT_EQ(entries[i].address, "10.1.1." + std::to_string(i + 1));
        EXPECT_EQ(entries[i].y, rows[i]);
    }
    EXPECT_FALSE(joiner.Screen("FindBattle/Message")->activeSelf());
    EXPECT_TRUE(joiner.Screen("FindBattle/Title")->activeSelf());
}

TEST(FindBattleMenu, ClosingAndOpeningAgainStartsWithAnEmptyListAndListsTheSameBattlesAgain) {
    ScreenPair pair;
    pair.sockets = false;
    screens_test::ScreenDevice& joiner = pair.joiner;
    joiner.menus()->FindBattle();
    pair.Step(6);
    joiner.control->FoundBattleDetail("127.1.1.1", "Tablet");
    joiner.control->FoundBattleDetail("127.1.1.2", "Phone");
    ASSERT_EQ(Entries(joiner).size(), 2u);

    joiner.Click("FindBattle/CloseButton");
    EXPECT_EQ(joiner.backToMainMenu, 1);
    // No value means that no search is running, which differs from the empty set a search begins
    // with.
    EXPECT_FALSE(joiner.control->foundBattleAddress.has_value());
    EXPECT_FALSE(joiner.control->addressControl->isListening());
    pair.Step(12);
    EXPECT_FALSE(joiner.ScreenShown("FindBattle"));
    // Heard after the search ended: nothing is listed.
    joiner.control->FoundBattleDetail("127.1.1.3", "Late");

    joiner.menus()->FindBattle();
    pair.Step(6);
    EXPECT_TRUE(Entries(joiner).empty());
    EXPECT_TRUE(joiner.Screen("FindBattle/Message")->activeSelf());
    EXPECT_FALSE(joiner.Screen("FindBattle/Title")->activeSelf());
    // The Phone stood second in the first search. Alone on row 240 now, it shows that the known
    // addresses and the row count both started over.
    joiner.control->FoundBattleDetail("127.1.1.2", "Phone");
    const std::vector<Entry> entries = Entries(joiner);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Phone");
    EXPECT_EQ(entries[0].y, 240.0f);
}

TEST(FindBattleMenu, AHostAnnouncingOnLoopbackIsListedOnceAndATapJoinsItsGameRoom) {
    ScreenPair pair;
    pair.host.menus()->CreateBattle(2);
    pair.joiner.menus()->FindBattle();
    // Two seconds of announcements, one every half second.
    pair.Step(60);
    const std::vector<Entry> entries = Entries(pair.joiner);
    ASSERT_EQ(entries.size(), 1u) << pair.joiner.log();
    EXPECT_EQ(entries[0].name, "Host");
    EXPECT_EQ(entries[0].address, "127.0.0.1");

    pair.joiner.Click("FindBattle/GameRooms/Battle");
    // Listening stops at once; the join follows 0.05 s later.
    EXPECT_FALSE(pair.joiner.control->addressControl->isListening());
    EXPECT_FALSE(pair.joiner.control->isNetworkActive());
    // One frame more than the delay, so that the join has run by the time it is checked.
    pair.Step(engine::FramesFor(GameBattleDetail::joinDelay) + 1);
    EXPECT_TRUE(pair.joiner.control->isNetworkActive());
    EXPECT_FALSE(pair.joiner.control->isHost);
    EXPECT_EQ(pair.joiner.control->serverAddress, "127.0.0.1");
    ASSERT_TRUE(pair.StepUntil([&] { return pair.joiner.ScreenShown("GameRoom"); }, 30));
    ASSERT_TRUE(pair.StepUntil([&] {
        auto names = pair.joiner.RoomNames();
        return names.size() == 2 && names[0] == "Host";
    }));
    pair.Step(12);
    EXPECT_FALSE(pair.joiner.ScreenShown("FindBattle"));
}

}  // namespace
