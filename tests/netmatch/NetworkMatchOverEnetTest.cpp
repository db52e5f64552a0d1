// A whole network battle between two tessilo programs over ENet on loopback: the joiner finds the
// host by discovery (127.255.255.255 only), both play a computer-against-computer match to the end
// and must agree on every board. A match takes minutes of wall time, so this program is built only
// with -DTESSILO_SLOW_TESTS=ON (scripts/test with TESSILO_SLOW_TESTS=1).

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/support/GameProcess.h"
#include "app/support/NetworkProcess.h"

namespace {

using app_test::Board;
using app_test::Join;
using app_test::Ports;
using app_test::RunPair;

TEST(NetworkBattleProgram, TwoHeadlessComputerPlayersFindEachOtherPlayToTheEndAndAgreeOnTheBoards) {
    const Ports ports;
    const std::vector<std::string> common = Join(
        ports.Arguments(),
        {"--headless", "--autoplay", "5", "--until-over", "--seconds", "3600", "--net-speed", "8"});
    auto [host, joiner] = RunPair(Join({"--host", "--seed", "1"}, common),
                                  Join({"--join-first", "--seed", "2"}, common), "net-e2e",
                                  std::chrono::seconds(480));
    ASSERT_EQ(host.exitCode, 0) << host.err;
    ASSERT_EQ(joiner.exitCode, 0) << joiner.err;
    const nlohmann::json h = nlohmann::json::parse(host.out), j = nlohmann::json::parse(joiner.out);
    EXPECT_EQ(h["scene"], "NetworkBattle");
    EXPECT_EQ(j["scene"], "NetworkBattle");
    ASSERT_TRUE(h["over"].get<bool>()) << host.out;
    ASSERT_TRUE(j["over"].get<bool>()) << joiner.out;
    // Each device's own board is the other's mirror, and all of it hashes alike.
    EXPECT_EQ(h["boardHash"], j["boardHash"]);
    const auto* hostOwn = Board(h, "/MainBoard/PlayerBoard");
    const auto* hostMirror = Board(h, "/OtherBoard/OtherBoard");
    const auto* joinerOwn = Board(j, "/MainBoard/PlayerBoard");
    const auto* joinerMirror = Board(j, "/OtherBoard/OtherBoard");
    ASSERT_TRUE(hostOwn && hostMirror && joinerOwn && joinerMirror);
    EXPECT_EQ((*hostOwn)["hash"], (*joinerMirror)["hash"]);
    EXPECT_EQ((*joinerOwn)["hash"], (*hostMirror)["hash"]);
    EXPECT_EQ((*hostOwn)["score"], (*joinerMirror)["score"]);
    EXPECT_EQ((*hostOwn)["lines"], (*joinerMirror)["lines"]);
    EXPECT_GT((*hostOwn)["lines"].get<int>() + (*joinerOwn)["lines"].get<int>(), 0);
    // One board topped out, the same one on both devices.
    EXPECT_NE((*hostOwn)["gameOver"], (*joinerOwn)["gameOver"]);
    EXPECT_EQ((*hostOwn)["gameOver"], (*joinerMirror)["gameOver"]);
    // Both sent the match over the game port.
    EXPECT_GT(h["network"]["matchBytesSent"].get<std::uint64_t>(), 0u);
    EXPECT_GT(j["network"]["matchBytesSent"].get<std::uint64_t>(), 0u);
    std::cout << "[ measure  ] level 5 match of " << h["network"]["matchSeconds"]
              << " s: host sent " << h["network"]["matchBytesPerSecond"] << " B/s, joiner sent "
              << j["network"]["matchBytesPerSecond"] << " B/s (message bytes)\n";
}

}  // namespace
