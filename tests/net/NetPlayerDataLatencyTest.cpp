// How many frames a player's key takes to move both copies of its board: from the frame the key
// is latched (a key of a script goes down before the frame) to the frame after which each copy
// stands moved. Measured on the in-memory network (exact) and over ENet and WebSocket on
// loopback (bounded), both devices read every frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>

#include "NetMatchFixture.h"

namespace {

using net_test::BoardSnapshot;
using net_test::Device;
using net_test::DeviceOptions;
using net_test::NetMatch;

struct Latency {
    int own = -1;     // frames until the sender's own board moved
    int mirror = -1;  // frames until the other device's copy moved
};

int XOf(const BoardController* board) {
    const BlockBaseClass* block = board ? board->activeBlock() : nullptr;
    return block ? block->currentX() : -1;
}

// Presses Left (or Right) on `sender` for its next frame and steps until both copies of its
// board stand one column further: 0 frames when a copy moved in the frame of the key.
Latency MeasureKey(NetMatch& match, Device& sender, Device& receiver, bool left) {
    Latency latency;
    BoardController* own = sender.mainBoard();
    BoardController* mirror = receiver.otherBoard();
    const int x = XOf(own);
    const int to = left ? x - 1 : x + 1;
    if (x < 0 || XOf(mirror) != x) return latency;
    sender.engine().inputQueue().PressKey(left ? engine::Key::Left : engine::Key::Right);
    for (int frame = 0; frame < 60 && (latency.own < 0 || latency.mirror < 0); ++frame) {
        match.Step();
        if (latency.own < 0 && XOf(own) == to) latency.own = frame;
        if (latency.mirror < 0 && XOf(mirror) == to) latency.mirror = frame;
    }
    return latency;
}

enum class Link { Memory, Enet, WebSocket };

DeviceOptions Still(DeviceOptions options, Link link) {
    options.gameSpeed = 3;  // no automatic fall: only the keys move the blocks
    options.overEnet = link == Link::Enet;
    options.overWebSocket = link == Link::WebSocket;
    return options;
}

TEST(NetPlayerDataLatency, AKeyMovesTheJoinersBoardWithinTwoFramesAndTheHostsInItsOwnFrame) {
    for (Link over : {Link::Memory, Link::Enet, Link::WebSocket}) {
        const std::string link = over == Link::Enet        ? "ENet on loopback"
                                 : over == Link::WebSocket ? "WebSocket on loopback"
                                                           : "in-memory network";
        SCOPED_TRACE(link);
        NetMatch match(Still({}, over), Still(NetMatch::Joiner(), over));
        ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
        match.Step(30);
        // A few keys each, apart, to and fro from the middle of the board.
        std::map<int, int> joinerOwn, hostCopy, hostOwn, joinerCopy;  // frames -> keys
        for (int i = 0; i < 6; ++i) {
            const Latency fromHost = MeasureKey(match, match.host, match.joiner, i % 2 == 0);
            match.Step(3);
            const Latency fromJoiner = MeasureKey(match, match.joiner, match.host, i % 2 == 0);
            match.Step(3);
            ASSERT_GE(fromHost.own, 0);
            ASSERT_GE(fromHost.mirror, 0);
            ASSERT_GE(fromJoiner.own, 0);
            ASSERT_GE(fromJoiner.mirror, 0);
            ++hostOwn[fromHost.own];
            ++joinerCopy[fromHost.mirror];
            ++joinerOwn[fromJoiner.own];
            ++hostCopy[fromJoiner.mirror];
        }
        auto line = [](const std::map<int, int>& counts) {
            std::string text;
            for (const auto& [frames, keys] : counts)
                text += " " + std::to_string(keys) + "x" + std::to_string(frames);
            return text;
        };
        std::cout << "[ measure  ] " << link << ", frames from a key to its board (keys x frames):"
                  << " joiner's own" << line(joinerOwn) << "; host's copy of it" << line(hostCopy)
                  << "; host's own" << line(hostOwn) << "; joiner's copy of it" << line(joinerCopy)
                  << "\n";
        // The host's server takes its own command at once and its own client hears the answer
        // at the end of that frame; the joiner's command leaves at the end of its frame, the
        // host answers it in the frame it arrives, and the answer is read at the start of the
        // joiner's next frame.
        EXPECT_EQ(hostOwn.rbegin()->first, 0);
        EXPECT_LE(joinerCopy.rbegin()->first, 2);
        EXPECT_LE(joinerOwn.rbegin()->first, 2);
        EXPECT_LE(hostCopy.rbegin()->first, 1);
        if (over == Link::Memory) {
            // Stepped host first: what the host sends in a frame reaches the joiner in the same.
            EXPECT_EQ(joinerCopy.rbegin()->first, 0);
            EXPECT_EQ(joinerOwn.rbegin()->first, 1);
            EXPECT_EQ(hostCopy.rbegin()->first, 1);
        }
        EXPECT_EQ(match.Offences(), 0) << match.host.log() << match.joiner.log();
    }
}

// The joiner's own board moves as its keys and its fall come, frame by frame: never two steps of
// one kind between two frames when they came frames apart (a link that gathers the messages of
// several frames into one packet shows them at once).
TEST(NetPlayerDataLatency, TheJoinersBoardMovesStepByStepWithoutBunching) {
    for (Link over : {Link::Enet, Link::WebSocket}) {
        SCOPED_TRACE(over == Link::Enet ? "ENet" : "WebSocket");
        DeviceOptions host;
        host.gameSpeed = 2;  // the host's speed holds on both devices
        host.overEnet = over == Link::Enet;
        host.overWebSocket = over == Link::WebSocket;
        DeviceOptions joiner = NetMatch::Joiner();
        joiner.overEnet = host.overEnet;
        joiner.overWebSocket = host.overWebSocket;
        NetMatch match(host, joiner);
        ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
        // The joiner's own fall comes every 10 frames; its keys every 4, three right, three left.
        match.joiner.state()->SetGameDropTime(10);
        BoardController& board = *match.joiner.mainBoard();
        int steps = 0, checked = 0;
        const BlockBaseClass* block = board.activeBlock();
        int x = XOf(&board), y = block ? block->currentY() : 0;
        for (int frame = 0; frame < 240; ++frame) {
            if (frame % 4 == 0) {
                const bool right = (frame / 24) % 2 == 0;
                match.joiner.engine().inputQueue().PressKey(right ? engine::Key::Right
                                                                  : engine::Key::Left);
            }
            match.Step();
            const BlockBaseClass* now = board.activeBlock();
            if (!now || now != block) {  // a new block: start again from it
                block = now;
                x = XOf(&board);
                y = now ? now->currentY() : 0;
                continue;
            }
            const int dx = now->currentX() - x, dy = y - now->currentY();
            EXPECT_LE(std::abs(dx), 1) << "frame " << frame;
            EXPECT_LE(dy, 1) << "frame " << frame;
            steps += std::abs(dx) + dy;
            ++checked;
            x = now->currentX();
            y = now->currentY();
        }
        EXPECT_GT(checked, 150);
        EXPECT_GT(steps, 40) << "the block moved by keys and by its fall";
        EXPECT_EQ(BoardSnapshot::Of(board), BoardSnapshot::Of(*match.host.otherBoard()));
    }
}

}  // namespace
