#include <gtest/gtest.h>

#include <vector>

#include "net/layer/MemoryNetwork.h"
#include "netlayer/NetTestSupport.h"

namespace netlayer {
namespace {

using Type = TransportEvent::Type;
using testing::Drain;
using testing::FrameCounter;

std::vector<std::uint8_t> One(std::uint8_t b) {
    return {b};
}

TEST(MemoryNetwork, DeliversInTheFrameAfterSendingAndInOrder) {
    FrameCounter frame;
    MemoryNetwork net;
    auto server = net.Listen(9000, frame.clock());
    auto client = net.Connect(9000, frame.clock());
    ASSERT_TRUE(server && client);
    // The connection, made in frame 0, is known to both sides in frame 1, not before.
    EXPECT_TRUE(Drain(*server).empty());
    frame.value = 1;
    auto accepted = Drain(*server);
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].type, Type::Connected);
    ConnectionId id = accepted[0].connection;
    auto connected = Drain(*client);
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected[0].type, Type::Connected);

    // Sent in frame 1: nothing in frame 1, all three in order in frame 2.
    for (std::uint8_t b : {1, 2, 3})
        ASSERT_TRUE(client->Send(1, One(b)));
    EXPECT_TRUE(Drain(*server).empty());
    frame.value = 2;
    ASSERT_TRUE(server->Send(id, One(9)));  // sent in frame 2, for frame 3
    auto got = Drain(*server);
    ASSERT_EQ(got.size(), 3u);
    for (std::uint8_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got[i].type, Type::Received);
        EXPECT_EQ(got[i].connection, id);
        EXPECT_EQ(got[i].data, One(i + 1));
    }
    EXPECT_TRUE(Drain(*client).empty());
    frame.value = 3;
    auto reply = Drain(*client);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].data, One(9));
}

TEST(MemoryNetwork, ConnectionsAndTheirEnds) {
    FrameCounter frame;
    MemoryNetwork net;
    auto server = net.Listen(9001, frame.clock());
    EXPECT_EQ(net.Listen(9001, frame.clock()), nullptr) << "port taken";

    auto nobody = net.Connect(9002, frame.clock());
    frame.value = 1;
    auto refused = Drain(*nobody);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].type, Type::Disconnected);
    EXPECT_FALSE(nobody->Send(1, One(1)));

    auto a = net.Connect(9001, frame.clock());
    auto b = net.Connect(9001, frame.clock());
    frame.value = 2;
    auto accepted = Drain(*server);
    ASSERT_EQ(accepted.size(), 2u);
    EXPECT_NE(accepted[0].connection, accepted[1].connection);
    Drain(*a);
    Drain(*b);

    // A client that vanishes: the server hears of it a frame later, after what it sent.
    ASSERT_TRUE(a->Send(1, One(7)));
    a.reset();
    frame.value = 3;
    auto gone = Drain(*server);
    ASSERT_EQ(gone.size(), 2u);
    EXPECT_EQ(gone[0].type, Type::Received);
    EXPECT_EQ(gone[1].type, Type::Disconnected);
    EXPECT_EQ(gone[1].connection, accepted[0].connection);

    // The server closes the other: both ends hear a frame later, and sending fails at once.
    server->Disconnect(accepted[1].connection);
    EXPECT_FALSE(server->Send(accepted[1].connection, One(1)));
    EXPECT_FALSE(b->Send(1, One(1)));
    frame.value = 4;
    auto closed = Drain(*b);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].type, Type::Disconnected);
    auto own = Drain(*server);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].type, Type::Disconnected);
}

TEST(MemoryNetwork, AReceiverThatStopsServicingIsCutOffInsteadOfGrowing) {
    FrameCounter frame;
    MemoryNetwork net;
    auto server = net.Listen(9003, frame.clock());
    auto client = net.Connect(9003, frame.clock());
    std::size_t sent = 0;
    while (client->Send(1, One(0)) && sent <= kMaxQueuedMessages)
        ++sent;
    EXPECT_EQ(sent, kMaxQueuedMessages - 1);  // the Connected event takes one place
    EXPECT_FALSE(client->Send(1, One(0)));
}

}  // namespace
}  // namespace netlayer
