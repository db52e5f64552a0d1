#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "net/layer/EnetTransport.h"
#include "net/layer/MessageId.h"
#include "netlayer/LoopbackPort.h"
#include "netlayer/NetTestSupport.h"

namespace netlayer {
namespace {

using testing::Device;
using testing::FrameCounter;
using testing::RemoteConnection;
using testing::TestObject;

// Frames with a short pause between them, as many as it takes for `done`, within a bound: real
// sockets need real time, but what is checked is what arrived and in which order.
bool RunUntil(FrameCounter& frame, std::initializer_list<Device*> devices,
              const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
        ++frame.value;
        for (Device* d : devices)
            d->manager.Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

NetWriter Int(std::int32_t v) {
    NetWriter w;
    w.WriteInt32(v);
    return w;
}

EnetTransport::Settings Quiet(std::ostream& log) {
    EnetTransport::Settings s;
    s.log = &log;
    return s;
}

TEST(EnetTransport, AHostAndAJoinerPlayOverLoopback) {
    FrameCounter frame;
    Device host{frame, 2};
    Device joiner{frame, 2};
    const std::uint16_t port = testing::FreeLoopbackPort();
    auto listening = EnetTransport::Listen("127.0.0.1", port, Quiet(host.log));
    ASSERT_NE(listening, nullptr);
    ASSERT_TRUE(host.manager.StartHost(std::move(listening)));
    ASSERT_TRUE(
        joiner.manager.StartClient(EnetTransport::Connect("127.0.0.1", port, Quiet(joiner.log))));
    NetworkServer& server = *host.manager.server();
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] {
        return joiner.manager.client()->isConnected() && server.connections().size() == 2;
    }));
    ConnectionId joinerConnection = RemoteConnection(server);

    TestObject object;
    object.name = "Pixel 7";
    server.Spawn(object, "TestObject", joinerConnection);
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] { return joiner.Seen(object.netId()); }));
    TestObject& copy = *joiner.Seen(object.netId());
    EXPECT_EQ(copy.name, "Pixel 7");
    EXPECT_TRUE(copy.hasAuthority());

    // Command from the owner, over the wire.
    ASSERT_TRUE(copy.SendCommand("CmdSetScore", Int(-42)));
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] { return object.commandsRun == 1; }));
    EXPECT_EQ(object.score, -42);
    // ...and its state change back to the owner's copy.
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] { return copy.score == -42; }));
    EXPECT_EQ(copy.lastMask, TestObject::kScoreBit);

    // Remote calls arrive in order on both clients.
    for (int v = 1; v <= 20; ++v)
        ASSERT_TRUE(object.SendRemoteCall("RpcHit", Int(v)));
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] { return copy.hits.size() == 20; }));
    std::vector<std::int32_t> expected;
    for (int v = 1; v <= 20; ++v)
        expected.push_back(v);
    EXPECT_EQ(copy.hits, expected);
    EXPECT_EQ(object.hits, expected);

    // The room holds two: a third client is told so and let go.
    Device extra{frame, 2};
    std::string notice;
    extra.manager.onClientNotice = [&](std::uint32_t, const std::string& text) { notice = text; };
    ASSERT_TRUE(
        extra.manager.StartClient(EnetTransport::Connect("127.0.0.1", port, Quiet(extra.log))));
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner, &extra}, [&] {
        return !notice.empty() && !extra.manager.client()->isConnected();
    }));
    EXPECT_EQ(notice, "room full");
    EXPECT_EQ(server.connections().size(), 2u);

    // The host goes: the joiner hears of it.
    int lost = 0;
    joiner.manager.onClientDisconnect = [&] { ++lost; };
    host.manager.Stop();
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] { return lost == 1; }));
    EXPECT_EQ(copy.destroyed, 1);
}

TEST(EnetTransport, AFloodOfGarbageClosesTheSenderAndSparesTheOthers) {
    FrameCounter frame;
    Device host{frame, 4};
    Device joiner{frame, 4};
    const std::uint16_t port = testing::FreeLoopbackPort();
    ASSERT_TRUE(host.manager.StartHost(EnetTransport::Listen("127.0.0.1", port, Quiet(host.log))));
    ASSERT_TRUE(
        joiner.manager.StartClient(EnetTransport::Connect("127.0.0.1", port, Quiet(joiner.log))));
    std::ostringstream rogueLog;
    auto rogue = EnetTransport::Connect("127.0.0.1", port, Quiet(rogueLog));
    std::vector<TransportEvent> rogueEvents;
    NetworkServer& server = *host.manager.server();
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] {
        rogue->Service(rogueEvents);
        return server.connections().size() == 3 && joiner.manager.client()->isConnected();
    }));
    TestObject object;
    server.Spawn(object, "TestObject", RemoteConnection(server));
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] { return joiner.Seen(object.netId()); }));
    TestObject& copy = *joiner.Seen(object.netId());

    std::vector<std::uint8_t> garbage = {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 50; ++i)
        rogue->Send(1, garbage);
    ASSERT_TRUE(copy.SendCommand("CmdSetScore", Int(9)));
    bool rogueClosed = false;
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] {
        rogueEvents.clear();
        rogue->Service(rogueEvents);
        for (auto& e : rogueEvents)
            rogueClosed |= e.type == TransportEvent::Type::Disconnected;
        return rogueClosed && object.score == 9;
    }));
    EXPECT_EQ(server.connections().size(), 2u);
    EXPECT_TRUE(joiner.manager.client()->isConnected());
}

TEST(EnetTransport, ConnectingToNobodyEndsInADisconnect) {
    std::ostringstream log;
    EnetTransport::Settings settings = Quiet(log);
    settings.timeoutMinimumMs = 200;
    settings.timeoutMaximumMs = 400;
    auto client = EnetTransport::Connect("127.0.0.1", testing::FreeLoopbackPort(), settings);
    ASSERT_NE(client, nullptr);
    bool disconnected = false;
    std::vector<TransportEvent> events;
    for (int i = 0; i < 6000 && !disconnected; ++i) {
        events.clear();
        client->Service(events);
        for (auto& e : events) {
            EXPECT_NE(e.type, TransportEvent::Type::Connected);
            disconnected |= e.type == TransportEvent::Type::Disconnected;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(disconnected);
    EXPECT_FALSE(client->Send(1, std::vector<std::uint8_t>{1}));
}

TEST(EnetTransport, RefusesBadAddresses) {
    std::ostringstream log;
    EXPECT_EQ(EnetTransport::Listen("not an address", 7000, Quiet(log)), nullptr);
    EXPECT_EQ(EnetTransport::Connect("999.1.1.1", 7000, Quiet(log)), nullptr);
    EXPECT_NE(log.str().find("bad"), std::string::npos);
}

}  // namespace
}  // namespace netlayer
