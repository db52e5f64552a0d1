// The messages that drive both copies of each board: the path of a move through the server,
// the guard, attacks, garbage-row patterns, and what a peer may not do.

#include <gtest/gtest.h>

#include "net/NetMatchFixture.h"
#include "net/layer/MessageHeader.h"
#include "net/layer/MessageId.h"
#include "net/layer/NetworkClient.h"

namespace net_test {
namespace {

// Stops both boards' gravity on both devices, so that only the test moves blocks.
void FreezeGravity(NetMatch& match) {
    for (Device* d : {&match.host, &match.joiner}) {
        d->state()->SetGameDropTime(3000);
    }
}

// The commands of a player object as another connection would forge them.
std::vector<std::uint8_t> Message(netlayer::MessageKind kind, std::string_view name,
                                  netlayer::NetId id,
                                  std::initializer_list<std::uint8_t> tail = {}) {
    netlayer::NetWriter writer;
    netlayer::MessageHeader{kind, netlayer::MessageIdOf(name), id}.Write(writer);
    for (std::uint8_t byte : tail)
        writer.WriteByte(byte);
    return {writer.bytes().begin(), writer.bytes().end()};
}

class MatchMessages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
        // Gravity steps come in at the current interval; make them rare before testing moves.
        FreezeGravity(match);
        match.Step(match.host.state()->gameDropTime() + 5);
    }
    BoardSnapshot HostBoardOnHost() { return BoardSnapshot::Of(*match.host.mainBoard()); }
    BoardSnapshot HostBoardOnJoiner() { return BoardSnapshot::Of(*match.joiner.otherBoard()); }
    BoardSnapshot JoinerBoardOnJoiner() { return BoardSnapshot::Of(*match.joiner.mainBoard()); }
    BoardSnapshot JoinerBoardOnHost() { return BoardSnapshot::Of(*match.host.otherBoard()); }

    NetMatch match;
};

TEST_F(MatchMessages, AMoveOnTheHostShowsOnlyWhenItsRemoteCallHasComeBack) {
    const int x = match.host.mainBoard()->activeBlock()->currentX();
    match.host.action()->MoveLeft();
    // The server part has run and the remote call is on its way; the board has not moved.
    EXPECT_EQ(match.host.mainBoard()->activeBlock()->currentX(), x);
    match.Step();
    EXPECT_EQ(match.host.mainBoard()->activeBlock()->currentX(), x - 1);
    EXPECT_EQ(HostBoardOnHost(), HostBoardOnJoiner());
}

TEST_F(MatchMessages, AMoveWhileTheServersCopyHasNoFallingBlockIsLostOnBothDevices) {
    match.host.action()->Dock();
    match.joiner.action()->Dock();
    ASSERT_TRUE(match.StepUntil([&] {
        return !match.host.mainBoard()->activeBlock() && !match.host.otherBoard()->activeBlock();
    }));
    // The server's copies (the host's) have no block: both moves are dropped there.
    match.host.action()->MoveLeft();
    match.joiner.action()->MoveLeft();
    ASSERT_TRUE(match.StepUntil([&] {
        return match.host.mainBoard()->activeBlock() && match.joiner.otherBoard()->activeBlock() &&
               match.joiner.mainBoard()->activeBlock() && match.host.otherBoard()->activeBlock();
    }));
    match.Step(3);
    EXPECT_EQ(match.host.mainBoard()->activeBlock()->currentX(), 4);
    EXPECT_EQ(match.joiner.mainBoard()->activeBlock()->currentX(), 4);
    EXPECT_EQ(HostBoardOnHost(), HostBoardOnJoiner());
    EXPECT_EQ(JoinerBoardOnJoiner(), JoinerBoardOnHost());
}

