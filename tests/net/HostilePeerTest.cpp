// A joiner that turns hostile once it is in: floods of one command, replayed lobby messages,
// attacks its board never earned, and a connection that holds the second slot without playing.
// Each must cost that peer only; the host's game goes on as before.

#include <gtest/gtest.h>

#include "net/GameRoomData.h"
#include "net/NetMatchFixture.h"
#include "net/layer/LayerMessages.h"
#include "net/layer/MessageHeader.h"
#include "net/layer/MessageId.h"
#include "net/layer/NetworkClient.h"
#include "net/layer/NetworkServer.h"

namespace net_test {
namespace {

using netlayer::MessageKind;

// Builds a raw message as it goes over the link: the header first, then the argument bytes as they
// are. A message kind that carries no command passes an empty name, which puts 0 in the header's
// id field. The bytes are copied out because the writer ends with this function.
std::vector<std::uint8_t> Forged(MessageKind kind, std::string_view name, netlayer::NetId id,
                                 const netlayer::NetWriter& arguments = {}) {
    netlayer::NetWriter writer;
    netlayer::MessageHeader{kind, name.empty() ? 0 : netlayer::MessageIdOf(name), id}.Write(writer);
    writer.WriteBytes(arguments.bytes());
    return {writer.bytes().begin(), writer.bytes().end()};
}

netlayer::NetWriter Int(std::int32_t value) {
    netlayer::NetWriter writer;
    writer.WriteInt32(value);
    return writer;
}

// Only a device that hosts has a server, so call this for the host alone; the pointer is not
// checked.
netlayer::NetworkServer& ServerOf(Device& device) {
    return *device.control->manager().server();
}

netlayer::NetworkClient& ClientOf(Device& device) {
    return *device.control->manager().client();
}

// The server's id of the joiner's connection.
netlayer::ConnectionId JoinerConnection(Device& host) {
    netlayer::NetworkServer& server = ServerOf(host);
    // The host's own client is a connection of its server too, so the local one has to be skipped.
    // The first remote connection is returned, which is the joiner as long as the room holds two.
    // With no remote connection the result is kNoConnection.
    for (netlayer::ConnectionId c : server.connections())
        if (!server.IsLocal(c)) return c;
    return netlayer::kNoConnection;
}

// The host's own client and server count nothing against each other.
void ExpectHostUntouched(NetMatch& match) {
    ASSERT_TRUE(ClientOf(match.host).isConnected()) << match.host.log();
    EXPECT_EQ(ClientOf(match.host).offences(), 0) << match.host.log();
    for (netlayer::ConnectionId c : ServerOf(match.host).connections()) {
        if (ServerOf(match.host).IsLocal(c)) {
            EXPECT_EQ(ServerOf(match.host).offences(c), 0);
        }
    }
    if (!ServerOf(match.host).IsConnected(JoinerConnection(match.host))) {
        // The joiner was closed: for the host the other device has left, and the match ended
        // there with no result, never as out of sync.
        EXPECT_TRUE(match.host.match()->playerLeft());
        EXPECT_TRUE(match.host.state()->isGameover);
        EXPECT_FALSE(match.host.outOfSync());
        return;
    }
    // The host's board still moves.
    BoardController& board = *match.host.mainBoard();
    ASSERT_TRUE(match.StepUntil([&] { return board.activeBlock() && board.isSettled(); }));
    const int x = board.activeBlock()->currentX();
    match.host.action()->MoveLeft();
    match.Step(2);
    EXPECT_EQ(board.activeBlock()->currentX(), x - 1);
}

// Starts a running two-player match for each test and remembers the server's id for the joiner.
// Tests then send hand-made messages through the joiner's real connection, so the server sees them
// as coming from an ordinary player.
class HostilePeer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
        // Both devices get the same long drop time, so that a falling block hardly disturbs the
        // board comparisons. Setting it on one device only would let the two copies of a board
        // drift apart.
        for (Device* d : {&match.host, &match.joiner})
            d->state()->SetGameDropTime(3000);
        // The drop time is read back after it was set, so this runs through one interval of the
        // new length and five frames more before a test begins.
        match.Step(match.host.state()->gameDropTime() + 5);
        joinerConnection = JoinerConnection(match.host);
        ASSERT_NE(joinerConnection, netlayer::kNoConnection);
    }
    // Goes straight to the client layer and past the joiner's own game code, so no rule on the
    // joiner's side holds a message back.
    void Send(const std::vector<std::uint8_t>& message) {
        ClientOf(match.joiner).SendToServer(message);
    }
    netlayer::NetId JoinerPlayer() { return match.joiner.localPlayer()->netId(); }

