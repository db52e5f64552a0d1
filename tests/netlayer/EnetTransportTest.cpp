/*
 * Runs transports over real loopback sockets, at two levels. The OverEitherLink tests put a whole
 * host and joiner on a WireLink, so one scenario runs over ENet and WebSocket alike; the remaining
 * tests drive EnetTransport directly, with no manager above it. Nothing moves unless it is
 * serviced and flushed: RunUntil does that for the devices, RawPair::Service for a raw pair, and
 * other bare transports are pumped by the test that made them. Each wait is a bounded loop that
 * ends on a condition.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "net/layer/EnetTransport.h"
#include "net/layer/MessageId.h"
#include "net/layer/WebSocketTransport.h"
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
    // With a pause of at least 1 ms a frame, the default bound gives up after no less than three
    // seconds. The condition is tested after every device has had its turn, so it sees a whole
    // frame.
    for (int i = 0; i < maxFrames; ++i) {
        ++frame.value;
        for (Device* d : devices) {
            d->manager.Service();
            d->manager.Flush();
        }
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

// The settings hold only the stream's address, so the stream has to outlive the transport made
// from them.
EnetTransport::Settings Quiet(std::ostream& log) {
    EnetTransport::Settings s;
    s.log = &log;
    return s;
}

// A link with a wire as the play tests start it: a server on loopback, and clients of it. The
// same game runs over each.
struct WireLink {
    const char* name;
    // A server, and the port it listens on.
    std::function<std::pair<std::unique_ptr<Transport>, std::uint16_t>(std::ostream&)> listen;
    // Takes the port that listen returned, so a client can only be made after the server.
    std::function<std::unique_ptr<Transport>(std::uint16_t, std::ostream&)> connect;
};

const WireLink kEnetLink = {
    "Enet",
    [](std::ostream& log) {
        // The ENet server is told its port, so a free one is picked first and the same number is
        // handed on to the clients.
        const std::uint16_t port = testing::FreeLoopbackPort();
        return std::pair<std::unique_ptr<Transport>, std::uint16_t>(
            EnetTransport::Listen("127.0.0.1", port, Quiet(log)), port);
    },
    [](std::uint16_t port, std::ostream& log) -> std::unique_ptr<Transport> {
        return EnetTransport::Connect("127.0.0.1", port, Quiet(log));
    },
};

const WireLink kWebSocketLink = {
    "WebSocket",
    [](std::ostream& log) {
        WebSocketTransport::Settings settings;
        settings.log = &log;
        // Port 0 lets the system choose, and the number really bound is asked of the server
        // afterwards.
        auto server = WebSocketTransport::Listen("127.0.0.1", 0, settings);
        // Read before the next line moves the server away. A failed Listen gives a null server and
        // port 0, which the tests catch with ASSERT_NE before using the port.
        const std::uint16_t port = server ? server->port() : 0;
        return std::pair<std::unique_ptr<Transport>, std::uint16_t>(std::move(server), port);
    },
    [](std::uint16_t port, std::ostream& log) -> std::unique_ptr<Transport> {
        WebSocketTransport::Settings settings;
        settings.log = &log;
        return WebSocketTransport::Connect("127.0.0.1", port, settings);
    },
};

class OverEitherLink : public ::testing::TestWithParam<WireLink> {};

TEST_P(OverEitherLink, AHostAndAJoinerPlayOverLoopback) {
    const WireLink& link = GetParam();
    FrameCounter frame;
    Device host{frame, 2};
    Device joiner{frame, 2};
    auto [listening, port] = link.listen(host.log);
    ASSERT_NE(listening, nullptr);
    ASSERT_TRUE(host.manager.StartHost(std::move(listening)));
    ASSERT_TRUE(joiner.manager.StartClient(link.connect(port, joiner.log)));
    NetworkServer& server = *host.manager.server();
    // Both ends are waited for, as one can know of the connection before the other. The count is 2
    // with a single joiner because the host's own player is a connection too.
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] {
        return joiner.manager.client()->isConnected() && server.connections().size() == 2;
    }));
    ConnectionId joinerConnection = RemoteConnection(server);

    TestObject object;
    object.name = "Pixel 7";
    server.Spawn(object, "TestObject", joinerConnection);
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] { return joiner.Seen(object.netId()); }));
    // This reference is used to the end of the test, even after the host has stopped, to see how
    // often the copy was destroyed.
    TestObject& copy = *joiner.Seen(object.netId());
    EXPECT_EQ(copy.name, "Pixel 7");
    EXPECT_TRUE(copy.hasAuthority());

    // Command from the owner, over the wire.
    ASSERT_TRUE(copy.SendCommand("CmdSetScore", Int(-42)));
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] { return object.commandsRun == 1; }));
    EXPECT_EQ(object.score, -42);
    // ...and its state change back to the owner's copy.
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] { return copy.score == -42; }));
    // Only the score bit: the name came with the spawn and must not be marked as changed again.
    EXPECT_EQ(copy.lastMask, TestObject::kScoreBit);

    // Remote calls arrive in order on both clients.
    for (int v = 1; v <= 20; ++v)
        ASSERT_TRUE(object.SendRemoteCall("RpcHit", Int(v)));
    // Waits for the count alone; order and values are compared afterwards, so a swapped pair shows
    // up as a mismatch and not as a timeout.
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] { return copy.hits.size() == 20; }));
    std::vector<std::int32_t> expected;
    for (int v = 1; v <= 20; ++v)
        expected.push_back(v);
    EXPECT_EQ(copy.hits, expected);
    EXPECT_EQ(object.hits, expected);

    // The room holds two: a third client is told so and let go.
    Device extra{frame, 2};
    std::string notice;
    // Set before StartClient, so that the notice can't come before there is anyone to hear it.
    extra.manager.onClientNotice = [&](std::uint32_t, const std::string& text) { notice = text; };
    ASSERT_TRUE(extra.manager.StartClient(link.connect(port, extra.log)));
    // Both conditions are needed: the text has to get through before the connection is closed, and
    // the closing has to follow.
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

// The rogue is a bare transport without a manager, which lets it send bytes that are no message of
// the layer. The server must drop that one connection while a valid command from the joiner still
// runs.
TEST_P(OverEitherLink, AFloodOfGarbageClosesTheSenderAndSparesTheOthers) {
    const WireLink& link = GetParam();
    FrameCounter frame;
    Device host{frame, 4};
    Device joiner{frame, 4};
    auto [listening, port] = link.listen(host.log);
    ASSERT_NE(listening, nullptr);
    ASSERT_TRUE(host.manager.StartHost(std::move(listening)));
    ASSERT_TRUE(joiner.manager.StartClient(link.connect(port, joiner.log)));
    std::ostringstream rogueLog;
    auto rogue = link.connect(port, rogueLog);
    std::vector<TransportEvent> rogueEvents;
    NetworkServer& server = *host.manager.server();
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] {
        // RunUntil services only devices, so the rogue is pumped from inside the condition;
        // without this it would never finish connecting. The three connections are the host's own,
        // the joiner's and the rogue's.
        rogue->Service(rogueEvents);
        rogue->Flush();
        return server.connections().size() == 3 && joiner.manager.client()->isConnected();
    }));
    TestObject object;
    server.Spawn(object, "TestObject", RemoteConnection(server));
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] { return joiner.Seen(object.netId()); }));
    TestObject& copy = *joiner.Seen(object.netId());

    std::vector<std::uint8_t> garbage = {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 50; ++i)
        rogue->Send(1, garbage);
    // Queued before anything is serviced again, so the valid command is under way together with
    // the garbage.
    ASSERT_TRUE(copy.SendCommand("CmdSetScore", Int(9)));
    bool rogueClosed = false;
    ASSERT_TRUE(RunUntil(frame, {&host, &joiner}, [&] {
        // The events are emptied on each pass, so the flag gathers with |= and remembers a
        // disconnect seen in an earlier frame while the score is still awaited.
        rogueEvents.clear();
        rogue->Service(rogueEvents);
        rogue->Flush();
        for (auto& e : rogueEvents)
            rogueClosed |= e.type == TransportEvent::Type::Disconnected;
        return rogueClosed && object.score == 9;
    }));
    EXPECT_EQ(server.connections().size(), 2u);
    EXPECT_TRUE(joiner.manager.client()->isConnected());
}

INSTANTIATE_TEST_SUITE_P(Links, OverEitherLink, ::testing::Values(kEnetLink, kWebSocketLink),
                         [](const ::testing::TestParamInfo<WireLink>& info) {
                             // GoogleTest appends this to the test's name and allows only letters,
                             // digits and underscores in it, so a WireLink's name must keep to
                             // those.
                             return std::string(info.param.name);
                         });

TEST(EnetTransport, ConnectingToNobodyEndsInADisconnect) {
    std::ostringstream log;
    EnetTransport::Settings settings = Quiet(log);
    // Short limits make the attempt fail quickly; the loop below allows at least six seconds for
    // it.
    settings.timeoutMinimumMs = 200;
    settings.timeoutMaximumMs = 400;
    auto client = EnetTransport::Connect("127.0.0.1", testing::FreeLoopbackPort(), settings);
    // Connect succeeds even though nobody listens: the failure comes later, as an event.
    ASSERT_NE(client, nullptr);
    bool disconnected = false;
    std::vector<TransportEvent> events;
    for (int i = 0; i < 6000 && !disconnected; ++i) {
        events.clear();
        client->Service(events);
        client->Flush();
        for (auto& e : events) {
            EXPECT_NE(e.type, TransportEvent::Type::Connected);
            disconnected |= e.type == TransportEvent::Type::Disconnected;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(disconnected);
    EXPECT_FALSE(client->Send(1, std::vector<std::uint8_t>{1}));
}

// An address that can't be read gives a null transport at once and a line in the log, unlike an
// unanswered one, which gives a transport that later disconnects.
TEST(EnetTransport, RefusesBadAddresses) {
    std::ostringstream log;
    EXPECT_EQ(EnetTransport::Listen("not an address", 7000, Quiet(log)), nullptr);
    EXPECT_EQ(EnetTransport::Connect("999.1.1.1", 7000, Quiet(log)), nullptr);
    EXPECT_NE(log.str().find("bad"), std::string::npos);
}

}  // namespace
}  // namespace netlayer

namespace netlayer {
namespace {

// Raw links, frame by frame: `frames` frames of a few numbered messages each way.
struct RawPair {
    // Declared before the transports and so destroyed after them, since both are given its
    // address.
    std::ostringstream log;
    std::unique_ptr<EnetTransport> server;
    std::unique_ptr<EnetTransport> client;
    // The server's id for the client, needed to send to it; kNoConnection until the server reports
    // the connection.
    ConnectionId serverSide = kNoConnection;
    bool clientConnected = false;
    std::vector<TransportEvent> serverEvents, clientEvents;

    explicit RawPair(EnetTransport::Settings settings) {
        settings.log = &log;
        const std::uint16_t port = testing::FreeLoopbackPort();
        server = EnetTransport::Listen("127.0.0.1", port, settings);
        client = EnetTransport::Connect("127.0.0.1", port, settings);
    }
    // Both event lists are replaced on each call, so a caller must read them before calling again.
    // Messages queued beforehand leave with the flushes here.
    void Service() {
        serverEvents.clear();
        clientEvents.clear();
        server->Service(serverEvents);
        server->Flush();
        client->Service(clientEvents);
        client->Flush();
        for (const TransportEvent& e : serverEvents) {
            if (e.type == TransportEvent::Type::Connected) serverSide = e.connection;
        }
        for (const TransportEvent& e : clientEvents)
            clientConnected |= e.type == TransportEvent::Type::Connected;
    }
};

// A message numbered in its last four bytes; most begin with the same seven bytes, as the
// game's messages of one kind to one object do, the others with bytes of their own.
std::vector<std::uint8_t> Numbered(std::uint32_t n, std::size_t size) {
    // Numbers 1 and 2 fill with 0xA6 and 0xA5, while 3 fills with 21. The product is cut to a
    // byte, so 300 gives 2100 mod 256 = 52.
    std::vector<std::uint8_t> bytes(size, std::uint8_t(n % 3 == 0 ? n * 7 : 0xA5 + n % 2));
    // The lowest byte goes last: 700 ends in 00 00 02 BC. A size under 4 would lose the high
    // bytes, so the test sends at least 4.
    for (std::size_t i = 0; i < 4 && i < size; ++i)
        bytes[size - 1 - i] = std::uint8_t(n >> (8 * i));
    return bytes;
}

// The inverse of Numbered. Fewer than four bytes give what they hold, and an empty message gives
// 0.
std::uint32_t NumberOf(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i)
        n |= std::uint32_t(bytes[bytes.size() - 1 - i]) << (8 * i);
    return n;
}

TEST(EnetTransport, EveryMessageOfManyFramesArrivesOnceAndInOrderInFewPackets) {
    RawPair pair(EnetTransport::Settings{});
    ASSERT_NE(pair.server, nullptr);
    ASSERT_NE(pair.client, nullptr);
    for (int i = 0; i < 3000 && (pair.serverSide == kNoConnection || !pair.clientConnected); ++i) {
        pair.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(pair.serverSide, kNoConnection);
    ASSERT_TRUE(pair.clientConnected);
    // Taken once connected, so the packets of the handshake don't count against the limit at the
    // end.
    const Transport::WireCounts before = pair.client->wireSent();
    // Messages of the game's sizes, a few a frame, some frames none, and one of 10 KiB, which
    // ENet cuts into pieces; each arrives whole, whether its beginning went as one byte or not.
    std::uint32_t sent = 0, toServer = 0, toClient = 0;
    std::vector<std::uint32_t> atServer, atClient;
    std::vector<std::size_t> serverSizes;
    std::uint64_t frames = 0;
    // The sending takes 1000 frames, as every four frames send 0 + 1 + 2 + 3 = 6 messages; the
    // rest of the 4000 are room for the last ones to arrive.
    for (int frame = 0; frame < 4000 && (atServer.size() < 1500 || atClient.size() < 1500);
         ++frame, ++frames) {
        for (int k = 0; k < frame % 4 && sent < 1500; ++k, ++sent) {
            // Sizes run from 4 to 33 bytes; sent = 1 gives 4 + 37 % 30 = 11. The big one, at sent
            // = 700, carries number 701, because numbering starts at 1.
            const std::size_t size = sent == 700 ? 10240 : 4 + (sent * 37) % 30;
            ASSERT_TRUE(pair.client->Send(1, Numbered(++toServer, size)));
            ASSERT_TRUE(pair.server->Send(pair.serverSide, Numbered(++toClient, 4 + sent % 20)));
        }
        pair.Service();
        for (const TransportEvent& e : pair.serverEvents) {
            if (e.type != TransportEvent::Type::Received) continue;
            atServer.push_back(NumberOf(e.data));
            serverSizes.push_back(e.data.size());
            // Rebuilds the message from its number and size, so a wrong byte before the number is
            // noticed too.
            EXPECT_EQ(e.data, Numbered(atServer.back(), e.data.size()));
        }
        for (const TransportEvent& e : pair.clientEvents) {
            if (e.type == TransportEvent::Type::Received) atClient.push_back(NumberOf(e.data));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(atServer.size(), 1500u);
    ASSERT_EQ(atClient.size(), 1500u);
    for (std::uint32_t i = 0; i < 1500; ++i) {
        // Compared by position, so a lost, repeated or swapped message fails at the first index
        // where it shows.
        ASSERT_EQ(atServer[i], i + 1) << i;
        ASSERT_EQ(atClient[i], i + 1) << i;
        ASSERT_EQ(serverSizes[i], i == 700 ? 10240u : 4 + (i * 37) % 30) << i;
    }
    // A frame's messages go in one packet: no more datagrams from the client than two a frame
    // (its packet, and the acknowledgement of what it heard), but for the pieces of the big one.
    const std::uint64_t packets = pair.client->wireSent().packets - before.packets;
    // For 1010 frames this allows 2040 packets.
    EXPECT_LE(packets, 2u * frames + 20) << frames;
    EXPECT_EQ(pair.log.str(), "");
}

}  // namespace
}  // namespace netlayer
