/*
 * Checks that JoinedTransport presents two separate in-memory links as a single server transport.
 * TwoLinks owns both networks and the frame they share; clients connect to either network, while
 * the tests talk to the joined server. What is sent or connected in one frame is seen only after
 * Next, so each step is an action, then Next, then a Drain of the side that should hear of it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/layer/JoinedTransport.h"
#include "net/layer/MemoryNetwork.h"
#include "netlayer/NetTestSupport.h"

namespace netlayer {
namespace {

using Type = TransportEvent::Type;
using testing::Drain;
using testing::FrameCounter;

// Two links, as a host's ENet and WebSocket ones, each with its own clients.
struct TwoLinks {
    FrameCounter frame;
    MemoryNetwork first, second;
    std::unique_ptr<JoinedTransport> server;

    // The order of pushing sets what LinkOf returns: 0 for first, 1 for second. Both listen on
    // port 1 without clashing because they are different networks.
    TwoLinks() {
        std::vector<std::unique_ptr<Transport>> links;
        links.push_back(first.Listen(1, frame.clock()));
        links.push_back(second.Listen(1, frame.clock()));
        server = std::make_unique<JoinedTransport>(std::move(links));
    }
    void Next() { ++frame.value; }
};

TEST(JoinedTransport, ConnectionsOfBothLinksAreOneSetWithIdsOfTheirOwn) {
    TwoLinks t;
    auto a = t.first.Connect(1, t.frame.clock());
    auto b = t.second.Connect(1, t.frame.clock());
    auto c = t.first.Connect(1, t.frame.clock());
    t.Next();
    const std::vector<TransportEvent> joined = Drain(*t.server);
    ASSERT_EQ(joined.size(), 3u);
    // The first link's connections first, each link in its own order; the ids are distinct
    // although each link numbers its own from 1.
    std::vector<ConnectionId> ids;
    for (const TransportEvent& e : joined) {
        EXPECT_EQ(e.type, Type::Connected);
        ids.push_back(e.connection);
    }
    // The clients connected in the order a, b, c, but the first link is read first, so a is 1, c
    // is 2 and b is 3.
    EXPECT_EQ(ids, (std::vector<ConnectionId>{1, 2, 3}));
    EXPECT_EQ(t.server->LinkOf(1), 0);
    EXPECT_EQ(t.server->LinkOf(2), 0);
    EXPECT_EQ(t.server->LinkOf(3), 1);
    EXPECT_EQ(t.server->LinkOf(9), -1);
    // Takes out the clients' own Connected events, leaving only messages for the later drains.
    Drain(*a), Drain(*b), Drain(*c);

    // Each message reaches the client of its connection only, and comes back named by it.
    ASSERT_TRUE(t.server->Send(1, std::vector<std::uint8_t>{10}));
    ASSERT_TRUE(t.server->Send(3, std::vector<std::uint8_t>{30}));
    ASSERT_TRUE(t.server->Send(2, std::vector<std::uint8_t>{20}));
    // No connection was given id 4, so the send is refused.
    EXPECT_FALSE(t.server->Send(4, std::vector<std::uint8_t>{40}));
    ASSERT_TRUE(b->Send(1, std::vector<std::uint8_t>{31}));
    ASSERT_TRUE(c->Send(1, std::vector<std::uint8_t>{21}));
    t.Next();
    const auto received = [](Transport& client) {
        std::vector<std::uint8_t> bytes;
        for (const TransportEvent& e : Drain(client))
            bytes.insert(bytes.end(), e.data.begin(), e.data.end());
        return bytes;
    };
    EXPECT_EQ(received(*a), std::vector<std::uint8_t>{10});
    EXPECT_EQ(received(*b), std::vector<std::uint8_t>{30});
    EXPECT_EQ(received(*c), std::vector<std::uint8_t>{20});
    const std::vector<TransportEvent> back = Drain(*t.server);
    ASSERT_EQ(back.size(), 2u);
    // c's message comes first although b sent earlier: again the first link is read before the
    // second.
    EXPECT_EQ(back[0].connection, 2u);
    EXPECT_EQ(back[0].data, std::vector<std::uint8_t>{21});
    EXPECT_EQ(back[1].connection, 3u);
    EXPECT_EQ(back[1].data, std::vector<std::uint8_t>{31});
}

TEST(JoinedTransport, AConnectionThatGoesFreesItsIdAndANewOneGetsAnother) {
    TwoLinks t;
    auto a = t.second.Connect(1, t.frame.clock());
    t.Next();
    ASSERT_EQ(Drain(*t.server).size(), 1u);
    t.server->Disconnect(1);
    t.Next();
    std::vector<TransportEvent> gone = Drain(*t.server);
    t.Next();
    const std::vector<TransportEvent> later = Drain(*t.server);
    // Two frames are gathered, so that a second Disconnected arriving a frame late would be
    // counted as well.
    gone.insert(gone.end(), later.begin(), later.end());
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].type, Type::Disconnected);
    EXPECT_EQ(gone[0].connection, 1u);
    EXPECT_EQ(t.server->LinkOf(1), -1);
    EXPECT_FALSE(t.server->Send(1, std::vector<std::uint8_t>{1}));

    // The second link numbers its next client 2 again; here it is a new connection.
    auto b = t.second.Connect(1, t.frame.clock());
    t.Next();
    const std::vector<TransportEvent> joined = Drain(*t.server);
    ASSERT_EQ(joined.size(), 1u);
    // Id 1 is free by now, yet it is not given out again, so an old id can't come to mean the new
    // client.
    EXPECT_EQ(joined[0].connection, 2u);
    EXPECT_EQ(t.server->LinkOf(2), 1);
}

}  // namespace
}  // namespace netlayer
