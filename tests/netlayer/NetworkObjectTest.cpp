/*
 * Checks how networked objects live on a server and its clients: spawning, commands from owners,
 * remote calls, updates of dirty fields, despawning, and what becomes of connections that
 * misbehave. The HostAndJoiner fixture starts a host and one joiner on a shared frame counter and
 * an in-memory network. Its tests change or call the server's object, let Step service and flush
 * each device, and compare the joiner's copy. The host's client shares the server's instance, so
 * one object's counters show both roles. Bare transports play clients that write their own
 * messages and skip the checks of the sending side.
 */
#include <gtest/gtest.h>

#include "net/layer/MessageId.h"
#include "netlayer/NetTestSupport.h"

namespace netlayer {
namespace {

using testing::Device;
using testing::FrameCounter;
using testing::Message;
using testing::RemoteConnection;
using testing::Step;
using testing::TestObject;

constexpr std::uint16_t kPort = 7777;

// Arguments for CmdSetScore and RpcHit, whose handlers each read a single Int32.
NetWriter Int(std::int32_t v) {
    NetWriter w;
    w.WriteInt32(v);
    return w;
}

// A host and one joiner over the in-memory network, connected.
class HostAndJoiner : public ::testing::Test {
protected:
    // One frame is enough for both clients to be connected. The joiner's connection can be looked
    // up only after it, because the server does not list the joiner before it has been serviced.
    void SetUp() override {
        ASSERT_TRUE(host.manager.StartHost(net.Listen(kPort, frame.clock())));
        ASSERT_TRUE(joiner.manager.StartClient(net.Connect(kPort, frame.clock())));
        Step(frame, {&host, &joiner});
        ASSERT_TRUE(host.manager.client()->isConnected());
        ASSERT_TRUE(joiner.manager.client()->isConnected());
        joinerConnection = RemoteConnection(*server());
        ASSERT_NE(joinerConnection, kNoConnection);
    }

    NetworkServer* server() { return host.manager.server(); }
    // The server's id for the host's own client, told from the remote ones by IsLocal.
    ConnectionId hostConnection() {
        for (ConnectionId c : server()->connections())
            if (server()->IsLocal(c)) return c;
        return kNoConnection;
    }
    // Spawns a fresh object on the host's server and lets it reach both clients.
    TestObject& SpawnOwnedBy(ConnectionId owner) {
        // The fixture keeps the object, so the reference stays valid for the whole test even when
        // later spawns make the vector grow.
        serverObjects.push_back(std::make_unique<TestObject>());
        TestObject& object = *serverObjects.back();
        server()->Spawn(object, "TestObject", owner);
        Step(frame, {&host, &joiner});
        return object;
    }

