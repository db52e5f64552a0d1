// A match over ENet on loopback through a relay that loses, doubles and delays datagrams, as real
// Wi-Fi does: nothing of it ends the match, and both devices' copies of each board meet every
// operation alike and end alike.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "net/AINetworkControl.h"
#include "net/BattleMessages.h"
#include "net/NetMatchFixture.h"
#include "netlayer/UdpProxy.h"

namespace net_test {
namespace {

using netlayer::testing::UdpProxy;
using Direction = UdpProxy::Direction;

struct LinkCase {
    std::string name;
    UdpProxy::Plan plan;
    std::uint64_t least = 0;  // datagrams the plan must have lost, doubled or delayed
};

// Both computers at level 5 play the match through the relay to its end; the last messages
// arrive, and the copies are compared.
void PlayThrough(const LinkCase& link) {
    DeviceOptions hostOptions;
    hostOptions.overEnet = true;
    hostOptions.gameSpeed = 1;  // the fastest fall, for a match that ends soon
    DeviceOptions joinerOptions = NetMatch::Joiner();
    joinerOptions.overEnet = true;
    NetMatch match(hostOptions, joinerOptions);
    UdpProxy relay(match.port);
    match.joiner.connectPort = relay.port();
    for (Device* d : {&match.host, &match.joiner})
        GameDetailConfig::share(d->engine()).SetAILevel(5);
    ASSERT_TRUE(match.Connect()) << match.host.log() << match.joiner.log();
    const OperationsMet operations(match);
    ASSERT_TRUE(match.WaitForStart());
    // The faults begin once the match is under way.
    relay.SetPlan(link.plan);
    std::array<AINetworkControl*, 2> players{};
    std::array<Device*, 2> devices{&match.host, &match.joiner};
    for (std::size_t i = 0; i < 2; ++i) {
        players[i] = &devices[i]->action()->node().AddComponent<AINetworkControl>();
        players[i]->board = devices[i]->mainBoard();
    }
    auto over = [&] { return match.host.state()->isGameover && match.joiner.state()->isGameover; };
    // 80 s of play at most; then the server ends the match as an attack would, with more
    // garbage rows than the host's board holds, which both copies take alike.
    if (!match.StepUntil(over, 30 * 80)) {
        match.host.localPlayer()->RaiseBoardCall(battle_messages::RpcReceiveAttackAddLine,
                                                 battle_messages::maxAttackLines);
    }
    const bool ended = match.StepUntil(over, 30 * 60);
    std::printf("[ measure  ] %s: the match took %lld frames\n", link.name.c_str(),
                (long long)match.host.engine().frame());
    ASSERT_TRUE(ended) << "the match ends on both devices";
    for (AINetworkControl* p : players)
        p->SetEnabled(false);
    // What is still on its way arrives, resent where it was lost.
    match.Step(300);
    const auto& toServer = relay.counts(Direction::ToServer);
    const auto& toClient = relay.counts(Direction::ToClient);
    std::printf(
        "[ measure  ] %s: to the host %llu passed, %llu lost, %llu twice, %llu late; to "
        "the joiner %llu passed, %llu lost, %llu twice, %llu late\n",
        link.name.c_str(), (unsigned long long)toServer.passed.load(),
        (unsigned long long)toServer.lost.load(), (unsigned long long)toServer.twice.load(),
        (unsigned long long)toServer.late.load(), (unsigned long long)toClient.passed.load(),
        (unsigned long long)toClient.lost.load(), (unsigned long long)toClient.twice.load(),
        (unsigned long long)toClient.late.load());
    const std::uint64_t faults = toServer.lost + toServer.twice + toServer.late + toClient.lost +
                                 toClient.twice + toClient.late;
    EXPECT_GE(faults, link.least);
    // Still one match, with both players, never out of sync, nobody punished.
    EXPECT_EQ(match.host.match()->playersRoom().size(), 2u);
    EXPECT_EQ(match.joiner.match()->playersRoom().size(), 2u);
    EXPECT_FALSE(match.host.outOfSync());
    EXPECT_FALSE(match.joiner.outOfSync());
    EXPECT_GT(match.host.syncChecks(), 5);
    EXPECT_EQ(match.Offences(), 0) << match.host.log() << match.joiner.log();
    operations.ExpectAlike(match, 100);
}

class ImpairedLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ImpairedLink, TheMatchGoesOnAndBothDevicesAgree) {
    PlayThrough(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ImpairedLink,
    ::testing::Values(
        // One datagram lost, mid-match, each way.
        LinkCase{"one lost to the host", UdpProxy::Losing(Direction::ToServer, 400, 401), 1},
        LinkCase{"one lost to the joiner", UdpProxy::Losing(Direction::ToClient, 400, 401), 1},
        LinkCase{"1 % lost", UdpProxy::LosingAtRandom(0.01, 7), 5},
        LinkCase{"5 % lost", UdpProxy::LosingAtRandom(0.05, 11), 40},
        // Every seventh comes twice, every eleventh a little late, behind those after it.
        LinkCase{"doubled",
                 [](Direction, std::uint64_t n) {
                     return UdpProxy::Fate{false, n % 7 == 3, 0};
                 },
                 40},
        LinkCase{"out of order",
                 [](Direction, std::uint64_t n) {
                     return UdpProxy::Fate{false, false, n % 11 == 5 ? 15 : 0};
                 },
                 40}),
    [](const auto& info) {
        std::string name;
        for (char c : info.param.name)
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

}  // namespace
}  // namespace net_test