    NetMatch match;
    netlayer::ConnectionId joinerConnection = netlayer::kNoConnection;
};

// One command to flood with. Without an argument the message ends after its header; with one, a
// single 32-bit integer follows.
struct FloodCase {
    const char* command;
    std::optional<std::int32_t> argument;
};

class CommandFlood : public HostilePeer, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(CommandFlood, CostsTheSenderAloneAndNeverTheHostsOwnClient) {
    const FloodCase& flood = GetParam();
    // Built once and sent thousands of times, so the loop below spends its time on sending and not
    // on writing the same bytes again.
    auto message = [&] {
        netlayer::NetWriter writer;
        netlayer::MessageHeader{MessageKind::Command, netlayer::MessageIdOf(flood.command),
                                JoinerPlayer()}
            .Write(writer);
        if (flood.argument) writer.WriteInt32(*flood.argument);
        return std::vector<std::uint8_t>(writer.bytes().begin(), writer.bytes().end());
    }();
    // 28,000 in all, as fast as the in-memory link takes them (it cuts a link at 4096 waiting).
    for (int frame = 0; frame < 7; ++frame) {
        // Sending 4000 before each step stays below the 4096 waiting messages at which the link
        // itself would cut, so it is the server that has to close the connection. The loop stops
        // early once the client knows it is closed.
        for (int i = 0; i < 4000 && ClientOf(match.joiner).isConnected(); ++i)
            Send(message);
        match.Step();
    }
    match.Step(5);
    EXPECT_FALSE(ServerOf(match.host).IsConnected(joinerConnection)) << "the flooder is closed";
    EXPECT_NE(match.host.log().find("keeps sending bad messages; closed"), std::string::npos);
    // What the flood made the server send stays within what every client takes.
    EXPECT_LE(match.host.otherPlayer() ? match.host.otherPlayer()->randomLine().size() : 0u,
              NetPlayerData::maxRandomLines);
    // Commands served before the closing may have added blocks, so the list is held to its bound
    // and not to its earlier length.
    EXPECT_LE(match.host.match()->sequence0().size(), NetPlayerManager::maxSequenceLength);
    ASSERT_NO_FATAL_FAILURE(ExpectHostUntouched(match));
}

// Empty braces leave the argument unset, while 0 sends an integer with the value 0. The command
// becomes part of the test's name, so each case needs its own command, written in letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Commands, CommandFlood,
                         ::testing::Values(FloodCase{"CmdGenerateNewRandomLineData", {}},
                                           FloodCase{"CmdRequestNextBlockSequence", 0},
                                           FloodCase{"CmdMoveLeft", {}}),
                         [](const auto& info) { return std::string(info.param.command); });

TEST_F(HostilePeer, AFloodThatStaysUnderTheFrameBudgetIsServedUpToTheBoundsAndNoFurther) {
    // 100 pattern requests a frame are within the budget; past the bound of the queue the
    // requests are refused, and the host's own copy of the queue never sees too many.
    const auto message =
        Forged(MessageKind::Command, "CmdGenerateNewRandomLineData", JoinerPlayer());
    // Keeps the last size seen while the joiner's player exists. Once the connection is closed
    // that player is gone from the host, and its queue could no longer be read.
    std::size_t served = 0;
    // At most 260 * 100 = 26,000 requests are sent. That has to be more than maxRandomLines, with
    // enough left over for the refused ones to close the connection; after a raised bound this
    // count may need to grow.
    for (int frame = 0; frame < 260 && ClientOf(match.joiner).isConnected(); ++frame) {
        for (int i = 0; i < 100; ++i)
            Send(message);
        match.Step();
        if (NetPlayerData* copy = match.host.otherPlayer()) served = copy->randomLine().size();
    }
    match.Step(3);
    // Exact equality checks both sides: requests are served right up to the bound, and not one is
    // added beyond it.
    EXPECT_EQ(served, NetPlayerData::maxRandomLines);
    EXPECT_FALSE(ServerOf(match.host).IsConnected(joinerConnection));
    EXPECT_NE(match.host.log().find("malformed or unknown command"), std::string::npos);
    EXPECT_EQ(match.host.otherPlayer(), nullptr) << "its player left with it";
    ASSERT_NO_FATAL_FAILURE(ExpectHostUntouched(match));
}

