// How many frames a player's command takes to move both copies of its board: from the frame it
// is raised to the frame the remote call has moved the board on each device. Measured on the
// in-memory network (exact) and over ENet on loopback (printed, and bounded).

#include <gtest/gtest.h>

#include <iostream>

#include "NetMatchFixture.h"

namespace {

using net_test::Device;
using net_test::DeviceOptions;
using net_test::NetMatch;

struct Latency {
    int own = -1;     // frames until the sender's own board moved
    int mirror = -1;  // frames until the other device's copy moved
};

// Raises MoveLeft from `sender` and steps until both copies of its board stand one column left.
Latency MeasureMoveLeft(NetMatch& match, Device& sender, Device& receiver) {
    Latency latency;
    BoardController* own = sender.mainBoard();
    BoardController* mirror = receiver.otherBoard();
    if (!own->activeBlock() || !mirror->activeBlock()) return latency;
    const int x = own->activeBlock()->currentX();
    if (mirror->activeBlock()->currentX() != x || x <= 2) return latency;
    sender.localPlayer()->CmdMoveLeft();
    for (int frame = 1; frame <= 60 && (latency.own < 0 || latency.mirror < 0); ++frame) {
        match.Step();
        if (latency.own < 0 && own->activeBlock() && own->activeBlock()->currentX() == x - 1)
            latency.own = frame;
        if (latency.mirror < 0 && mirror->activeBlock() &&
            mirror->activeBlock()->currentX() == x - 1)
            latency.mirror = frame;
    }
    return latency;
}

DeviceOptions Slow(DeviceOptions options, bool overEnet) {
    options.gameSpeed = 3;  // no automatic fall: only the commands move the blocks
    options.overEnet = overEnet;
    return options;
}

TEST(NetPlayerDataLatency, ACommandMovesBothCopiesOfTheBoardWithinAFewFrames) {
    for (bool overEnet : {false, true}) {
        SCOPED_TRACE(overEnet ? "ENet on loopback" : "in-memory network");
        NetMatch match(Slow({}, overEnet), Slow(NetMatch::Joiner(), overEnet));
        ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
        match.Step(30);
        const Latency fromHost = MeasureMoveLeft(match, match.host, match.joiner);
        match.Step(5);
        const Latency fromJoiner = MeasureMoveLeft(match, match.joiner, match.host);
        std::cout << "[ measure  ] " << (overEnet ? "ENet on loopback" : "in-memory network")
                  << ": host's command applied after " << fromHost.own << " frames on the host, "
                  << fromHost.mirror << " on the joiner; joiner's command after " << fromJoiner.own
                  << " frames on the joiner, " << fromJoiner.mirror << " on the host\n";
        ASSERT_GT(fromHost.own, 0);
        ASSERT_GT(fromHost.mirror, 0);
        ASSERT_GT(fromJoiner.own, 0);
        ASSERT_GT(fromJoiner.mirror, 0);
        if (!overEnet) {
            // The host's server takes its own command at once; the remote call reaches every
            // client in its next frame. The joiner's command reaches the server in the host's
            // next frame, whose remote call the joiner (stepped after the host) reads in that
            // same frame and the host's own client one frame later.
            EXPECT_EQ(fromHost.own, 1);
            EXPECT_EQ(fromHost.mirror, 1);
            EXPECT_EQ(fromJoiner.own, 1);
            EXPECT_EQ(fromJoiner.mirror, 2);
        } else {
            // Real sockets: a second of frames is far more than loopback ever takes.
            EXPECT_LE(fromHost.mirror, 30);
            EXPECT_LE(fromJoiner.own, 30);
        }
    }
}

}  // namespace
