// The start handshake with its limits, the settings the server imposes, and the block lists that
// the server fills for every board.

#include <gtest/gtest.h>

#include "net/NetMatchFixture.h"

namespace net_test {
namespace {

void PauseAllBoards(NetMatch& match) {
    for (Device* d : {&match.host, &match.joiner}) {
        d->mainBoard()->isPause = true;
        d->otherBoard()->isPause = true;
    }
}

TEST(MatchStart, TheServerWaitsHalfASecondAfterEveryoneIsReady) {
    NetMatch match;
    ASSERT_TRUE(match.Connect());
    std::int64_t readyFrame = -1;
    ASSERT_TRUE(match.StepUntil([&] {
        const auto& room = match.host.match()->playersRoom();
        if (readyFrame < 0 && room.size() == 2 && room[0]->allClientReady() &&
            room[1]->allClientReady())
            readyFrame = match.host.engine().frame();
        return match.host.FrameOf("k_startBattle") >= 0 &&
               match.joiner.FrameOf("k_startBattle") >= 0;
    }));
    ASSERT_GE(readyFrame, 0);
    const std::int64_t wait = match.host.FrameOf("k_startBattle") - readyFrame;
    // 0.5 s is 15 frames; the remote call reaches the host's own client a frame later.
    EXPECT_GE(wait, 15);
    EXPECT_LE(wait, 17);
    // Welcome first, on both devices.
    EXPECT_GE(match.host.FrameOf("k_areyouready"), 0);
    EXPECT_GE(match.joiner.FrameOf("k_areyouready"), 0);
    EXPECT_LT(match.joiner.FrameOf("k_areyouready"), match.joiner.FrameOf("k_startBattle"));
}

struct HostSettings {
    int gameSpeed;
    bool attack;
    bool differentSequence;
    int level;
    int gameDropTime;
};

class ServerSettings : public ::testing::TestWithParam<HostSettings> {};

TEST_P(ServerSettings, TheJoinerPlaysWithTheHostsSpeedAttackSwitchAndSequenceChoice) {
    const HostSettings h = GetParam();
    DeviceOptions host;
    host.gameSpeed = h.gameSpeed;
    host.attack = h.attack;
    host.differentSequence = h.differentSequence;
    DeviceOptions joiner = NetMatch::Joiner();
    joiner.gameSpeed = h.gameSpeed == 1 ? 4 : 1;
    joiner.attack = !h.attack;
    joiner.differentSequence = !h.differentSequence;
    NetMatch match(host, joiner);
    ASSERT_TRUE(match.Start());
    for (Device* d : {&match.host, &match.joiner}) {
        SCOPED_TRACE(d == &match.host ? "host" : "joiner");
        EXPECT_EQ(d->state()->level(), h.level);
        EXPECT_EQ(d->state()->gameDropTime(), h.gameDropTime);
        EXPECT_EQ(d->state()->isAttackOn, h.attack);
        EXPECT_EQ(d->match()->useDifferentBlockSequence(), h.differentSequence);
    }
    // Both devices hold the same lists (a request may still be on its way to one of them).
    PauseAllBoards(match);
    match.Step(4);
    EXPECT_EQ(match.host.match()->sequence0(), match.joiner.match()->sequence0());
    EXPECT_EQ(match.host.match()->sequence1(), match.joiner.match()->sequence1());
    if (h.differentSequence) {
        EXPECT_GE(match.host.match()->sequence1().size(), 10u);
    } else {
        EXPECT_TRUE(match.host.match()->sequence1().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, ServerSettings,
                         ::testing::Values(HostSettings{2, true, false, 40, 21},
                                           HostSettings{1, false, true, 30, 31}));

TEST(MatchStart, SeparateSequencesGiveThePlayersDifferentBlocksTheSharedOneTheSame) {
    for (bool different : {false, true}) {
        SCOPED_TRACE(different ? "separate" : "shared");
        DeviceOptions host;
        host.differentSequence = different;
        NetMatch match(host);
        ASSERT_TRUE(match.Start());
        NetPlayerManager& server = *match.host.match();
        const int joinerIndex = match.joiner.localPlayer()->playerIndex();
        ASSERT_NE(joinerIndex, match.host.localPlayer()->playerIndex());
        // The host's lookups for the host's mirror (the joiner's board) and the joiner's mirror
        // board (the host's) read the lists as those players' boards do.
        std::vector<int> hostBlocks, joinerBlocks;
        for (int i = 0; i < 10; ++i) {
            hostBlocks.push_back(server.GetBlockSequence(i, match.host.mainBoard()).type);
            joinerBlocks.push_back(server.GetBlockSequence(i, match.host.otherBoard()).type);
        }
        if (different) {
            EXPECT_NE(hostBlocks, joinerBlocks);
        } else {
            EXPECT_EQ(hostBlocks, joinerBlocks);
        }
        // The joiner's device reads the same blocks for each player.
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(match.joiner.match()->GetBlockSequence(i, match.joiner.otherBoard()).type,
                      hostBlocks[std::size_t(i)]);
            EXPECT_EQ(match.joiner.match()->GetBlockSequence(i, match.joiner.mainBoard()).type,
                      joinerBlocks[std::size_t(i)]);
        }
    }
}

struct LookupCase {
    int ahead;  // details the list holds beyond the looked-up position
    bool local;
    std::size_t requests;
};

class BlockLookup : public ::testing::TestWithParam<LookupCase> {};

// Position p with p + 9 details (position 5 with 14) asks for one more; with p + 10 (5 with 15)
// it asks for none; the mirror board never asks.
TEST_P(BlockLookup, TheLocalBoardAsksForMoreWhenFewerThanTenAreAhead) {
    NetMatch match;
    ASSERT_TRUE(match.Start());
    PauseAllBoards(match);
    match.Step(5);
    const std::size_t size = match.joiner.match()->sequence0().size();
    const int position = int(size) - GetParam().ahead;
    ASSERT_GE(position, 0);
    BoardController* board =
        GetParam().local ? match.joiner.mainBoard() : match.joiner.otherBoard();
    const BlockSequenceDetail detail = match.joiner.match()->GetBlockSequence(position, board);
    EXPECT_EQ(detail, match.joiner.match()->sequence0()[std::size_t(position)]);
    match.Step(4);
    EXPECT_EQ(match.joiner.match()->sequence0().size(), size + GetParam().requests);
    EXPECT_EQ(match.host.match()->sequence0(), match.joiner.match()->sequence0());
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockLookup,
                         ::testing::Values(LookupCase{9, true, 1}, LookupCase{10, true, 0},
                                           LookupCase{9, false, 0}, LookupCase{1, true, 1}));

TEST(MatchStart, ALookupPastTheArrivedDetailsReadsNothingOutOfRange) {
    NetMatch match;
    ASSERT_TRUE(match.Start());
    PauseAllBoards(match);
    match.Step(5);
    NetPlayerManager& joiner = *match.joiner.match();
    const int end = int(joiner.sequence0().size());
    EXPECT_FALSE(joiner.HasBlockSequence(end, match.joiner.mainBoard()));
    EXPECT_TRUE(joiner.HasBlockSequence(end - 1, match.joiner.mainBoard()));
    // The boards ask the same before they draw, and wait while the answer is no.
    for (Device* d : {&match.host, &match.joiner}) {
        for (BoardController* board : {d->mainBoard(), d->otherBoard()}) {
            ASSERT_NE(board->match, nullptr);
            EXPECT_FALSE(board->match->HasBlock(int(d->match()->sequence0().size())));
            EXPECT_TRUE(board->match->HasBlock(int(d->match()->sequence0().size()) - 1));
        }
    }
    EXPECT_EQ(joiner.GetBlockSequence(end + 100, match.joiner.mainBoard()), BlockSequenceDetail{});
    EXPECT_EQ(joiner.GetBlockSequence(-1, match.joiner.mainBoard()), BlockSequenceDetail{});
}

TEST(MatchStart, AJoinerThatNeverLogsInHoldsTheStartFiveSecondsThenAttacksVanish) {
    DeviceOptions joiner = NetMatch::Joiner();
    joiner.hasPlayScene = false;
    NetMatch match(DeviceOptions{}, joiner);
    match.host.control->CreateBattle(2);
    match.Step(2);
    match.joiner.control->JoinBattle("127.0.0.1");
    ASSERT_TRUE(match.StepUntil([&] { return match.host.inPlayScene() && match.host.match(); }));
    const std::int64_t start = match.host.engine().frame();
    ASSERT_TRUE(match.StepUntil([&] { return match.host.match()->allPlayersInitialized(); }, 400));
    const std::int64_t took = match.host.engine().frame() - start;
    EXPECT_GE(took, 150) << "5.0 s for the missing login";
    EXPECT_LE(took, 150 + 15 + 10) << "then the half second";
    EXPECT_EQ(match.host.match()->playersRoom().size(), 1u);
    ASSERT_TRUE(match.StepUntil([&] { return match.host.mainBoard()->activeBlock() != nullptr; }));

    match.host.state()->SetGameDropTime(3000);
    match.Step(match.host.state()->gameDropTime() + 2);
    const BoardSnapshot other = BoardSnapshot::Of(*match.host.otherBoard());
    match.host.localPlayer()->CmdSendAttackAddLine(4);
    match.host.localPlayer()->CmdSendAttackByType(4);
    match.Step(10);
    EXPECT_EQ(match.host.mainBoard()->remainLine, 0);
    EXPECT_EQ(match.host.otherBoard()->remainLine, 0);
    EXPECT_EQ(BoardSnapshot::Of(*match.host.otherBoard()), other);
    const int x = match.host.mainBoard()->activeBlock()->currentX();
    match.host.action()->MoveRight();
    match.Step(2);
    EXPECT_EQ(match.host.mainBoard()->activeBlock()->currentX(), x + 1) << "moves still work";
}

TEST(MatchStart, AClientWhoseOwnPlayerNeverLogsInSkipsItsReadyReport) {
    DeviceOptions joiner = NetMatch::Joiner();
    joiner.hasMainBoard = false;  // its own player object finds no board to bind
    NetMatch match(DeviceOptions{}, joiner);
    match.host.control->CreateBattle(2);
    match.Step(2);
    match.joiner.control->JoinBattle("127.0.0.1");
    ASSERT_TRUE(match.StepUntil([&] {
        return match.joiner.inPlayScene() && match.joiner.match() &&
               match.joiner.match()->playersRoom().size() == 1;
    }));
    EXPECT_EQ(match.joiner.match()->localPlayer(), nullptr);
    // The joiner's wait ends at its limit without a report; the server's own limit starts.
    ASSERT_TRUE(match.StepUntil([&] { return match.host.match()->allPlayersInitialized(); }, 400));
    ASSERT_TRUE(match.StepUntil([&] { return match.joiner.match()->allPlayersInitialized(); }));
    EXPECT_EQ(match.joiner.match()->numberOfPlayer(), 1);
    const auto& room = match.host.match()->playersRoom();
    ASSERT_EQ(room.size(), 2u);
    EXPECT_TRUE(match.host.localPlayer()->allClientReady());
    for (NetPlayerData* p : room) {
        if (p != match.host.localPlayer()) {
            EXPECT_FALSE(p->allClientReady());
        }
    }
    // The host's board plays on both devices.
    ASSERT_TRUE(
        match.StepUntil([&] { return match.joiner.otherBoard()->activeBlock() != nullptr; }));
}

// A player object that leaves (its device gone, or despawned by the server) while it still looks
// for its board must never log in: the match would keep it after it is freed. The frame it
// leaves in is the frame it would have found its board.
TEST(MatchStart, APlayerGoneWhileItLooksForItsBoardIsNeverLoggedIn) {
    engine::Engine::Options options;
    options.seed = 1;
    engine::Engine engine(std::move(options));
    engine.SetAudio(std::make_unique<engine::HeadlessAudio>());
    engine.RegisterScene(kPlayScene, [](engine::Engine& e) { Device::BuildPlayScene(e, true); });
    engine.LoadSceneNow(kPlayScene);
    NetPlayerManager* match = NetPlayerManager::share(engine);
    ASSERT_NE(match, nullptr);
    for (int framesBefore : {0, 1}) {
        SCOPED_TRACE(framesBefore == 0 ? "gone while it looks for the match object"
                                       : "gone while it looks for its board");
        netlayer::NetworkObject& player = NetPlayerData::Create(engine);
        player.OnStartClient();
        engine.StepFrames(framesBefore);
        player.OnNetworkDestroy();
        engine.StepFrames(3);
        EXPECT_TRUE(match->playersRoom().empty());
        EXPECT_EQ(engine.Find("/OtherBoard/OtherBoard")->GetComponent<BoardController>()->netPlayer,
                  nullptr);
    }
}

}  // namespace
}  // namespace net_test