TEST_F(MatchMessages, ACallThatMeetsABusyCopyWaitsUntilTheCopyHasSettled) {
    // The server pushes two garbage rows into the joiner's board and, right behind them, a
    // move: both copies take the move only once the rows are in, never during the push.
    NetPlayerData& onServer = *match.host.otherPlayer();
    netlayer::NetWriter rows;
    rows.WriteInt32(2);
    onServer.SendRemoteCall("RpcReceiveAttackAddLine", rows);
    onServer.SendRemoteCall("RpcMoveLeft");
    const int x = match.joiner.mainBoard()->activeBlock()->currentX();
    match.Step();
    for (Device* d : {&match.host, &match.joiner}) {
        NetPlayerData* joiner = d == &match.host ? d->otherPlayer() : d->localPlayer();
        BoardController* copy = d == &match.host ? d->otherBoard() : d->mainBoard();
        EXPECT_FALSE(copy->isSettled());
        EXPECT_EQ(joiner->pendingOperations(), 1u);
        EXPECT_EQ(copy->activeBlock()->currentX(), x);
    }
    ASSERT_TRUE(match.StepUntil([&] {
        return match.host.otherBoard()->isSettled() && match.joiner.mainBoard()->isSettled();
    }));
    match.Step();
    for (BoardController* copy : {match.host.otherBoard(), match.joiner.mainBoard()}) {
        EXPECT_EQ(copy->activeBlock()->currentX(), x - 1);
        EXPECT_NE(copy->boardElement[1], BoardController::emptyLine) << "both rows are in";
        EXPECT_EQ(copy->netPlayer->pendingOperations(), 0u);
    }
    EXPECT_EQ(JoinerBoardOnJoiner(), JoinerBoardOnHost());
}

TEST_F(MatchMessages, OnceTheMatchHasEndedOnADeviceItsOwnBoardSendsNothingMore) {
    // The host's copy of the joiner's board topped out: the match is over on the host.
    match.host.state()->Gameover(match.host.otherBoard());
    for (Device* d : {&match.host, &match.joiner})
        d->state()->SetGameDropTime(1);
    const BoardSnapshot host = HostBoardOnHost();
    const int x = match.joiner.mainBoard()->activeBlock()->currentX();
    match.host.action()->MoveLeft();
    match.host.action()->RotateRight();
    match.joiner.action()->MoveRight();
    match.Step(10);
    // Neither the host's keys nor its gravity reach its board any more; the joiner still plays.
    EXPECT_EQ(HostBoardOnHost(), host);
    EXPECT_EQ(HostBoardOnJoiner(), host);
    EXPECT_EQ(match.joiner.mainBoard()->activeBlock()->currentX(), x + 1);
    EXPECT_EQ(JoinerBoardOnJoiner(), JoinerBoardOnHost());
}

struct AttackCase {
    int type;
    bool holdEmptied;
};

class AttackByType : public MatchMessages, public ::testing::WithParamInterface<AttackCase> {};

TEST_P(AttackByType, ReachesBothCopiesOfTheTargetsBoard) {
    // The joiner holds a block; the host attacks.
    match.joiner.mainBoard()->side->SwapHoldItem(0);
    ASSERT_TRUE(match.StepUntil([&] {
        return match.joiner.mainBoard()->side->holdBlockInfo[0] &&
               match.host.otherBoard()->side->holdBlockInfo[0] &&
               match.joiner.mainBoard()->activeBlock() && match.host.otherBoard()->activeBlock();
    }));
    const BoardSnapshot before = JoinerBoardOnJoiner();
    ASSERT_EQ(before, JoinerBoardOnHost());
    match.host.localPlayer()->CmdSendAttackByType(GetParam().type);
    match.Step(3);
    BoardSnapshot expected = before;
    if (GetParam().holdEmptied) expected.hold = {-1, -1};
    EXPECT_EQ(JoinerBoardOnJoiner(), expected);
    EXPECT_EQ(JoinerBoardOnHost(), expected);
    EXPECT_EQ(HostBoardOnHost().hold, HostBoardOnJoiner().hold) << "the attacker is untouched";
}