TEST_F(HostilePeer, BlockRequestsUnderTheFrameBudgetFillTheListToItsBoundAndNoFurther) {
    netlayer::NetWriter list;
    list.WriteInt32(0);
    const auto message =
        Forged(MessageKind::Command, "CmdRequestNextBlockSequence", JoinerPlayer(), list);
    // The division rounds down, so a remainder of up to 99 requests is left over. The twenty extra
    // frames, worth 2,000 requests, cover it and carry on past the bound.
    const int frames = int(NetPlayerManager::maxSequenceLength / 100) + 20;
    for (int frame = 0; frame < frames; ++frame) {
        for (int i = 0; i < 100; ++i)
            Send(message);
        match.Step();
    }
    match.Step(3);
    // Requests past the bound are let go quietly, as an honest board's would be.
    EXPECT_EQ(match.host.match()->sequence0().size(), NetPlayerManager::maxSequenceLength);
    EXPECT_EQ(match.joiner.match()->sequence0().size(), NetPlayerManager::maxSequenceLength);
    // Unlike the pattern requests of the test before, requests past this bound count as no
    // offence, so the connection stays open and the total remains 0.
    EXPECT_TRUE(ServerOf(match.host).IsConnected(joinerConnection));
    EXPECT_EQ(match.Offences(), 0) << match.host.log();
    ASSERT_NO_FATAL_FAILURE(ExpectHostUntouched(match));
}

TEST_F(HostilePeer, AnHonestBurstWithinTheBudgetCostsNothing) {
    // A stalled link hands over many frames of a player's commands at once.
    const auto message = Forged(MessageKind::Command, "CmdMoveLeft", JoinerPlayer());
    // Sends exactly the number allowed in one frame, with no step in between, so that they arrive
    // together. The number is read from the default settings and follows them when they change.
    for (int i = 0; i < netlayer::NetworkServer::Settings{}.commandsPerFrame; ++i)
        Send(message);
    match.Step(3);
    EXPECT_TRUE(ServerOf(match.host).IsConnected(joinerConnection));
    EXPECT_EQ(ServerOf(match.host).offences(joinerConnection), 0) << match.host.log();
    EXPECT_EQ(ServerOf(match.host).offencesTotal(), 0);
    // Being free of offences is not enough: the moves must also have been carried out alike on the
    // joiner's board and on the host's copy of it.
    EXPECT_EQ(BoardSnapshot::Of(*match.joiner.mainBoard()),
              BoardSnapshot::Of(*match.host.otherBoard()));
}

TEST_F(HostilePeer, ReadyChangesDuringTheMatchAreRefusedAndNeverRestartIt) {
    GameRoomData* record = nullptr;
    // The client knows the records of both players. The one it has authority over is its own, and
    // only that one serves for the ready messages below.
    for (netlayer::NetworkObject* object : ClientOf(match.joiner).objects()) {
        auto* room = dynamic_cast<GameRoomData*>(object);
        if (room && room->hasAuthority()) record = room;
    }
    ASSERT_NE(record, nullptr);
    NetPlayerManager* hostMatch = match.host.match();
    NetPlayerManager* joinerMatch = match.joiner.match();
    const BoardSnapshot hostBoard = BoardSnapshot::Of(*match.host.mainBoard());
    for (int round = 0; round < 3; ++round) {
        // Turning ready off and on again is what could make the lobby see a room that has just
        // become ready. Three rounds of two messages make the six offences expected below.
        for (bool ready : {false, true}) {
            netlayer::NetWriter value;
            value.WriteBool(ready);
            Send(Forged(MessageKind::LobbyReady, {}, record->netId(), value));
            match.Step();
        }
    }
    match.Step(30);  // well past the lobby's 0.2 s before it orders the play scene
    // Ordering the play scene again would replace the match object, so the same pointer before and
    // after shows that the scene was kept.
    EXPECT_EQ(match.host.match(), hostMatch) << "the play scene was not ordered again";
    EXPECT_EQ(match.joiner.match(), joinerMatch);
    EXPECT_TRUE(match.host.match()->allPlayersInitialized());
    // The same block still falls on the same rows: nothing started over.
    EXPECT_EQ(BoardSnapshot::Of(*match.host.mainBoard()).blockType, hostBoard.blockType);
    // Only the block type and the rows are compared with the old snapshot, since 36 frames have
    // passed since it was taken. The full comparison that follows is between the two devices at
    // the same moment.
    EXPECT_EQ(BoardSnapshot::Of(*match.host.mainBoard()).rows, hostBoard.rows);
    EXPECT_EQ(BoardSnapshot::Of(*match.host.mainBoard()),
              BoardSnapshot::Of(*match.joiner.otherBoard()));
    EXPECT_EQ(ServerOf(match.host).offences(joinerConnection), 6);
    EXPECT_TRUE(record->readyToBegin());
    ASSERT_NO_FATAL_FAILURE(ExpectHostUntouched(match));
}

