/*
 * Plays whole lobby sessions between devices simulated in one process, from joining the room to
 * the match in the play scene. A LobbyDevice ties together an engine, a network manager and a
 * lobby, and StepAll runs the engines one frame each in list order. Within a frame the ticker
 * services the manager, then the lobby, and a frame-end hook sends what was raised. A record that
 * gains authority sends its name and reports ready; once the room is ready the host orders the
 * play scene, where game players take their names from the records. Over MemoryNetwork the tests
 * count frames, over ENet they wait for a condition.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/layer/EnetTransport.h"
#include "net/layer/MessageId.h"
#include "net/layer/NetworkLobby.h"
#include "netlayer/LoopbackPort.h"
#include "netlayer/NetTestSupport.h"

namespace netlayer {
namespace {

using testing::Message;
using testing::TestObject;

// Listen and Connect must name the same port to meet. Each test has a MemoryNetwork of its own, so
// the number can be reused freely.
constexpr std::uint16_t kPort = 7000;

// A game's lobby record: the layer's part, then a name with its own dirty bit.
class RoomRecord final : public LobbyPlayer {
public:
    static constexpr std::uint32_t kNameBit = 1;

    // The handler runs on the server's instance. A name that cannot be read returns false and
    // leaves playerName as it was; a good one sets the dirty bit, without which the clients would
    // not hear of it.
    RoomRecord() {
        RegisterCommand("CmdUpdatePlayerName", [this](NetReader& r) {
            std::string name;
            if (!r.ReadString(name)) return false;
            playerName = name;
            SetDirtyBit(kNameBit);
            return true;
        });
    }

    // The base part goes first and OnDeserialize reads in the same order. An update writes this
    // class's mask even when it is 0, because the reader expects one: a new name gives mask 1 and
    // the string, no new name gives the mask without a string.
    bool OnSerialize(NetWriter& w, bool initialState) override {
        bool changed = LobbyPlayer::OnSerialize(w, initialState);
        if (initialState) {
            w.WriteString(playerName);
            return true;
        }
        std::uint32_t mask = syncVarDirtyBits();
        w.WritePackedUInt32(mask);
        if (mask & kNameBit) w.WriteString(playerName);
        // A change in either part is enough for the update to count, so the base's result must not
        // be dropped.
        return changed || mask != 0;
    }
    void OnDeserialize(NetReader& r, bool initialState) override {
        LobbyPlayer::OnDeserialize(r, initialState);
        // The full state carries no mask. Presetting the name bit makes the read below
        // unconditional in that case.
        std::uint32_t mask = kNameBit;
        if (!initialState) r.ReadPackedUInt32(mask);
        if (mask & kNameBit) r.ReadString(playerName);
    }
    // Runs on the device that owns the record. The name is sent ahead of the ready report, so that
    // the server knows it before readiness can move the room on; the game player's name is later
    // copied from the record.
    void OnStartAuthority() override {
        NetWriter name;
        name.WriteString(deviceName);
        SendCommand("CmdUpdatePlayerName", name);
        SendReadyToBegin();
    }
    void OnClientReady(bool ready) override { readyChanges += ready ? 1 : 0; }

    // Local to the device that made the instance and not serialized. What the other devices see is
    // playerName, which comes back from the server.
    std::string deviceName;
    std::string playerName;
    int readyChanges = 0;
};

// Services the device's network once a frame, first thing, and sends at the frame's end, as the
// game's runner does.
class NetworkTicker final : public engine::Component {
public:
    NetworkTicker(NetworkManager& manager, NetworkLobby& lobby)
        : manager_(manager), lobby_(lobby) {}
    void Awake() override {
        // Sending at the frame's end lets whatever the frame's updates raised leave in that same
        // frame. The hook captures this component, so it has to be removed when the component
        // goes.
        hook_ = engine().AddFrameEndHook([this] { manager_.Flush(); });
    }
    // Touches the engine only. LobbyDevice declares its engine ahead of the manager and the lobby,
    // so these two are destroyed before the engine is.
    void OnDestroy() override { engine().RemoveFrameHook(hook_); }
    void Update() override {
        // The lobby comes second so that it works on what the manager has just heard.
        manager_.Service();
        lobby_.Service();
    }

private:
    NetworkManager& manager_;
    NetworkLobby& lobby_;
    std::uint64_t hook_ = 0;
};

// One device: its own engine with a room scene and a play scene holding a shared match object.
struct LobbyDevice {
    explicit LobbyDevice(std::string name)
        : deviceName(std::move(name)),
          engine(engine::Engine::Options{1, &diagnostics, nullptr}),
          manager({[this] { return engine.frame(); }, &log, 4, 3}),
          lobby(manager) {
        // The manager is set up for four connections but the room for two slots, so a third device
        // runs into the room's limit first.
        lobby.SetSlots(2);
        lobby.playScene = "Play";
        lobby.loadScene = [this](const std::string& scene) { engine.LoadScene(scene); };
        lobby.currentScene = [this] { return engine.sceneName(); };
        // The factories make the copies a client needs for objects spawned elsewhere. They return
        // bare pointers; the device's vectors keep the ownership.
        manager.RegisterFactory("LobbyPlayer", [this]() -> NetworkObject* { return MakeRecord(); });
        manager.RegisterFactory("GamePlayer", [this]() -> NetworkObject* { return MakePlayer(); });
        lobby.onServerCreateLobbyPlayer = [this](ConnectionId) { return MakeRecord(); };
        // Counts each telling, even one that comes when the play scene is already loaded, but
        // orders the scene only from elsewhere.
        lobby.onServerAllPlayersReady = [this] {
            ++allReady;
            if (engine.sceneName() != "Play") lobby.ServerChangeScene("Play");
        };
        lobby.onServerCreateGamePlayer = [this](LobbyPlayer&) { return MakePlayer(); };
        lobby.onServerSceneLoadedForPlayer = [this](LobbyPlayer& record, NetworkObject& player) {
            // The fields are written directly, with no dirty bit, so the clients can learn them
            // only from the full state of a spawn. The index follows the order in which the scenes
            // loaded: 0 for the first player, 1 for the second.
            auto& p = static_cast<TestObject&>(player);
            p.name = static_cast<RoomRecord&>(record).playerName;
            p.score = nextIndex++;
            return true;
        };
        lobby.onClientLostConnection = [this] { ++lostConnection; };
        lobby.onClientRoomFull = [this] { ++roomFull; };

        engine.RegisterScene("Room", [](engine::Engine& e) { e.CreateNode("RoomMenu"); });
        // Each load of the scene makes a new match object and destroys the one of an earlier
        // battle. Both devices register theirs under the same name, which is how the joiner's is
        // paired with the host's.
        engine.RegisterScene("Play", [this](engine::Engine& e) {
            e.CreateNode("NetPlayerManager");
            match = std::make_unique<TestObject>();
            manager.RegisterSceneObject("NetPlayerManager", *match);
        });
        // The runner has to outlive scene loads. If it went with the room, nothing would service
        // the network once the play scene came up.
        engine::Node& runner = engine.CreateNode("Network");
        runner.AddComponent<NetworkTicker>(manager, lobby);
        engine.DontDestroyOnLoad(runner);
        engine.LoadSceneNow("Room");
    }

    // Used both by the server's callback and by the client's factory. The device name is set
    // before the record is handed out because OnStartAuthority sends it. Growing the vector moves
    // only the owning pointers, so records handed out earlier stay where they are.
    RoomRecord* MakeRecord() {
        auto record = std::make_unique<RoomRecord>();
        record->deviceName = deviceName;
        records.push_back(std::move(record));
        return records.back().get();
    }
    TestObject* MakePlayer() {
        players.push_back(std::make_unique<TestObject>());
        return players.back().get();
    }
    // The objects of type T that this device's client holds, or an empty list without a client.
    // The match is left out because it is a TestObject too and would be counted as a game player.
    template <class T>
    std::vector<T*> Seen() const {
        std::vector<T*> list;
        if (!manager.client()) return list;
        for (NetworkObject* o : manager.client()->objects())
            if (auto* t = dynamic_cast<T*>(o); t && o != match.get()) list.push_back(t);
        return list;
    }

    std::string deviceName;
    // Both streams are declared ahead of the engine and the manager, which are given their
    // addresses, and so are destroyed after them.
    std::ostringstream diagnostics;
    std::ostringstream log;
    engine::Engine engine;
    NetworkManager manager;
    NetworkLobby lobby;
    // The networked objects are declared after the manager and therefore destroyed before it: an
    // object that is still on the network takes itself off as it goes, which needs a living
    // manager.
    std::vector<std::unique_ptr<RoomRecord>> records;
    std::vector<std::unique_ptr<TestObject>> players;
    std::unique_ptr<TestObject> match;
    int allReady = 0;
    int nextIndex = 0;
    int lostConnection = 0;
    int roomFull = 0;
};

// Each device finishes its whole frame before the next one starts. Frame counts are kept per
// engine, so a device left out of the list stands still while the others go on.
void StepAll(std::initializer_list<LobbyDevice*> devices, int frames = 1) {
    for (int i = 0; i < frames; ++i)
        for (LobbyDevice* d : devices)
            d->engine.Step();
}

class Lobby : public ::testing::Test {
protected:
    // The host listens before the joiner connects. A failed assertion here leaves only this
    // helper, not the test that called it. It can be called again once both managers are stopped.
    void Join() {
        ASSERT_TRUE(
            host.manager.StartHost(net.Listen(kPort, [this] { return host.engine.frame(); })));
        ASSERT_TRUE(joiner.manager.StartClient(
            net.Connect(kPort, [this] { return joiner.engine.frame(); })));
    }

    // Declared first so that it outlives the devices and the transports they hold.
    MemoryNetwork net;
    LobbyDevice host{"Host phone"};
    LobbyDevice joiner{"Joiner phone"};
};

TEST_F(Lobby, TwoPlayersFillTheRoomGetReadyAndMoveToThePlayScene) {
    Join();
    StepAll({&host, &joiner}, 4);
    // Both devices hold both records, in slots 0 and 1, named by their own devices.
    for (LobbyDevice* d : {&host, &joiner}) {
        auto records = d->Seen<RoomRecord>();
        ASSERT_EQ(records.size(), 2u) << d->deviceName;
        std::vector<std::pair<int, std::string>> seen;
        for (RoomRecord* r : records)
            seen.emplace_back(r->slot(), r->playerName);
        // Sorting by slot keeps the comparison independent of the order in which the client lists
        // its objects.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{0, "Host phone"},
                                                                  {1, "Joiner phone"}}))
            << d->deviceName;
    }
    EXPECT_EQ(host.allReady, 1);
    EXPECT_TRUE(host.lobby.allPlayersReady());

    StepAll({&host, &joiner}, 6);
    EXPECT_EQ(host.engine.sceneName(), "Play");
    EXPECT_EQ(joiner.engine.sceneName(), "Play");
    EXPECT_EQ(host.allReady, 1) << "told once";
    // One game player per record on every device, numbered in the order the scenes loaded.
    for (LobbyDevice* d : {&host, &joiner}) {
        auto players = d->Seen<TestObject>();
        ASSERT_EQ(players.size(), 2u) << d->deviceName;
        for (TestObject* p : players) {
            bool mine = p->hasAuthority();
            // The player a device owns bears that device's name and the other one bears the
            // other's. The host's scene loads first, so its player has score 0 and the joiner's
            // has 1, on both devices alike.
            EXPECT_EQ(p->name, mine ? d->deviceName : (d == &host ? "Joiner phone" : "Host phone"));
            EXPECT_EQ(p->score, p->name == "Host phone" ? 0 : 1);
        }
    }
    // The play scene's match object is matched on the joiner and reached by remote calls.
    ASSERT_TRUE(host.match && joiner.match);
    EXPECT_TRUE(host.match->isServer());
    ASSERT_TRUE(joiner.match->isClient());
    // An equal id shows that the joiner's own scene object was paired with the host's instead of a
    // copy being made.
    EXPECT_EQ(joiner.match->netId(), host.match->netId());
    NetWriter arg;
    arg.WriteInt32(5);
    ASSERT_TRUE(host.match->SendRemoteCall("RpcHit", arg));
    StepAll({&host, &joiner}, 2);
    EXPECT_EQ(host.match->hits, std::vector<std::int32_t>{5});
    EXPECT_EQ(joiner.match->hits, std::vector<std::int32_t>{5});
    // The lobby records came along into the play scene.
    EXPECT_EQ(joiner.Seen<RoomRecord>().size(), 2u);
    EXPECT_EQ(host.lostConnection + joiner.lostConnection, 0);
}

TEST_F(Lobby, AThirdPlayerIsToldTheRoomIsFullNotThatTheConnectionWasLost) {
    Join();
    // The two places must be taken before the third device connects, or it could win one of them.
    StepAll({&host, &joiner}, 2);
    LobbyDevice third{"Third phone"};
    ASSERT_TRUE(
        third.manager.StartClient(net.Connect(kPort, [&] { return third.engine.frame(); })));
    StepAll({&host, &joiner, &third}, 4);
    EXPECT_EQ(third.roomFull, 1);
    EXPECT_EQ(third.lostConnection, 0);
    EXPECT_TRUE(third.Seen<RoomRecord>().empty());
    EXPECT_EQ(host.lobby.records().size(), 2u);
    EXPECT_TRUE(joiner.manager.client()->isConnected());
}

TEST_F(Lobby, AJoinerThatLosesTheHostIsTold) {
    Join();
    StepAll({&host, &joiner}, 3);
    host.manager.Stop();
    StepAll({&host, &joiner}, 2);
    // The opposite of the refused third player: here the connection was in use and went away, so
    // exactly the lost-connection callback fires.
    EXPECT_EQ(joiner.lostConnection, 1);
    EXPECT_EQ(joiner.roomFull, 0);
    EXPECT_TRUE(joiner.Seen<RoomRecord>().empty());
}

TEST_F(Lobby, ASlotFreedByADepartedPlayerIsTakenByTheNext) {
    Join();
    StepAll({&host, &joiner}, 2);
    joiner.manager.Stop();
    // Lets the host hear of the departure, so that the slot is free before the next device asks
    // for one.
    StepAll({&host, &joiner}, 2);
    EXPECT_EQ(host.lobby.records().size(), 1u);
    LobbyDevice next{"Next phone"};
    ASSERT_TRUE(next.manager.StartClient(net.Connect(kPort, [&] { return next.engine.frame(); })));
    StepAll({&host, &next}, 5);
    ASSERT_EQ(host.lobby.records().size(), 2u);
    EXPECT_EQ(next.roomFull, 0);
    // The room had moved on to the play scene: the newcomer is sent there first.
    EXPECT_EQ(next.engine.sceneName(), "Play");
    // Holds both records, the host's as well. Only the one with authority is the newcomer's, and
    // it must take slot 1, since the host still sits in slot 0.
    auto mine = next.Seen<RoomRecord>();
    ASSERT_EQ(mine.size(), 2u);
    for (RoomRecord* r : mine) {
        if (r->hasAuthority()) {
            EXPECT_EQ(r->slot(), 1);
        }
    }

    EXPECT_TRUE(next.match && next.match->isClient());
    auto players = next.Seen<TestObject>();
    ASSERT_EQ(players.size(), 2u) << "the host's game player and its own";
    // Unequal flags mean that the newcomer owns exactly one of the two players.
    EXPECT_NE(players[0]->hasAuthority(), players[1]->hasAuthority());
}

TEST_F(Lobby, ReadyChangesOnceThePlaySceneIsOrderedAreRefusedAsOffences) {
    Join();
    StepAll({&host, &joiner}, 10);
    ASSERT_EQ(joiner.engine.sceneName(), "Play");
    ASSERT_TRUE(host.lobby.playSceneOrdered());
    RoomRecord* own = nullptr;
    for (RoomRecord* r : joiner.Seen<RoomRecord>())
        if (r->hasAuthority()) own = r;
    ASSERT_NE(own, nullptr);
    const ConnectionId connection = testing::RemoteConnection(*host.manager.server());
    // The client sends the change without objecting; it is the server that refuses it.
    ASSERT_TRUE(own->SendNotReady());
    StepAll({&host, &joiner}, 2);
    ASSERT_TRUE(own->SendReadyToBegin());
    StepAll({&host, &joiner}, 4);
    EXPECT_EQ(host.allReady, 1) << "the play scene is not ordered again";
    EXPECT_TRUE(own->readyToBegin());
    // One offence for each of the two messages. The limit is 3, so the joiner stays connected and
    // the count can still be read.
    EXPECT_EQ(host.manager.server()->offences(connection), 2);
    EXPECT_NE(host.log.str().find("ready change once the play scene is ordered"),
              std::string::npos);
}

TEST_F(Lobby, ASecondBattleOfTheSameRunStartsInTheRoomAgain) {
    Join();
    StepAll({&host, &joiner}, 10);
    ASSERT_EQ(joiner.engine.sceneName(), "Play");
    joiner.manager.Stop();
    host.manager.Stop();
    // Only the scene is put back. The counters run on, so allReady is still 1 when the second
    // battle begins.
    for (LobbyDevice* d : {&host, &joiner})
        d->engine.LoadSceneNow("Room");
    // Each scene order the joiner hears, with the number of times the room was all ready then.
    std::vector<int> orders;
    joiner.lobby.onClientSceneChange = [&](const std::string&) { orders.push_back(host.allReady); };
    Join();
    // Asked before any frame has run: starting the host again must already have cleared the order.
    EXPECT_FALSE(host.lobby.playSceneOrdered());
    StepAll({&host, &joiner}, 10);
    // An order from the new battle is heard when allReady has reached 2. One left over from the
    // old battle would be recorded as 1.
    EXPECT_EQ(orders, std::vector<int>{2}) << "no order left over from the battle before";
    EXPECT_EQ(host.allReady, 2);
    EXPECT_EQ(host.engine.sceneName(), "Play");
    EXPECT_EQ(joiner.engine.sceneName(), "Play");
    EXPECT_EQ(host.manager.server()->offencesTotal(), 0) << host.log.str();
}

TEST_F(Lobby, AReadyMessageForSomeoneElsesRecordIsRejected) {
    // A third slot, so that the rogue connection below is not turned away because the room is
    // full.
    host.lobby.SetSlots(3);
    joiner.lobby.SetSlots(3);
    // The joiner does not report ready by itself here.
    joiner.manager.RegisterFactory("LobbyPlayer", [&]() -> NetworkObject* {
        auto* r = joiner.MakeRecord();
        r->deviceName = "";
        return r;
    });
    Join();
    StepAll({&host, &joiner}, 2);
    // A bare transport with no client behind it, so nothing on its side checks who owns what.
    auto rogue = net.Connect(kPort, [&] { return host.engine.frame(); });
    StepAll({&host, &joiner}, 2);
    RoomRecord* hostRecord = nullptr;
    for (LobbyPlayer* r : host.lobby.records())
        if (r->slot() == 0) hostRecord = static_cast<RoomRecord*>(r);
    ASSERT_NE(hostRecord, nullptr);
    // The record must be ready beforehand, or a forged "not ready" that got through would change
    // nothing to be seen.
    ASSERT_TRUE(hostRecord->readyToBegin());
    NetWriter notReady;
    notReady.WriteBool(false);
    std::vector<TransportEvent> drained;
    // No manager services this transport, so the test does it before sending.
    rogue->Service(drained);
    ASSERT_TRUE(rogue->Send(1, Message(MessageKind::LobbyReady, 0, hostRecord->netId(), notReady)));
    StepAll({&host, &joiner}, 2);
    EXPECT_TRUE(hostRecord->readyToBegin());
    EXPECT_NE(host.log.str().find("which does not own it; rejected"), std::string::npos);
}

TEST(LobbyDeterminism, TheSameMatchRunsTheSameWayTwice) {
    // What each device saw, frame by frame: identical runs mean a match can be replayed.
    auto run = [] {
        MemoryNetwork net;
        LobbyDevice host{"Host phone"};
        LobbyDevice joiner{"Joiner phone"};
        // The results are not asserted because gtest's ASSERT macros need a function that returns
        // void. A start that failed would show in the check for the play scene at the end.
        host.manager.StartHost(net.Listen(kPort, [&] { return host.engine.frame(); }));
        joiner.manager.StartClient(net.Connect(kPort, [&] { return joiner.engine.frame(); }));
        std::vector<std::string> trace;
        for (int frame = 0; frame < 15; ++frame) {
            StepAll({&host, &joiner});
            for (LobbyDevice* d : {&host, &joiner}) {
                // A line reads like "Host phone Room r0Host phone+ r1Joiner phone-", with + for
                // ready. Objects are left in the client's own order, so a change of order between
                // the runs counts as a difference too.
                std::string line = d->deviceName + " " + d->engine.sceneName();
                for (RoomRecord* r : d->Seen<RoomRecord>())
                    line += " r" + std::to_string(r->slot()) + r->playerName +
                            (r->readyToBegin() ? "+" : "-");
                for (TestObject* p : d->Seen<TestObject>())
                    line += " p" + std::to_string(p->netId()) + ":" + std::to_string(p->score);
                trace.push_back(line);
            }
        }
        return trace;
    };
    auto first = run();
    EXPECT_EQ(first, run());
    // Two runs that both got stuck in the room would be equal as well, so the last line must show
    // the play scene.
    EXPECT_NE(first.back().find("Play"), std::string::npos);
}

TEST_F(Lobby, AllReadyIsToldAgainAfterAPlayerWasNoLongerReady) {
    host.lobby.onServerAllPlayersReady = [&] { ++host.allReady; };  // stay in the room
    Join();
    StepAll({&host, &joiner}, 4);
    ASSERT_EQ(host.allReady, 1);
    RoomRecord* mine = nullptr;
    for (RoomRecord* r : joiner.Seen<RoomRecord>())
        if (r->hasAuthority()) mine = r;
    ASSERT_NE(mine, nullptr);
    // Accepted here because the replaced callback never orders the play scene. After such an order
    // the server refuses ready changes.
    ASSERT_TRUE(mine->SendNotReady());
    StepAll({&host, &joiner}, 3);
    EXPECT_FALSE(host.lobby.allPlayersReady());
    EXPECT_FALSE(mine->readyToBegin()) << "the server's word came back";
    ASSERT_TRUE(mine->SendReadyToBegin());
    StepAll({&host, &joiner}, 3);
    // Told once for each time the room becomes all ready: first on joining, then again after the
    // withdrawal.
    EXPECT_EQ(host.allReady, 2);
    EXPECT_TRUE(mine->readyToBegin());
}

TEST(LobbyPlayer, ASlotOutOfRangeIsMalformed) {
    RoomRecord record;
    NetWriter w;
    // The state is written by hand as slot, ready flag and name. kMaxSlots is the first value out
    // of range, as slots count from 0.
    w.WritePackedUInt32(LobbyPlayer::kMaxSlots);
    w.WriteBool(true);
    w.WriteString("x");
    NetReader r(w.bytes());
    record.OnDeserialize(r, true);
    EXPECT_TRUE(r.failed());
    // The record keeps its initial values: a bad slot must not let the ready flag behind it
    // through.
    EXPECT_EQ(record.slot(), -1);
    EXPECT_FALSE(record.readyToBegin());
}

// Over real sockets the frames need real time in between; the number of frames is bounded.
bool StepUntil(std::initializer_list<LobbyDevice*> devices, const std::function<bool()>& done,
               int maxFrames = 3000) {
    // The condition is tested after each frame, so at least one frame runs. With the default bound
    // it gives up after 3000 frames, which takes three seconds or more because of the sleeps.
    for (int i = 0; i < maxFrames; ++i) {
        StepAll(devices);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(LobbyOverEnet, TwoPlayersReachThePlaySceneOverLoopback) {
    LobbyDevice host{"Host phone"};
    LobbyDevice joiner{"Joiner phone"};
    // Real sockets share the machine with other programs, so the port is looked up instead of
    // being fixed.
    const std::uint16_t port = testing::FreeLoopbackPort();
    EnetTransport::Settings settings;
    settings.log = &host.log;
    ASSERT_TRUE(host.manager.StartHost(EnetTransport::Listen("127.0.0.1", port, settings)));
    settings.log = &joiner.log;
    ASSERT_TRUE(joiner.manager.StartClient(EnetTransport::Connect("127.0.0.1", port, settings)));
    // Waits for the whole picture on both sides. The scene alone is not enough, because the
    // players and the match arrive as separate messages.
    ASSERT_TRUE(StepUntil({&host, &joiner}, [&] {
        return joiner.engine.sceneName() == "Play" && joiner.Seen<TestObject>().size() == 2 &&
               host.Seen<TestObject>().size() == 2 && joiner.match && joiner.match->isClient();
    }));
    EXPECT_EQ(host.allReady, 1);
    for (LobbyDevice* d : {&host, &joiner}) {
        for (TestObject* p : d->Seen<TestObject>()) {
            EXPECT_EQ(p->score, p->name == "Host phone" ? 0 : 1) << d->deviceName;
            EXPECT_EQ(p->hasAuthority(), p->name == d->deviceName);
        }
    }
    // The host leaves: the joiner hears of a lost connection.
    host.manager.Stop();
    // Only the joiner is stepped, since the host has stopped and the joiner has to notice that by
    // itself.
    ASSERT_TRUE(StepUntil({&joiner}, [&] { return joiner.lostConnection == 1; }));
    EXPECT_EQ(joiner.roomFull, 0);
}

}  // namespace
}  // namespace netlayer