INSTANTIATE_TEST_SUITE_P(Types, AttackByType,
                         ::testing::Values(AttackCase{4, true}, AttackCase{5, false},
                                           AttackCase{6, false}));

TEST_F(MatchMessages, RowAttacksPushTheSameGarbageRowsIntoBothCopiesOfTheTargetsBoard) {
    const std::vector<int> patterns = match.joiner.localPlayer()->randomLine();
    const BoardSnapshot attacker = HostBoardOnHost();
    match.host.localPlayer()->CmdSendAttackAddLine(3);
    ASSERT_TRUE(match.StepUntil([&] {
        return !match.joiner.mainBoard()->isRunningAddLineProcess &&
               !match.host.otherBoard()->isRunningAddLineProcess &&
               match.joiner.localPlayer()->indexOfRandomLine() == 3 &&
               match.host.otherPlayer()->indexOfRandomLine() == 3;
    })) << "three rows pushed on both copies";
    match.Step(2);
    const BoardSnapshot own = JoinerBoardOnJoiner();
    EXPECT_EQ(own, JoinerBoardOnHost());
    // Pushed one by one from below: the first pattern read ends up highest.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(own.rows[std::size_t(2 - i)],
                  patterns[std::size_t(i)] | BoardController::emptyLine);
    // Each row built asked for one more pattern, on both devices.
    EXPECT_EQ(match.joiner.localPlayer()->randomLine().size(), patterns.size() + 3);
    EXPECT_EQ(match.joiner.localPlayer()->randomLine(), match.host.otherPlayer()->randomLine());
    EXPECT_EQ(HostBoardOnHost().rows, attacker.rows) << "the attacker's board gets none";
}

TEST_F(MatchMessages, GarbagePatternsAreTheSameOnBothDevicesAndReadInOrder) {
    for (Device* d : {&match.host, &match.joiner}) {
        for (NetPlayerData* player : d->match()->playersRoom()) {
            ASSERT_EQ(player->randomLine().size(), std::size_t(NetPlayerData::bufferSize));
            for (int pattern : player->randomLine()) {
                EXPECT_EQ(pattern % 2, 0);
                EXPECT_GE(pattern, 2);
                EXPECT_LE(pattern, 2044);
            }
        }
    }
    EXPECT_EQ(match.host.localPlayer()->randomLine(), match.joiner.otherPlayer()->randomLine());
    EXPECT_EQ(match.joiner.localPlayer()->randomLine(), match.host.otherPlayer()->randomLine());
    EXPECT_NE(match.host.localPlayer()->randomLine(), match.host.otherPlayer()->randomLine());

    // A burst of three rows: three more patterns, and three reads on each copy.
    for (int i = 0; i < 3; ++i)
        match.joiner.localPlayer()->CmdGenerateNewRandomLineData();
    match.Step(3);
    NetPlayerData& own = *match.joiner.localPlayer();
    NetPlayerData& mirror = *match.host.otherPlayer();
    ASSERT_EQ(own.randomLine().size(), 13u);
    EXPECT_EQ(own.randomLine(), mirror.randomLine());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(own.getRandomLineData(), mirror.getRandomLineData());
    EXPECT_EQ(own.indexOfRandomLine(), 3);
}

TEST_F(MatchMessages, AReadPastTheArrivedPatternsWaitsInsteadOfInventingOne) {
    NetPlayerData& player = *match.host.localPlayer();
    for (int i = 0; i < NetPlayerData::bufferSize; ++i) {
        ASSERT_TRUE(player.HasRandomLineData());
        player.getRandomLineData();
    }
    EXPECT_FALSE(player.HasRandomLineData());
    EXPECT_EQ(player.getRandomLineData(), 0);
    EXPECT_EQ(player.indexOfRandomLine(), NetPlayerData::bufferSize) << "the reader stays put";
    player.CmdGenerateNewRandomLineData();
    match.Step();
    ASSERT_TRUE(player.HasRandomLineData());
    EXPECT_EQ(player.getRandomLineData(), player.randomLine().back());
}