TEST_F(HostilePeer, AttacksItsBoardNeverEarnedAreRefused) {
    // The host holds a block, so that an unearned hold attack would show.
    match.host.mainBoard()->side->SwapHoldItem(0);
    ASSERT_TRUE(match.StepUntil([&] {
        return match.host.mainBoard()->side->holdBlockInfo[0] &&
               match.host.mainBoard()->activeBlock() && match.host.mainBoard()->isSettled();
    }));
    const BoardSnapshot before = BoardSnapshot::Of(*match.host.mainBoard());
    // Five rounds with two claims each give the ten offences expected below: each refused claim
    // counts once.
    for (int i = 0; i < 5; ++i) {
        Send(Forged(MessageKind::Command, "CmdSendAttackAddLine", JoinerPlayer(), Int(24)));
        Send(Forged(MessageKind::Command, "CmdSendAttackByType", JoinerPlayer(), Int(4)));
    }
    // An unearned claim is not refused on arrival but held for attackClaimWait, in case the
    // server's copy of the board earns it late. The offences can be counted only after that wait
    // has run out.
    match.Step(engine::FramesFor(NetPlayerData::attackClaimWait) + 10);
    EXPECT_EQ(BoardSnapshot::Of(*match.host.mainBoard()), before);
    EXPECT_EQ(BoardSnapshot::Of(*match.joiner.otherBoard()), before);
    EXPECT_EQ(match.host.mainBoard()->remainLine, 0);
    EXPECT_EQ(ServerOf(match.host).offences(joinerConnection), 10) << match.host.log();
    EXPECT_NE(match.host.log().find("attack its board did not earn"), std::string::npos);
    ASSERT_NO_FATAL_FAILURE(ExpectHostUntouched(match));
}

TEST_F(HostilePeer, AnAttackTheServersCopyHasEarnedIsSentOnAtOnce) {
    match.host.mainBoard()->side->SwapHoldItem(0);
    // Waits for the held block on the joiner's copy of the host's board, not just on the host.
    // Otherwise that copy's hold could be empty from the start and the final check would prove
    // nothing.
    ASSERT_TRUE(match.StepUntil([&] {
        return match.joiner.otherBoard()->side->holdBlockInfo[0] &&
               match.host.mainBoard()->activeBlock() && match.host.mainBoard()->isSettled();
    }));
    // The server's copy of the joiner's board fired a hold attack; the joiner claims it.
    match.host.otherPlayer()->EarnedItemAttack(4);
    // The claim names the same attack type, 4, that the server's copy has just earned. With the
    // credit already there, three frames are enough and no waiting time is needed.
    Send(Forged(MessageKind::Command, "CmdSendAttackByType", JoinerPlayer(), Int(4)));
    match.Step(3);
    for (BoardController* copy : {match.host.mainBoard(), match.joiner.otherBoard()})
        EXPECT_EQ(copy->side->holdBlockInfo[0], nullptr) << "the hold is emptied on both copies";
    EXPECT_EQ(match.Offences(), 0) << match.host.log();
}

