// A server with no player of its own (GameNetworkControl::ServeBattle) and two joiners on the
// in-memory network, in lockstep on the virtual clock: the joiners take both seats, the server
// seats them on its two boards by player index, its copies move with its calls alone, and a
// third joiner finds the room full.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "NetMatchFixture.h"

namespace net_test {
namespace {

DeviceOptions Played(std::uint64_t seed, const std::string& name) {
    DeviceOptions options;
    options.seed = seed;
    options.modelName = name;
    options.gameScene = true;  // the game's own scene, a level-5 computer on the own board
    options.gameSpeed = 1;
    return options;
}

class ServedMatch : public ::testing::Test {
protected:
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            for (Device* device : devices)
                device->engine().Step();
        }
    }
    template <class Done>
    bool StepUntil(Done done, int limit) {
        for (int i = 0; i < limit && !done(); ++i)
            Step();
        return done();
    }
    bool AllInPlay() const {
        for (const Device* device : devices) {
            if (!device->inPlayScene() || !device->match() ||
                device->match()->playersRoom().size() != 2)
                return false;
        }
        return true;
    }
    bool AllStarted() const {
        for (const Device* device : devices) {
            if (!device->match()->allPlayersInitialized() || !device->mainBoard()->activeBlock() ||
                !device->otherBoard()->activeBlock())
                return false;
        }
        return true;
    }

    netlayer::MemoryNetwork network;
    Device server{network, 4100, Played(1, "Server")};
    Device first{network, 4100, Played(2, "First")};
    Device second{network, 4100, Played(3, "Second")};
    std::array<Device*, 3> devices{&server, &first, &second};
};

TEST_F(ServedMatch, TheServerSeatsBothJoinersOnItsBoardsByIndexAndItsCopiesMatchTheirs) {
    server.control->ServeBattle();
    Step(2);
    first.control->JoinBattle("127.0.0.1");
    Step(2);
    second.control->JoinBattle("127.0.0.1");
    ASSERT_TRUE(StepUntil([&] { return AllInPlay(); }, 600)) << server.log();

    // The room held the two joiners alone: the server's own client took no seat.
    netlayer::NetworkServer* host = server.control->manager().server();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(server.control->serving);
    for (netlayer::LobbyPlayer* record : server.control->lobby().records())
        EXPECT_FALSE(host->IsLocal(record->ownerConnection()));

    // Nobody is local on the server: its player objects sit on its boards by their index, and
    // neither board is driven here.
    NetPlayerManager& match = *server.match();
    EXPECT_EQ(match.localPlayer(), nullptr);
    EXPECT_TRUE(match.noOwnPlayer);
    NetPlayerData* seat0 = match.PlayerWithIndex(0);
    NetPlayerData* seat1 = match.PlayerWithIndex(1);
    ASSERT_TRUE(seat0 && seat1);
    EXPECT_EQ(seat0->boundBoard(), server.mainBoard());
    EXPECT_EQ(seat1->boundBoard(), server.otherBoard());
    EXPECT_EQ(seat0->mainBoard, nullptr);
    EXPECT_EQ(seat1->mainBoard, nullptr);
    EXPECT_FALSE(server.mainBoard()->isNetworkMaster);
    EXPECT_FALSE(server.otherBoard()->isNetworkMaster);

    // Each joiner plays its own board as a joiner of a host does.
    for (Device* joiner : {&first, &second}) {
        ASSERT_NE(joiner->localPlayer(), nullptr);
        EXPECT_EQ(joiner->localPlayer()->boundBoard(), joiner->mainBoard());
        EXPECT_TRUE(joiner->mainBoard()->isNetworkMaster);
    }
    ASSERT_TRUE(StepUntil([&] { return AllStarted(); }, 600));
    Step(40 * 60);
    // Both stop where they are; the calls on their way arrive, and every copy ends alike.
    first.match()->HoldOwnBoard();
    second.match()->HoldOwnBoard();
    Step(90);
    Device& seatedFirst = first.localPlayer()->playerIndex() == 0 ? first : second;
    Device& seatedSecond = &seatedFirst == &first ? second : first;
    EXPECT_EQ(seatedSecond.localPlayer()->playerIndex(), 1);
    const BoardSnapshot board0 = BoardSnapshot::Of(*server.mainBoard());
    const BoardSnapshot board1 = BoardSnapshot::Of(*server.otherBoard());
    EXPECT_EQ(board0, BoardSnapshot::Of(*seatedFirst.mainBoard()));
    EXPECT_EQ(board0, BoardSnapshot::Of(*seatedSecond.otherBoard()));
    EXPECT_EQ(board1, BoardSnapshot::Of(*seatedSecond.mainBoard()));
    EXPECT_EQ(board1, BoardSnapshot::Of(*seatedFirst.otherBoard()));
    // The boards moved, and the server compared both joiners' reports with its copies.
    EXPECT_GT(server.mainBoard()->side->currentBlockIndexID, 30);
    EXPECT_GT(server.otherBoard()->side->currentBlockIndexID, 30);
    EXPECT_GT(board0.lines + board1.lines, 0);
    EXPECT_GT(seat0->syncCheck().reportsCompared(), 0);
    EXPECT_GT(seat1->syncCheck().reportsCompared(), 0);
    for (const Device* device : devices)
        EXPECT_FALSE(device->outOfSync()) << device->log();

    // A third joiner finds the room full.
    Device third{network, 4100, Played(4, "Third")};
    third.control->JoinBattle("127.0.0.1");
    for (int i = 0; i < 30; ++i) {
        Step();
        third.engine().Step();
    }
    EXPECT_NE(third.log().find("the battle's room is full"), std::string::npos) << third.log();
    EXPECT_EQ(server.control->lobby().records().size(), 2u);
}

}  // namespace
}  // namespace net_test