// Off the network (its client stopped, or never on it) a player's queue waits for nothing: a read
// gives a row without cells at once, and never reads past the patterns that had arrived.
TEST(MatchMessagesOffline, AReadWhereNoClientRunsGivesAnEmptyRowWithoutReadingPastTheQueue) {
    engine::Engine::Options options;
    options.seed = 1;
    engine::Engine engine(std::move(options));
    NetPlayerData& player = NetPlayerData::Create(engine);
    ASSERT_FALSE(player.isClient());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(player.HasRandomLineData()) << "nothing to wait for";
        EXPECT_EQ(player.getRandomLineData(), 0);
    }
    EXPECT_EQ(player.indexOfRandomLine(), 0) << "the reader stays put";
}

TEST_F(MatchMessages, ACommandOnAnotherPlayersObjectIsRejected) {
    const BoardSnapshot before = HostBoardOnHost();
    // Through the object: the joiner does not own the host's player; nothing is sent.
    match.joiner.otherPlayer()->CmdMoveLeft();
    // Forged: the same command with the host's object id from the joiner's connection.
    const netlayer::NetId hostPlayer = match.host.localPlayer()->netId();
    match.joiner.control->manager().client()->SendToServer(
        Message(netlayer::MessageKind::Command, "CmdMoveLeft", hostPlayer));
    match.joiner.control->manager().client()->SendToServer(
        Message(netlayer::MessageKind::Command, "CmdDocking", hostPlayer));
    match.Step(4);
    EXPECT_EQ(HostBoardOnHost(), before);
    EXPECT_EQ(HostBoardOnJoiner(), before);
    EXPECT_NE(match.host.log().find("does not own"), std::string::npos) << match.host.log();
    EXPECT_NE(match.joiner.log().find("does not own"), std::string::npos) << match.joiner.log();
    // The joiner's own moves still work.
    const int x = match.joiner.mainBoard()->activeBlock()->currentX();
    match.joiner.action()->MoveRight();
    match.Step(3);
    EXPECT_EQ(match.joiner.mainBoard()->activeBlock()->currentX(), x + 1);
}

TEST_F(MatchMessages, MalformedCommandsAreDroppedAndTheMatchGoesOn) {
    NetPlayerData& joiner = *match.joiner.localPlayer();
    const netlayer::NetId id = joiner.netId();
    netlayer::NetworkClient& client = *match.joiner.control->manager().client();
    const std::size_t patterns = joiner.randomLine().size();
    const std::size_t blocks = match.host.match()->sequence0().size();
    const BoardSnapshot before = JoinerBoardOnHost();
    using K = netlayer::MessageKind;
    const std::vector<std::vector<std::uint8_t>> bad{
        Message(K::Command, "CmdMoveLeft", id, {0}),      // an extra byte
        Message(K::Command, "CmdSwapHoldItem", id, {2}),  // no such slot
        Message(K::Command, "CmdSwapHoldItem", id, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),  // -1
        Message(K::Command, "CmdSwapHoldItem", id),                     // argument missing
        Message(K::Command, "CmdRequestNextBlockSequence", id, {2}),    // no such list
        Message(K::Command, "CmdSendAttackAddLine", id, {0x80, 0x08}),  // 1024 rows
        Message(K::Command, "CmdSendAttackByType", id, {3}),  // an item block, not an attack
        Message(K::Command, "CmdGenerateNewRandomLineData", id, {1}),
        Message(K::Command, "CmdNoSuchThing", id),
        {0xFF, 0xFF, 0xFF},
    };
    for (const auto& message : bad)
        client.SendToServer(message);
    match.Step(4);
    EXPECT_EQ(JoinerBoardOnHost(), before);
    EXPECT_EQ(JoinerBoardOnJoiner(), before);
    EXPECT_EQ(joiner.randomLine().size(), patterns);
    EXPECT_EQ(match.host.match()->sequence0().size(), blocks);
    EXPECT_EQ(match.host.mainBoard()->remainLine, 0);
    ASSERT_TRUE(client.isConnected());
    // A stranger floods the game port: it is turned away, the match is untouched.
    auto stranger = match.network.Connect(match.port, [&] { return match.host.engine().frame(); });
    std::vector<netlayer::TransportEvent> events;
    for (int i = 0; i < 200; ++i) {
        std::vector<std::uint8_t> junk(std::size_t(1 + i % 40), std::uint8_t(i * 37));
        stranger->Send(1, junk);
        stranger->Service(events);
        match.Step();
    }
    ASSERT_TRUE(client.isConnected());
    const int x = match.joiner.mainBoard()->activeBlock()->currentX();
    match.joiner.action()->MoveLeft();
    match.Step(3);
    EXPECT_EQ(match.joiner.mainBoard()->activeBlock()->currentX(), x - 1);
    EXPECT_EQ(JoinerBoardOnJoiner(), JoinerBoardOnHost());
    EXPECT_EQ(HostBoardOnHost(), HostBoardOnJoiner());
}