TEST_F(HostilePeer, AClaimThatArrivesBeforeTheServersCopyHasClearedWaitsForIt) {
    // The server's copy of the joiner's board clears its two rows a few frames after the claim
    // arrived (a host running slower than the joiner): the attack goes through then.
    const BoardSnapshot before = BoardSnapshot::Of(*match.host.mainBoard());
    Send(Forged(MessageKind::Command, "CmdSendAttackAddLine", JoinerPlayer(), Int(2)));
    // Long enough for the claim to arrive, and short enough that its waiting time has not run out.
    match.Step(5);
    EXPECT_EQ(BoardSnapshot::Of(*match.host.mainBoard()), before) << "held, not sent";
    match.host.otherPlayer()->EarnedGarbage(2);
    ASSERT_TRUE(match.StepUntil([&] {
        // The index counts the pattern rows used so far, so two garbage rows bring it to 2. Both
        // copies must also have finished adding their rows, or the snapshots below would be taken
        // halfway.
        return match.host.localPlayer()->indexOfRandomLine() == 2 &&
               match.joiner.otherPlayer()->indexOfRandomLine() == 2 &&
               !match.host.mainBoard()->isRunningAddLineProcess &&
               !match.joiner.otherBoard()->isRunningAddLineProcess;
    })) << "two garbage rows on both copies of the host's board";
    match.Step(2);
    EXPECT_EQ(BoardSnapshot::Of(*match.host.mainBoard()),
              BoardSnapshot::Of(*match.joiner.otherBoard()));
    EXPECT_EQ(ServerOf(match.host).offencesTotal(), 0) << match.host.log();

    // An earned clear of two rows pays for one claim of two, not of three, nor a second one.
    match.host.otherPlayer()->EarnedGarbage(2);
    // With two rows earned, the claim of three and the attack of type 5 find nothing that matches.
    // One claim of two uses up the credit and the next finds it spent. That leaves three offences
    // and moves the row index from 2 to 4.
    Send(Forged(MessageKind::Command, "CmdSendAttackAddLine", JoinerPlayer(), Int(3)));
    Send(Forged(MessageKind::Command, "CmdSendAttackByType", JoinerPlayer(), Int(5)));
    Send(Forged(MessageKind::Command, "CmdSendAttackAddLine", JoinerPlayer(), Int(2)));
    Send(Forged(MessageKind::Command, "CmdSendAttackAddLine", JoinerPlayer(), Int(2)));
    match.Step(engine::FramesFor(NetPlayerData::attackClaimWait) + 40);
    EXPECT_EQ(match.host.localPlayer()->indexOfRandomLine(), 4);
    EXPECT_EQ(ServerOf(match.host).offences(joinerConnection), 3) << match.host.log();
}

TEST(HostileRoom, AConnectionThatNeverNamesItselfAndReportsReadyLosesItsSlot) {
    NetMatch match;
    match.host.control->CreateBattle(2);
    match.Step(2);
    // It connects and takes the second slot, then says nothing.
    auto idle = match.network.Connect(match.port, [&] { return match.host.engine().frame(); });
    // This connection is used at the transport level, with no game behind it. Servicing it by hand
    // collects what the server sent, and it answers nothing.
    std::vector<netlayer::TransportEvent> events;
    match.Step(3);
    idle->Service(events);
    ASSERT_EQ(ServerOf(match.host).connections().size(), 2u);
    const int limit = engine::FramesFor(GameNetworkControl::Settings{}.roomJoinTimeout);
    // Three frames have passed since connecting, so this stops at limit - 7, just before the
    // timeout. The 20 frames after the check reach limit + 13, just beyond it.
    match.Step(limit - 10);
    events.clear();
    idle->Service(events);
    EXPECT_EQ(ServerOf(match.host).connections().size(), 2u) << "it has its ten seconds";
    match.Step(20);
    // Cleared first, so that the last event examined below comes from the frames in which the
    // timeout fell.
    events.clear();
    idle->Service(events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, netlayer::TransportEvent::Type::Disconnected);
    EXPECT_EQ(ServerOf(match.host).connections().size(), 1u);
    // A real joiner takes the place and the match starts.
    match.joiner.control->JoinBattle("127.0.0.1");
    ASSERT_TRUE(match.StepUntil([&] {
        return match.host.inPlayScene() && match.joiner.inPlayScene() && match.host.match() &&
               match.host.match()->playersRoom().size() == 2;
    })) << match.host.log();
    EXPECT_TRUE(match.WaitForStart());
    EXPECT_EQ(ServerOf(match.host).offencesTotal(), 0);
}