    // The order of these members matters. The clocks point into the frame counter and the
    // transports use the network, so both outlive the devices. The server's objects come last and
    // go first, while the server they are registered with still exists.
    FrameCounter frame;
    MemoryNetwork net;
    Device host{frame};
    Device joiner{frame};
    ConnectionId joinerConnection = kNoConnection;
    std::vector<std::unique_ptr<TestObject>> serverObjects;
};

TEST_F(HostAndJoiner, SpawnShowsTheFullStateAndTheOwner) {
    auto object = std::make_unique<TestObject>();
    // Set directly, with no dirty bits: the spawn sends the full state, so the fields have to hold
    // their values before it.
    object->score = -5;
    object->name = "Pixel 7";
    object->flag = true;
    NetId id = server()->Spawn(*object, "TestObject", joinerConnection);
    EXPECT_EQ(host.Seen(id), nullptr) << "the host's client sees it a frame later";
    Step(frame, {&host, &joiner});

    EXPECT_EQ(host.Seen(id), object.get()) << "the host shares the server's instance";
    EXPECT_FALSE(object->hasAuthority());
    EXPECT_EQ(object->clientStarts, 1);
    TestObject* copy = joiner.Seen(id);
    ASSERT_NE(copy, nullptr);
    // The state arrived as one full read and not as updates that followed the spawn.
    EXPECT_EQ(copy->fullReads, 1);
    EXPECT_EQ(copy->score, -5);
    EXPECT_EQ(copy->name, "Pixel 7");
    EXPECT_TRUE(copy->flag);
    EXPECT_TRUE(copy->hasAuthority());
    EXPECT_EQ(copy->authorityStarts, 1);
    EXPECT_EQ(copy->typeName(), "TestObject");
    serverObjects.push_back(std::move(object));
}

TEST_F(HostAndJoiner, RemoteCallsReachEveryClientTheHostsOwnIncludedAFrameLaterInOrder) {
    TestObject& object = SpawnOwnedBy(joinerConnection);
    TestObject* copy = joiner.Seen(object.netId());
    ASSERT_NE(copy, nullptr);

    // The values are out of numerical order on purpose, so that calls delivered in any other order
    // would show.
    for (int v : {3, 1, 2})
        ASSERT_TRUE(object.SendRemoteCall("RpcHit", Int(v)));
    EXPECT_TRUE(object.hits.empty()) << "not even the host's own client before the next frame";
    EXPECT_TRUE(copy->hits.empty());
    Step(frame, {&host, &joiner});
    EXPECT_EQ(object.hits, (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(copy->hits, (std::vector<std::int32_t>{3, 1, 2}));
}

TEST_F(HostAndJoiner, CommandsRunOnTheServerOnlyFromTheOwner) {
    TestObject& joinerOwned = SpawnOwnedBy(joinerConnection);
    TestObject& hostOwned = SpawnOwnedBy(hostConnection());
    TestObject* copy = joiner.Seen(joinerOwned.netId());
    ASSERT_NE(copy, nullptr);

    // The owner's command travels and runs on the server a frame later.
    ASSERT_TRUE(copy->SendCommand("CmdSetScore", Int(42)));
    // A remote owner's command only travels at this point; the score changes when the server is
    // next serviced.
    EXPECT_EQ(joinerOwned.commandsRun, 0);
    Step(frame, {&host, &joiner});
    EXPECT_EQ(joinerOwned.commandsRun, 1);
    EXPECT_EQ(joinerOwned.score, 42);

    // On the host the server part of its own command runs at once.
    ASSERT_TRUE(hostOwned.SendCommand("CmdSetScore", Int(7)));
    // No Step in between. This is the manager's default for the host, and a later test turns it
    // off.
    EXPECT_EQ(hostOwned.score, 7);

    // The joiner's client does not send a command on an object it does not own.
    TestObject* hostsCopy = joiner.Seen(hostOwned.netId());
    ASSERT_NE(hostsCopy, nullptr);
    // Refused on the sending side, which returns false and logs. The server's own check is tested
    // separately with a bare transport.
    EXPECT_FALSE(hostsCopy->SendCommand("CmdSetScore", Int(1)));
    EXPECT_NE(joiner.log.str().find("does not own"), std::string::npos);
    // Nor does the host's client on the joiner's object.
    EXPECT_FALSE(joinerOwned.SendCommand("CmdSetScore", Int(1)));
    // The object is the server's very instance, yet the host's client has no authority over it, so
    // the score keeps the 42 its owner set.
    EXPECT_EQ(joinerOwned.score, 42);
}

TEST_F(HostAndJoiner, TheServerRejectsAndLogsACommandFromAConnectionThatIsNotTheOwner) {
    TestObject& hostOwned = SpawnOwnedBy(hostConnection());
    // A client that writes its own messages claims the host's object.
    auto rogue = net.Connect(kPort, frame.clock());
    Step(frame, {&host, &joiner});
    std::vector<TransportEvent> ignored;
    // The transport has no manager to service it, so the test does so before sending.
    rogue->Service(ignored);
    ASSERT_TRUE(rogue->Send(
        1, Message(MessageKind::Command, MessageIdOf("CmdSetScore"), hostOwned.netId(), Int(99))));
    Step(frame, {&host, &joiner});
    EXPECT_EQ(hostOwned.commandsRun, 0);
    EXPECT_EQ(hostOwned.score, 0);
    EXPECT_NE(host.log.str().find("does not own it; rejected"), std::string::npos);
}

TEST_F(HostAndJoiner, StateTravelsAsTheDirtyFieldsOnly) {
    TestObject& object = SpawnOwnedBy(joinerConnection);
    TestObject* copy = joiner.Seen(object.netId());
    ASSERT_NE(copy, nullptr);

    // Nothing dirty: nothing sent.
    Step(frame, {&host, &joiner}, 3);
    // Three frames with nothing dirty must not bring a single update, not even one with an empty
    // mask.
    EXPECT_EQ(copy->updateReads, 0);

    object.SetName("Moto G");
    Step(frame, {&host, &joiner}, 2);  // sent by the next Service, heard a frame after
    EXPECT_EQ(copy->updateReads, 1);
    EXPECT_EQ(copy->lastMask, TestObject::kNameBit);
    EXPECT_EQ(copy->name, "Moto G");
    // Sending clears the bits. Otherwise the name would travel again with each later update.
    EXPECT_EQ(object.syncVarDirtyBits(), 0u);

    object.SetScore(-1);
    object.SetFlag(true);
    Step(frame, {&host, &joiner}, 2);
    EXPECT_EQ(copy->updateReads, 2);
    // Score and flag are bits 1 and 4, so the mask is 5. The name, bit 2, is not sent and the copy
    // keeps the old one.
    EXPECT_EQ(copy->lastMask, TestObject::kScoreBit | TestObject::kFlagBit);
    EXPECT_EQ(copy->score, -1);
    EXPECT_TRUE(copy->flag);
    EXPECT_EQ(copy->name, "Moto G");
    EXPECT_EQ(object.updateReads, 0) << "the host's client shares the instance";
}

// A field set before a remote call must not reach a client after it: a joiner's board picks
// its list of blocks by the match's state when the start's call arrives, and over a link that
// sends a packet at most every few frames the frame-end update came packets later.
TEST_F(HostAndJoiner, ARemoteCallMeetsTheStateSetBeforeItAndLaterChangesFollowAtTheFrameEnd) {
    TestObject& object = SpawnOwnedBy(joinerConnection);
    TestObject* copy = joiner.Seen(object.netId());
    ASSERT_NE(copy, nullptr);

    object.SetScore(7);
    ASSERT_TRUE(object.SendRemoteCall("RpcHit", Int(1)));
    object.SetScore(8);  // after the call: the frame-end update as ever
    ASSERT_TRUE(object.SendRemoteCall("RpcHit", Int(2)));
    // Nothing is dirty at this point, so the third call brings no update with it. That makes three
    // updates in all: score 7, score 8 and the name.
    ASSERT_TRUE(object.SendRemoteCall("RpcHit", Int(3)));
    object.SetName("Moto G");
    Step(frame, {&host, &joiner}, 2);
    EXPECT_EQ(copy->hits, (std::vector<std::int32_t>{1, 2, 3}));
    // The copy reads 7 before the first hit and 8 before the second, and the third finds 8 still
    // in place.
    EXPECT_EQ(copy->scoresAtHits, (std::vector<std::int32_t>{7, 8, 8}));
    EXPECT_EQ(copy->updateReads, 3) << "one update before each dirty call and the frame end's";
    EXPECT_EQ(copy->lastMask, TestObject::kNameBit) << "each update carries what changed since";
    EXPECT_EQ(copy->name, "Moto G");
    EXPECT_EQ(object.scoresAtHits, (std::vector<std::int32_t>{8, 8, 8}))
        << "the host's client shares the instance and runs the calls a frame later";
}

TEST_F(HostAndJoiner, RaisingOnTheWrongSideLogsAndSendsNothing) {
    TestObject& object = SpawnOwnedBy(joinerConnection);
    TestObject* copy = joiner.Seen(object.netId());
    ASSERT_NE(copy, nullptr);
    // The copy lives on a client, where no server runs that could send the call. It returns false
    // and logs.
    EXPECT_FALSE(copy->SendRemoteCall("RpcHit", Int(1)));
    EXPECT_NE(joiner.log.str().find("remote call RpcHit raised where no server runs"),
              std::string::npos);
    Step(frame, {&host, &joiner});
    EXPECT_TRUE(copy->hits.empty());
    EXPECT_TRUE(object.hits.empty());

    // A server without a client of its own has nobody to raise a command.
    FrameCounter f;
    Device dedicated{f};
    // Started without a transport, so the server has neither remote connections nor a client of
    // its own.
    ASSERT_TRUE(dedicated.manager.StartServer(nullptr));
    TestObject lone;
    dedicated.manager.server()->Spawn(lone, "TestObject");
    EXPECT_FALSE(lone.SendCommand("CmdSetScore", Int(1)));
    EXPECT_NE(dedicated.log.str().find("command CmdSetScore raised where no client runs"),
              std::string::npos);
    EXPECT_EQ(lone.commandsRun, 0);
}

TEST_F(HostAndJoiner, ALateJoinerGetsTheCurrentFullState) {
    TestObject& object = SpawnOwnedBy(hostConnection());
    // Changed after the spawn, so a late joiner given the state of the spawn moment would see the
    // wrong score.
    object.SetScore(12);
    Step(frame, {&host, &joiner});
    Device late{frame};
    ASSERT_TRUE(late.manager.StartClient(net.Connect(kPort, frame.clock())));
    Step(frame, {&host, &joiner, &late}, 2);
    TestObject* copy = late.Seen(object.netId());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->score, 12);
    // The newcomer gets the current values in one full state, not the old state with updates to
    // catch up.
    EXPECT_EQ(copy->fullReads, 1);
    EXPECT_FALSE(copy->hasAuthority());
}

TEST_F(HostAndJoiner, ADespawnedObjectLeavesEveryClientAFrameLater) {
    TestObject& object = SpawnOwnedBy(joinerConnection);
    TestObject* copy = joiner.Seen(object.netId());
    ASSERT_NE(copy, nullptr);
    // The server lets go of the object now, but the object is told only when the host's client
    // hears of it.
    server()->Despawn(object);
    EXPECT_EQ(object.destroyed, 0) << "the host's client still holds it this frame";
    Step(frame, {&host, &joiner});
    // Told once, although the instance served both the server and the host's client.
    EXPECT_EQ(object.destroyed, 1);
    EXPECT_EQ(copy->destroyed, 1);
    EXPECT_EQ(joiner.Seen(object.netId()), nullptr);
    EXPECT_EQ(host.Seen(object.netId()), nullptr);
}

TEST_F(HostAndJoiner, TheObjectsOfADepartedPlayerGoWithIt) {
    TestObject& joinerOwned = SpawnOwnedBy(joinerConnection);
    TestObject& hostOwned = SpawnOwnedBy(hostConnection());
    bool lost = false;
    int serverSawLeave = 0;
    host.manager.onServerDisconnect = [&](ConnectionId c) {
        // Adds 1 only for the joiner's id, so a notice about another connection would leave the
        // count short.
        serverSawLeave += c == joinerConnection;
    };
    joiner.manager.onClientDisconnect = [&] { lost = true; };
    // Stopping takes the joiner off the network by its own choice, so its disconnect callback must
    // stay silent while the server's fires.
    joiner.manager.Stop();
    EXPECT_FALSE(lost) << "leaving by choice is not a lost connection";
    Step(frame, {&host, &joiner}, 2);
    EXPECT_EQ(serverSawLeave, 1);
    // What the departed player owned is despawned with it, while the host's object stays
    // registered and is not told anything.
    EXPECT_EQ(server()->Find(joinerOwned.netId()), nullptr);
    EXPECT_EQ(joinerOwned.destroyed, 1);
    EXPECT_NE(server()->Find(hostOwned.netId()), nullptr);
    EXPECT_EQ(hostOwned.destroyed, 0);
}

TEST_F(HostAndJoiner, AClientHearsOfALostServer) {
    SpawnOwnedBy(hostConnection());
    int lost = 0;
    joiner.manager.onClientDisconnect = [&] { ++lost; };
    host.manager.Stop();
    Step(frame, {&host, &joiner});
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(joiner.manager.client()->isConnected(), false);
    // Leaving the network does not free the copy. The device that made it still owns it, so its
    // counter can be read.
    ASSERT_EQ(joiner.made.size(), 1u);
    EXPECT_EQ(joiner.made[0]->destroyed, 1) << "its objects left the network";
}

TEST_F(HostAndJoiner, AnObjectMayDestroyAnotherWhenTheNetworkGoes) {
    SpawnOwnedBy(hostConnection());
    SpawnOwnedBy(joinerConnection);
    ASSERT_EQ(joiner.made.size(), 2u);
    // Whichever is told first destroys the other, as a game's object may take its partner along.
    joiner.made[0]->onDestroy = [&] { joiner.made[1].reset(); };
    joiner.made[1]->onDestroy = [&] { joiner.made[0].reset(); };
    host.manager.Stop();
    Step(frame, {&host, &joiner});
    EXPECT_EQ(joiner.manager.client()->objects().size(), 0u);
    // If the destroyed partner's callback had run too, it would have reset the first one and both
    // pointers would be null. Which of them survives depends on who is told first, so the test
    // leaves that open.
    EXPECT_NE(!joiner.made[0], !joiner.made[1]) << "exactly one was destroyed by the other";
    // The same on the server, whose objects leave when it stops.
    auto a = std::make_unique<TestObject>();
    auto b = std::make_unique<TestObject>();
    FrameCounter f;
    Device dedicated{f};
    ASSERT_TRUE(dedicated.manager.StartServer(nullptr));
    dedicated.manager.server()->Spawn(*a, "TestObject");
    dedicated.manager.server()->Spawn(*b, "TestObject");
    a->onDestroy = [&] { b.reset(); };
    b->onDestroy = [&] { a.reset(); };
    dedicated.manager.Stop();
    EXPECT_NE(!a, !b);
}

TEST_F(HostAndJoiner, DestroyingAnObjectOnTheServerDespawnsIt) {
    auto object = std::make_unique<TestObject>();
    NetId id = server()->Spawn(*object, "TestObject");
    Step(frame, {&host, &joiner});
    ASSERT_NE(joiner.Seen(id), nullptr);
    // The destructor takes the object off the server. The host's client shares the instance and
    // must forget it at once, or it would hold a dangling pointer; the joiner has a copy of its
    // own and hears of the despawn a frame later.
    object.reset();
    EXPECT_EQ(server()->Find(id), nullptr);
    EXPECT_EQ(host.Seen(id), nullptr);
    Step(frame, {&host, &joiner});
    EXPECT_EQ(joiner.Seen(id), nullptr);
}

TEST_F(HostAndJoiner, AFloodOfMalformedMessagesClosesOnlyTheOffender) {
    TestObject& object = SpawnOwnedBy(joinerConnection);
    TestObject* copy = joiner.Seen(object.netId());
    ASSERT_NE(copy, nullptr);
    auto rogue = net.Connect(kPort, frame.clock());
    Step(frame, {&host, &joiner});
    std::vector<TransportEvent> events;
    rogue->Service(events);
    // The host's own client, the joiner and the rogue, which fits the device's default limit of
    // four.
    ASSERT_EQ(server()->connections().size(), 3u);

    // An empty message, broken headers, a command from someone who is not the owner, and two kinds
    // that travel from the server to its clients, not the other way.
    const std::vector<std::vector<std::uint8_t>> garbage = {
        {},
        {0xFF},
        {0x01, 0x80},  // truncated header
        Message(MessageKind::Command, MessageIdOf("CmdSetScore"), object.netId(),
                NetWriter()),  // not the owner
        Message(MessageKind::RemoteCall, MessageIdOf("RpcHit"), object.netId(), Int(1)),
        Message(MessageKind::Spawn, 0, 99),
    };
    int frames = 0;
    for (int round = 0; round < 4 && frames < 10; ++round, ++frames) {
        // The results of the sends are ignored because the connection may be closed partway. Six
        // bad messages a round are well past the limit of three offences.
        for (const auto& g : garbage)
            rogue->Send(1, g);
        // Good traffic from the owner in the same frames.
        ASSERT_TRUE(copy->SendCommand("CmdSetScore", Int(round)));
        Step(frame, {&host, &joiner});
    }
    // The last score still has to reach the joiner's copy, which takes more frames than the
    // command itself.
    Step(frame, {&host, &joiner}, 2);
    events.clear();
    rogue->Service(events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, TransportEvent::Type::Disconnected);
    EXPECT_EQ(server()->connections().size(), 2u);
    EXPECT_TRUE(server()->IsConnected(joinerConnection));
    // All four rounds of the owner's commands ran, with values 0 to 3, so the last score is 3.
    // Closing the rogue cost the joiner nothing.
    EXPECT_EQ(object.commandsRun, 4);
    EXPECT_EQ(object.score, 3);
    EXPECT_EQ(copy->score, 3);
    EXPECT_NE(host.log.str().find("keeps sending bad messages; closed"), std::string::npos);
}

TEST_F(HostAndJoiner, AMalformedArgumentIsDroppedAndTheConnectionKeptBelowTheLimit) {
    TestObject& object = SpawnOwnedBy(joinerConnection);
    TestObject* copy = joiner.Seen(object.netId());
    ASSERT_NE(copy, nullptr);
    NetWriter truncated;
    // The top bit says that another byte follows, but the writer ends here, so the handler's read
    // fails and it returns false.
    truncated.WriteByte(0x80);  // a packed int that never ends
    ASSERT_TRUE(copy->SendCommand("CmdSetScore", truncated));
    NetWriter extra = Int(5);
    // The handler takes its value and returns true without looking further, so only its caller can
    // notice the byte that is left over.
    extra.WriteByte(0);  // one byte too many
    ASSERT_TRUE(copy->SendCommand("CmdSetScore", extra));
    ASSERT_TRUE(copy->SendCommand("CmdUnknown"));
    // Sent last and in the same frame: the score of 8 shows that the bad commands before it did
    // not stop the server from handling the rest.
    ASSERT_TRUE(copy->SendCommand("CmdSetScore", Int(8)));
    Step(frame, {&host, &joiner});
    EXPECT_EQ(object.score, 8);
    EXPECT_TRUE(server()->IsConnected(joinerConnection));
    EXPECT_NE(host.log.str().find("malformed or unknown command"), std::string::npos);
}

TEST_F(HostAndJoiner, TheHostsOwnClientIsNeverClosedForItsMistakes) {
    TestObject& object = SpawnOwnedBy(hostConnection());
    // Twenty is far past the limit of three offences that would close a remote connection. Sending
    // succeeds each time, because an unknown name is noticed only where the command would run.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(object.SendCommand("CmdNobodyKnows"));
    Step(frame, {&host, &joiner});
    EXPECT_TRUE(host.manager.client()->isConnected());
    EXPECT_TRUE(server()->IsConnected(hostConnection()));
    EXPECT_NE(host.log.str().find("malformed or unknown command"), std::string::npos);
}

TEST_F(HostAndJoiner, ARemoteConnectionHasABudgetOfCommandsPerFrameTheHostsOwnHasNone) {
    // Read from the default settings, as Device leaves this one alone. The test then holds for
    // whatever value the default has.
    const int budget = NetworkServer::Settings{}.commandsPerFrame;
    TestObject& object = SpawnOwnedBy(joinerConnection);
    TestObject* copy = joiner.Seen(object.netId());
    ASSERT_NE(copy, nullptr);
    struct Frame {
        int sent;
        int run;       // of them, handled
        int offences;  // counted against the joiner so far
        bool open;
    };
    // The limit is 3 offences: past the budget each command is one; the budget is per frame.
    for (const Frame& f : {Frame{budget, budget, 0, true}, Frame{budget + 2, budget, 2, true},
                           Frame{budget, budget, 2, true}, Frame{budget + 2, budget, 0, false}}) {
        // The first frame uses the budget exactly and the second goes 2 over, for 2 offences. The
        // third is within a fresh budget but the offences stay. The fourth adds 2 more, which is
        // past the limit: its budget still runs, then the connection closes, and a closed
        // connection reports 0 offences.
        const int before = object.commandsRun;
        for (int i = 0; i < f.sent; ++i)
            ASSERT_TRUE(copy->SendCommand("CmdSetScore", Int(i)));
        Step(frame, {&host, &joiner});
        EXPECT_EQ(object.commandsRun - before, f.run);
        EXPECT_EQ(server()->IsConnected(joinerConnection), f.open);
        EXPECT_EQ(server()->offences(joinerConnection), f.offences);
    }
    EXPECT_NE(host.log.str().find("more messages in one frame than a player sends"),
              std::string::npos);
    // The host's own client sends as much as it likes.
    TestObject& own = SpawnOwnedBy(hostConnection());
    for (int i = 0; i < 4 * budget; ++i)
        ASSERT_TRUE(own.SendCommand("CmdSetScore", Int(i)));
    // Checked without a Step, since the host's own commands run at once.
    EXPECT_EQ(own.commandsRun, 4 * budget);
    EXPECT_EQ(server()->offences(hostConnection()), 0);
}

TEST_F(HostAndJoiner, TheHostsOwnClientNeverTakesItsServersAnswersForAnAttack) {
    // Remote calls that the clients refuse, far past the limit: the joiner leaves, the host's own
    // client logs them and stays.
    TestObject& object = SpawnOwnedBy(hostConnection());
    NetWriter bad;
    bad.WriteByte(0x80);  // a packed int that never ends
    for (int i = 0; i < 20; ++i)
        object.SendRemoteCall("RpcHit", bad);
    Step(frame, {&host, &joiner}, 2);
    EXPECT_TRUE(host.manager.client()->isConnected());
    // The host's client counts each of the 20 refusals like any other client; it just does not act
    // on the count. The joiner, which got the same calls, has left.
    EXPECT_EQ(host.manager.client()->offences(), 20);
    EXPECT_FALSE(joiner.manager.client()->isConnected());
    object.SendRemoteCall("RpcHit", Int(7));
    Step(frame, {&host, &joiner});
    // Only the good value is there: the handler returns before it records a hit when its argument
    // cannot be read.
    EXPECT_EQ(object.hits, std::vector<std::int32_t>{7});
}

TEST_F(HostAndJoiner, ASpawnWithABrokenStateIsNotMade) {
    // A server that writes one field short: the client drops the object it began to make.
    class Short final : public NetworkObject {
        // The object is spawned under the name TestObject, so the joiner makes a TestObject and
        // reads a score, a name and a flag, but the data ends after the score.
        bool OnSerialize(NetWriter& w, bool) override {
            w.WriteInt32(1);
            return true;
        }
    } broken;
    server()->Spawn(broken, "TestObject");
    Step(frame, {&host, &joiner});
    EXPECT_EQ(joiner.manager.client()->Find(broken.netId()), nullptr);
    // The factory had already run by the time the state turned out to be broken. The copy is told
    // it is leaving and stays with the device that made it.
    ASSERT_EQ(joiner.made.size(), 1u);
    EXPECT_EQ(joiner.made[0]->destroyed, 1);
    EXPECT_NE(joiner.log.str().find("malformed initial state"), std::string::npos);
    // One bad message stays below the limit, so the joiner keeps its connection.
    EXPECT_TRUE(joiner.manager.client()->isConnected());
}

TEST_F(HostAndJoiner, ASceneObjectShownBeforeTheClientsSceneHasItIsMatchedLater) {
    TestObject hostMatch;
    hostMatch.score = 77;
    host.manager.RegisterSceneObject("NetPlayerManager", hostMatch);
    // The joiner hears of the scene object while it has nothing by that name, and has to remember
    // it with its state.
    Step(frame, {&host, &joiner});
    TestObject joinerMatch;
    joiner.manager.RegisterSceneObject("NetPlayerManager", joinerMatch);
    // No Step since the registration: the remembered state is applied during RegisterSceneObject
    // itself.
    EXPECT_EQ(joinerMatch.netId(), hostMatch.netId());
    EXPECT_EQ(joinerMatch.score, 77);
    EXPECT_TRUE(joinerMatch.isClient());
    EXPECT_TRUE(joiner.made.empty()) << "matched, not made";
    // Once matched, the object is an ordinary member of the network and remote calls reach it on
    // both devices.
    ASSERT_TRUE(hostMatch.SendRemoteCall("RpcHit", Int(4)));
    Step(frame, {&host, &joiner});
    EXPECT_EQ(joinerMatch.hits, std::vector<std::int32_t>{4});
    EXPECT_EQ(hostMatch.hits, std::vector<std::int32_t>{4});
}

// The server shows a scene object, and the joiner loses the server before its scene has the
// object: registered afterwards, the object stays off the network, and the client may go first.
TEST_F(HostAndJoiner, ASceneObjectRegisteredAfterTheServerWentStaysOffTheNetwork) {
    TestObject hostMatch;
    host.manager.RegisterSceneObject("NetPlayerManager", hostMatch);
    Step(frame, {&host, &joiner});
    // Ends the connection from the server's side, with the scene object still waiting for its
    // match on the joiner.
    server()->Disconnect(joinerConnection);
    Step(frame, {&host, &joiner}, 2);
    ASSERT_FALSE(joiner.manager.client()->isConnected());
    auto joinerMatch = std::make_unique<TestObject>();
    joiner.manager.RegisterSceneObject("NetPlayerManager", *joinerMatch);
    // What the joiner remembered must go with the connection. Otherwise registering now would tie
    // the object to a server that is no longer there.
    EXPECT_FALSE(joinerMatch->isClient());
    EXPECT_EQ(joinerMatch->netId(), kNoNetId);
    joiner.manager.Stop();
    joinerMatch.reset();  // after its client: nothing of that client is touched
}

TEST(NetworkServer, TheHostsCommandsCanWaitAFrameLikeARemoteClients) {
    FrameCounter frame;
    Device host{frame};
    // The last setting turns off running the host's commands at once. The Device here lends only
    // its log; the manager under test is a separate one.
    NetworkManager::Settings settings{frame.clock(), &host.log, 4, 3, false};
    NetworkManager manager(settings);
    ASSERT_TRUE(manager.StartHost(nullptr));
    // The frames are driven by hand with Service alone: with no transport, the host's messages to
    // itself need no Flush.
    ++frame.value;
    manager.Service();
    TestObject object;
    // The host's own connection is the only one, so the first in the list is the owner wanted
    // here.
    manager.server()->Spawn(object, "TestObject", manager.server()->connections().front());
    ++frame.value;
    manager.Service();
    ASSERT_TRUE(object.hasAuthority());
    ASSERT_TRUE(object.SendCommand("CmdSetScore", Int(3)));
    ASSERT_TRUE(object.SendCommand("CmdSetScore", Int(4)));
    // With the default settings both commands would have run inside SendCommand. Now they wait for
    // the next Service and then run in the order sent, which leaves the score at 4.
    EXPECT_EQ(object.commandsRun, 0);
    ++frame.value;
    manager.Service();
    EXPECT_EQ(object.commandsRun, 2);
    EXPECT_EQ(object.score, 4);
}

TEST(NetworkServer, ARoomLimitRefusesTheExtraConnectionWithANotice) {
    FrameCounter frame;
    MemoryNetwork net;
    // The limit counts the host's own connection as well, so the host and the first joiner fill it
    // and the extra device is one too many.
    Device host{frame, 2};
    Device first{frame, 2};
    Device extra{frame, 2};
    ASSERT_TRUE(host.manager.StartHost(net.Listen(kPort, frame.clock())));
    ASSERT_TRUE(first.manager.StartClient(net.Connect(kPort, frame.clock())));
    Step(frame, {&host, &first});
    ASSERT_TRUE(extra.manager.StartClient(net.Connect(kPort, frame.clock())));
    std::string notice;
    int lost = 0;
    extra.manager.onClientNotice = [&](std::uint32_t id, const std::string& text) {
        EXPECT_EQ(id, MessageIdOf(kRoomFullNotice));
        notice = text;
    };
    extra.manager.onClientDisconnect = [&] { ++lost; };
    // The refused device needs time for both the notice and the closing that follows it, since the
    // text must arrive before the connection ends.
    Step(frame, {&host, &first, &extra}, 3);
    EXPECT_EQ(notice, "room full");
    EXPECT_EQ(lost, 1) << "the transport closes it after the notice";
    EXPECT_FALSE(extra.manager.client()->isConnected());
    EXPECT_EQ(host.manager.server()->connections().size(), 2u);
    EXPECT_TRUE(first.manager.client()->isConnected());
}

TEST(NetworkManager, StartsOneRoleAtATime) {
    FrameCounter frame;
    MemoryNetwork net;
    Device d{frame};
    EXPECT_FALSE(d.manager.isNetworkActive());
    ASSERT_TRUE(d.manager.StartHost(net.Listen(kPort, frame.clock())));
    EXPECT_TRUE(d.manager.isNetworkActive());
    // A start is refused while another role is running, and the running host stays as it is until
    // Stop.
    EXPECT_FALSE(d.manager.StartClient(net.Connect(kPort, frame.clock())));
    EXPECT_FALSE(d.manager.StartServer(nullptr));
    d.manager.Stop();
    EXPECT_FALSE(d.manager.isNetworkActive());
    // The port is free again.
    EXPECT_TRUE(d.manager.StartHost(net.Listen(kPort, frame.clock())));
}

TEST(NetworkManager, StoppingFromANoticeWaitsForTheServiceToEnd) {
    FrameCounter frame;
    MemoryNetwork net;
    Device host{frame};
    Device joiner{frame};
    ASSERT_TRUE(host.manager.StartHost(net.Listen(kPort, frame.clock())));
    ASSERT_TRUE(joiner.manager.StartClient(net.Connect(kPort, frame.clock())));
    Step(frame, {&host, &joiner});
    // Calls Stop from inside the manager's own Service. The client that is just raising the notice
    // must not be destroyed under it, so the stop has to wait until Service is done.
    joiner.manager.onClientDisconnect = [&] { joiner.manager.Stop(); };
    host.manager.Stop();
    Step(frame, {&host, &joiner});
    // The wait is short: by the end of the same Step the joiner is off the network.
    EXPECT_FALSE(joiner.manager.isNetworkActive());
}

}  // namespace
}  // namespace netlayer