TEST_F(MatchMessages, MalformedRemoteCallsChangeNoCopy) {
    NetPlayerManager& server = *match.host.match();
    const std::size_t list0 = match.joiner.match()->sequence0().size();
    const std::size_t list1 = match.joiner.match()->sequence1().size();
    const std::size_t patterns = match.joiner.localPlayer()->randomLine().size();
    auto details = [&](std::initializer_list<std::int32_t> values) {
        netlayer::NetWriter w;
        for (std::int32_t v : values)
            w.WriteInt32(v);
        server.SendRemoteCall("RpcUpdateNextBlockSequence", w);
    };
    details({2, 5, -1, 0});   // no list 2
    details({0, 17, -1, 0});  // no block type 17
    details({0, 5, 7, 0});    // no item 7
    details({0, 0, 2, 4});    // a four-cell block has no fifth cell
    details({0, 5, -1});      // a field missing
    netlayer::NetWriter odd;
    odd.WriteInt32(7);
    match.host.localPlayer()->SendRemoteCall("RpcUpdateRandomLineData", odd);
    match.Step(3);
    EXPECT_EQ(match.joiner.match()->sequence0().size(), list0);
    EXPECT_EQ(match.joiner.match()->sequence1().size(), list1);
    EXPECT_EQ(match.host.match()->sequence0().size(), list0);
    EXPECT_EQ(match.joiner.otherPlayer()->randomLine().size(), patterns);
    // A good one after them still arrives.
    details({0, 5, -1, 0});
    match.Step(3);
    EXPECT_EQ(match.joiner.match()->sequence0().size(), list0 + 1);
    EXPECT_EQ(match.host.match()->sequence0().size(), list0 + 1);
}

TEST_F(MatchMessages, TheDepartureOfThePlayerEndsTheMatchAndShowsTheLostConnectionOnTheMirror) {
    match.joiner.control->GameDisconnected();
    match.Step(5);
    EXPECT_TRUE(match.host.otherBoard()->lossMessage->activeSelf());
    EXPECT_FALSE(match.host.mainBoard()->lossMessage->activeSelf());
    EXPECT_EQ(match.host.match()->playersRoom().size(), 1u);
    // With nobody to play against the match is over on the host at once: its board takes no
    // more moves, and no board topped out.
    EXPECT_TRUE(match.host.match()->playerLeft());
    EXPECT_TRUE(match.host.state()->isGameover);
    EXPECT_FALSE(match.host.mainBoard()->isGameOver);
    const int x = match.host.mainBoard()->activeBlock()->currentX();
    match.host.action()->MoveLeft();
    match.Step(2);
    EXPECT_EQ(match.host.mainBoard()->activeBlock()->currentX(), x);
}

}  // namespace
}  // namespace net_test