TEST(HostileRoom, ANameWithoutReadyIsNotEnough) {
    NetMatch match;
    match.host.control->CreateBattle(2);
    match.Step(2);
    // A client that names its record but never reports ready.
    auto idle = match.network.Connect(match.port, [&] { return match.host.engine().frame(); });
    std::vector<netlayer::TransportEvent> events;
    netlayer::NetId record = netlayer::kNoNetId;
    // Looks through up to ten frames of messages for the spawn of the record this connection owns.
    // Its network id is chosen by the server and has to be known before a command can be addressed
    // to it.
    for (int i = 0; i < 10 && record == netlayer::kNoNetId; ++i) {
        match.Step();
        events.clear();
        idle->Service(events);
        for (const auto& event : events) {
            netlayer::NetReader reader(event.data);
            netlayer::MessageHeader header;
            if (event.type == netlayer::TransportEvent::Type::Received &&
                netlayer::MessageHeader::Read(reader, header) &&
                header.kind == MessageKind::Spawn) {
                bool isScene = false, owned = false;
                std::string type;
                // The fields must be read in the order the spawn message holds them, even those
                // not needed here, because the owner flag can be reached only past the scene flag
                // and the type name.
                reader.ReadBool(isScene);
                reader.ReadString(type);
                reader.ReadBool(owned);
                if (owned) record = header.netId;
            }
        }
    }
    ASSERT_NE(record, netlayer::kNoNetId);
    netlayer::NetWriter name;
    name.WriteString("Lurker");
    idle->Send(1, Forged(MessageKind::Command, "CmdUpdatePlayerName", record, name));
    // The name was accepted some frames after connecting, yet the connection still goes when the
    // timeout has passed: naming the record does not replace reporting ready.
    match.Step(engine::FramesFor(GameNetworkControl::Settings{}.roomJoinTimeout) + 5);
    EXPECT_EQ(ServerOf(match.host).connections().size(), 1u);
    EXPECT_NE(match.host.log().find("did not name itself and report ready"), std::string::npos)
        << match.host.log();
    // The host's own record never times out: it waits for a joiner as long as it likes.
    match.Step(engine::FramesFor(30.0));
    EXPECT_TRUE(ClientOf(match.host).isConnected());
    EXPECT_EQ(ServerOf(match.host).connections().size(), 1u);
    EXPECT_FALSE(match.host.inPlayScene());
}

TEST(HostileOverEnet, TwentyFiveThousandPatternRequestsAtOnceCloseOnlyTheFlooder) {
    DeviceOptions host;
    host.overEnet = true;
    DeviceOptions joiner = NetMatch::Joiner();
    joiner.overEnet = true;
    NetMatch match(host, joiner);
    ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
    for (Device* d : {&match.host, &match.joiner})
        d->state()->SetGameDropTime(3000);
    // Taken before the flood, because JoinerConnection finds only connections that still exist and
    // this one is about to be closed.
    const netlayer::ConnectionId flooder = JoinerConnection(match.host);
    const auto message = Forged(MessageKind::Command, "CmdGenerateNewRandomLineData",
                                match.joiner.localPlayer()->netId());
    // The whole flood is queued without a step in between, unlike the in-memory test, which has to
    // stay below its link's limit of waiting messages. ENet then delivers it over the following
    // frames, hence the generous limit of 900 below.
    for (int i = 0; i < 25000; ++i)
        ClientOf(match.joiner).SendToServer(message);
    ASSERT_TRUE(match.StepUntil([&] { return !ServerOf(match.host).IsConnected(flooder); }, 900))
        << match.host.log();
    match.Step(30);
    ASSERT_NO_FATAL_FAILURE(ExpectHostUntouched(match));
    ASSERT_NE(match.host.localPlayer(), nullptr);
    EXPECT_LE(match.host.localPlayer()->randomLine().size(), 20u) << "the host's queue untouched";
}

}  // namespace
}  // namespace net_test
