// The network battle of the tessilo program: its options, two headless programs playing a whole
// computer-against-computer battle over ENet on loopback, and the network menus in the window
// under Xvfb, driven by clicks. Discovery announces to 127.255.255.255 only, on ports of
// each test's own.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <future>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/PngFile.h"
#include "app/support/EnglishStore.h"
#include "app/support/GameProcess.h"
#include "app/support/NetworkProcess.h"
#include "net/DeviceModelName.h"
#include "netlayer/LoopbackPort.h"
#include "platform/TestDisplay.h"
#include "scenes/NetworkLobbyScene.h"

namespace {

using app_test::Board;
using app_test::EnglishStore;
using app_test::GameRun;
using app_test::Join;
using app_test::Ports;
using app_test::RunGame;
using app_test::RunPair;
using app_test::TestFolder;
using app_test::WriteScript;

TEST(NetworkBattleCommandLine, OptionsAreReadAndCheckedWithAReason) {
    struct Case {
        std::vector<std::string_view> arguments;
        bool ok;
        std::string errorPart;
    };
    const std::vector<Case> cases = {
        {{"--host", "--broadcast", "127.255.255.255"}, true, ""},
        {{"--join", "127.0.0.1", "--net-port", "4000"}, true, ""},
        {{"--join-first", "--broadcast-port=30000", "--net-speed", "4"}, true, ""},
        {{"--host", "--join-first"}, false, "exclude each other"},
        {{"--host", "--join", "127.0.0.1"}, false, "exclude each other"},
        {{"--join"}, false, "--join needs an address"},
        {{"--broadcast"}, false, "--broadcast needs an address"},
        {{"--net-port", "0"}, false, "from 1 to 65535"},
        {{"--net-port", "65536"}, false, "from 1 to 65535"},
        {{"--broadcast-port", "12ab"}, false, "from 1 to 65535"},
        {{"--net-speed", "0"}, false, "above 0"},
        {{"--net-speed", "101"}, false, "above 0"},
        {{"--host=yes"}, false, "takes no value"},
        {{"--host", "--headless", "--stop-at", "30"}, true, ""},
        {{"--host", "--headless", "--stop-at", "0"}, false, "above 0"},
        {{"--host", "--stop-at", "30"}, true, ""},
        {{"--stop-at", "30"}, true, ""},
        {{"--headless", "--stop-at", "30"}, false, "for a network run"},
        {{"--host", "--web-port", "8000"}, true, ""},
        {{"--host", "--no-web"}, true, ""},
        {{"--join", "ws://127.0.0.1:8000"}, true, ""},
        {{"--web-port", "0"}, false, "from 1 to 65535"},
        {{"--host", "--web-port", "8000", "--no-web"}, false, "exclude each other"},
        {{"--no-web=1"}, false, "takes no value"},
        {{"--headless", "--serve"}, true, ""},
        {{"--headless", "--serve", "--matches", "3", "--web-port", "8000"}, true, ""},
        {{"--serve", "--seconds", "60"}, false, "needs --headless"},
        {{"--headless", "--serve", "--host"}, false, "exclude each other"},
        {{"--headless", "--serve", "--join", "127.0.0.1"}, false, "exclude each other"},
        {{"--headless", "--serve", "--join-first"}, false, "exclude each other"},
        {{"--headless", "--serve", "--autoplay", "5"}, false, "plays no board of its own"},
        {{"--headless", "--serve", "--until-over"}, false, "plays no board of its own"},
        {{"--headless", "--serve", "--stop-at", "30"}, false, "plays no board of its own"},
        {{"--headless", "--host", "--until-over", "--matches", "2"}, false, "goes with --serve"},
        {{"--headless", "--serve", "--matches", "0"}, false, "from 1 to 1000000"},
        {{"--headless", "--serve", "--replay", "a.tsreplay"}, false, "--serve"},
    };
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::Parse(c.arguments);
        SCOPED_TRACE(c.arguments.front());
        if (c.ok) {
            EXPECT_EQ(line.action, CommandLine::Action::Play) << line.error;
        } else {
            EXPECT_EQ(line.action, CommandLine::Action::Error);
            EXPECT_NE(line.error.find(c.errorPart), std::string::npos) << line.error;
        }
    }
    const CommandLine host = CommandLine::Parse(std::vector<std::string_view>{
        "--host", "--broadcast", "127.255.255.255", "--broadcast-port", "30001", "--net-port",
        "30002", "--net-speed", "2.5"});
    EXPECT_TRUE(host.host);
    EXPECT_TRUE(host.startsNetwork());
    EXPECT_EQ(host.broadcast, "127.255.255.255");
    EXPECT_EQ(host.broadcastPort, 30001);
    EXPECT_EQ(host.netPort, 30002);
    EXPECT_EQ(host.networkSpeed, 2.5);
    const CommandLine serve = CommandLine::Parse(
        std::vector<std::string_view>{"--headless", "--serve", "--matches", "3"});
    EXPECT_TRUE(serve.serve);
    EXPECT_TRUE(serve.startsNetwork());
    EXPECT_EQ(serve.matches, 3);
    EXPECT_EQ(serve.frameLimit(), 0) << "a server serves until it is ended";
    const CommandLine join =
        CommandLine::Parse(std::vector<std::string_view>{"--join", "127.0.0.1"});
    EXPECT_EQ(join.join, "127.0.0.1");
    EXPECT_FALSE(CommandLine::Parse(std::vector<std::string_view>{}).startsNetwork());
}

// The whole battle at 50 times real time: messages then arrive many frames late and unevenly
// against the boards' own timed work, and the copies must still agree.
TEST(NetworkBattleProgram, TwoHeadlessComputerPlayersFindEachOtherPlayToTheEndAndAgreeOnTheBoards) {
    const Ports ports;
    const std::vector<std::string> common =
        Join(ports.Arguments(), {"--headless", "--autoplay", "5", "--until-over", "--seconds",
                                 "5400", "--net-speed", "50"});
    // Each device records the match.
    const auto replays = TestFolder("net-e2e-replays");
    const std::string hostReplay = (replays / "host.tsreplay").string();
    const std::string joinerReplay = (replays / "joiner.tsreplay").string();
    auto [host, joiner] =
        RunPair(Join({"--host", "--seed", "1", "--record", hostReplay}, common),
                Join({"--join-first", "--seed", "2", "--record", joinerReplay}, common), "net-e2e",
                std::chrono::seconds(300));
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
    // Honest peers: neither side dropped a message of the other's as bad (the layer logs each
    // one it drops on the diagnostics).
    EXPECT_EQ(host.err.find("; dropped"), std::string::npos) << host.err;
    EXPECT_EQ(joiner.err.find("; dropped"), std::string::npos) << joiner.err;
    // Both sent the match over the game port.
    EXPECT_GT(h["network"]["matchBytesSent"].get<std::uint64_t>(), 0u);
    EXPECT_GT(j["network"]["matchBytesSent"].get<std::uint64_t>(), 0u);
    // The joiner reported the boards all along, the host compared, and nothing differed.
    for (const nlohmann::json* s : {&h, &j}) {
        EXPECT_FALSE((*s)["network"]["outOfSync"].get<bool>()) << s->dump();
        EXPECT_EQ((*s)["network"]["resyncs"], 0);
    }
    EXPECT_GT(j["network"]["syncReportsSent"].get<int>(), 20);
    EXPECT_GT(h["network"]["syncChecks"].get<int>(), 20);
    EXPECT_EQ(host.err.find("differed"), std::string::npos) << host.err;
    EXPECT_EQ(joiner.err.find("differed"), std::string::npos) << joiner.err;
    // Both replays play back, with no network, to the boards the devices ended with.
    std::vector<nlohmann::json> played;
    for (const std::string& file : {hostReplay, joinerReplay}) {
        SCOPED_TRACE(file);
        const GameRun run = RunGame({"--headless", "--replay", file}, replays);
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        played.push_back(nlohmann::json::parse(run.out));
        EXPECT_TRUE(played.back()["replay"]["diverged"].is_null());
        EXPECT_EQ(played.back()["replay"]["mode"], "NetworkBattle");
    }
    const auto* playedHostOwn = Board(played[0], "/MainBoard/PlayerBoard");
    const auto* playedHostMirror = Board(played[0], "/OtherBoard/OtherBoard");
    const auto* playedJoinerOwn = Board(played[1], "/MainBoard/PlayerBoard");
    const auto* playedJoinerMirror = Board(played[1], "/OtherBoard/OtherBoard");
    ASSERT_TRUE(playedHostOwn && playedHostMirror && playedJoinerOwn && playedJoinerMirror);
    EXPECT_EQ((*playedHostOwn)["hash"], (*hostOwn)["hash"]);
    EXPECT_EQ((*playedJoinerOwn)["hash"], (*joinerOwn)["hash"]);
    EXPECT_EQ((*playedHostOwn)["hash"], (*playedJoinerMirror)["hash"]);
    EXPECT_EQ((*playedJoinerOwn)["hash"], (*playedHostMirror)["hash"]);
    std::filesystem::remove_all(replays);
    std::cout << "[ measure  ] level 5 match of " << h["network"]["matchSeconds"]
              << " s: host sent " << h["network"]["matchBytesPerSecond"] << " B/s, joiner sent "
              << j["network"]["matchBytesPerSecond"] << " B/s (message bytes, the joiner's "
              << j["network"]["syncReportsSent"] << " board reports included); on the wire host "
              << h["network"]["wireBytesPerSecond"] << " B/s in "
              << h["network"]["wirePacketsPerSecond"] << " packets/s, joiner "
              << j["network"]["wireBytesPerSecond"] << " B/s in "
              << j["network"]["wirePacketsPerSecond"] << " packets/s (real time)\n";
}

// A host that leaves in the middle of the match: the joiner's board cannot move without its
// server, so its run to the end of the match ends there instead of at its time cap.
// Both devices stop their own boards at one time of a match that no board ends: the calls still
// on their way arrive before either leaves, and the copies end alike. Each device's moves are
// answered within a frame or two on loopback.
TEST(NetworkBattleProgram, TwoProgramsStoppedAtOneTimeEndWithTheSameBoards) {
    const Ports ports;
    const std::vector<std::string> common =
        Join(ports.Arguments(), {"--headless", "--autoplay", "5", "--stop-at", "30", "--seconds",
                                 "200", "--net-speed", "3"});
    auto [host, joiner] = RunPair(Join({"--host", "--seed", "1"}, common),
                                  Join({"--join-first", "--seed", "2"}, common), "net-stop-at",
                                  std::chrono::seconds(120));
    ASSERT_EQ(host.exitCode, 0) << host.err;
    ASSERT_EQ(joiner.exitCode, 0) << joiner.err;
    const nlohmann::json h = nlohmann::json::parse(host.out), j = nlohmann::json::parse(joiner.out);
    const auto* hostOwn = Board(h, "/MainBoard/PlayerBoard");
    const auto* hostMirror = Board(h, "/OtherBoard/OtherBoard");
    const auto* joinerOwn = Board(j, "/MainBoard/PlayerBoard");
    const auto* joinerMirror = Board(j, "/OtherBoard/OtherBoard");
    ASSERT_TRUE(hostOwn && hostMirror && joinerOwn && joinerMirror);
    EXPECT_GT((*hostOwn)["pieces"].get<int>(), 3);
    EXPECT_GT((*joinerOwn)["pieces"].get<int>(), 3);
    EXPECT_EQ((*hostOwn)["hash"], (*joinerMirror)["hash"]);
    EXPECT_EQ((*joinerOwn)["hash"], (*hostMirror)["hash"]);
    EXPECT_FALSE(h["network"]["outOfSync"].get<bool>());
    EXPECT_GT(h["network"]["syncChecks"].get<int>(), 10);
    // The host's own moves are answered in their frame; the joiner's a frame or two later (all
    // but a few a busy machine holds up).
    for (const auto& [frames, moves] : h["network"]["answerFrames"].items())
        EXPECT_EQ(frames, "0") << moves;
    int joinerMoves = 0, withinTwo = 0;
    for (const auto& [frames, moves] : j["network"]["answerFrames"].items()) {
        joinerMoves += moves.get<int>();
        if (std::stoi(frames) <= 2) withinTwo += moves.get<int>();
    }
    EXPECT_GT(joinerMoves, 20);
    EXPECT_GE(withinTwo * 10, joinerMoves * 9) << j["network"]["answerFrames"];
}

// A joiner over the host's WebSocket link, as a browser's page joins: the level-5 match to its
// end, both devices' boards alike, and what each sent on the wire.
TEST(NetworkBattleProgram, AJoinerOverTheWebSocketLinkPlaysTheMatchToTheEndWithTheSameBoards) {
    const Ports ports;
    const std::vector<std::string> common =
        Join(ports.Arguments(), {"--headless", "--autoplay", "5", "--until-over", "--seconds",
                                 "5400", "--net-speed", "50"});
    auto [host, joiner] =
        RunPair(Join({"--host", "--seed", "1"}, common),
                Join({"--join", "ws://127.0.0.1:" + ports.web, "--seed", "2"}, common),
                "net-websocket", std::chrono::seconds(300));
    ASSERT_EQ(host.exitCode, 0) << host.err;
    ASSERT_EQ(joiner.exitCode, 0) << joiner.err;
    const nlohmann::json h = nlohmann::json::parse(host.out), j = nlohmann::json::parse(joiner.out);
    ASSERT_TRUE(h["over"].get<bool>()) << host.out;
    ASSERT_TRUE(j["over"].get<bool>()) << joiner.out;
    EXPECT_EQ(h["boardHash"], j["boardHash"]);
    const auto* hostOwn = Board(h, "/MainBoard/PlayerBoard");
    const auto* hostMirror = Board(h, "/OtherBoard/OtherBoard");
    const auto* joinerOwn = Board(j, "/MainBoard/PlayerBoard");
    const auto* joinerMirror = Board(j, "/OtherBoard/OtherBoard");
    ASSERT_TRUE(hostOwn && hostMirror && joinerOwn && joinerMirror);
    EXPECT_EQ((*hostOwn)["hash"], (*joinerMirror)["hash"]);
    EXPECT_EQ((*joinerOwn)["hash"], (*hostMirror)["hash"]);
    EXPECT_NE((*hostOwn)["gameOver"], (*joinerOwn)["gameOver"]);
    for (const nlohmann::json* s : {&h, &j}) {
        EXPECT_FALSE((*s)["network"]["outOfSync"].get<bool>()) << s->dump();
        EXPECT_EQ((*s)["network"]["resyncs"], 0);
    }
    EXPECT_EQ(host.err.find("; dropped"), std::string::npos) << host.err;
    EXPECT_EQ(joiner.err.find("; dropped"), std::string::npos) << joiner.err;
    // At 50 times real time a frame is 0.7 ms, so how many frames an answer takes here says
    // how busy the machine is; the frames themselves are measured in NetPlayerDataLatency.
    int joinerMoves = 0;
    for (const auto& [frames, moves] : j["network"]["answerFrames"].items())
        joinerMoves += moves.get<int>();
    EXPECT_GT(joinerMoves, 20);
    std::cout << "[ measure  ] level 5 match over WebSocket of " << h["network"]["matchSeconds"]
              << " s: on the wire host " << h["network"]["wireBytesPerSecond"] << " B/s in "
              << h["network"]["wirePacketsPerSecond"] << " messages/s, joiner "
              << j["network"]["wireBytesPerSecond"] << " B/s in "
              << j["network"]["wirePacketsPerSecond"] << " messages/s (real time); joiner's "
              << "moves by frames to their answer " << j["network"]["answerFrames"] << "\n";
}

TEST(NetworkBattleProgram, AJoinerWhoseHostLeftDuringTheMatchEndsItsRunUntilOver) {
    const Ports ports;
    // The host's 20 s are 2 s of real time: time enough for the joiner to find it and the match
    // to start on a busy machine.
    const std::vector<std::string> common = Join(
        ports.Arguments(), {"--headless", "--autoplay", "5", "--net-speed", "10", "--seconds"});
    auto [host, joiner] =
        RunPair(Join(Join({"--host", "--seed", "1"}, common), {"20"}),
                Join(Join({"--join-first", "--seed", "2"}, common), {"5400", "--until-over"}),
                "net-host-leaves", std::chrono::seconds(60));
    ASSERT_EQ(host.exitCode, 0) << host.err;
    ASSERT_EQ(joiner.exitCode, 0) << joiner.err;
    const nlohmann::json h = nlohmann::json::parse(host.out), j = nlohmann::json::parse(joiner.out);
    EXPECT_FALSE(h["over"].get<bool>()) << "the host left while both boards played";
    // For the joiner the match ended when the host left, with no winner.
    EXPECT_TRUE(j["over"].get<bool>());
    EXPECT_TRUE(j["winner"].is_null()) << joiner.out;
    EXPECT_TRUE(j["network"]["playerLeft"].get<bool>()) << joiner.out;
    EXPECT_FALSE(h["network"]["playerLeft"].get<bool>());
    // The match began, and ended here with the host (its 20 s less the lobby's), not at the cap;
    // the run then lingers two seconds of real time, 100 s at this speed.
    EXPECT_GT(j["network"]["matchSeconds"].get<double>(), 1.0);
    EXPECT_LT(j["network"]["matchSeconds"].get<double>(), 20.0);
    EXPECT_LT(j["seconds"].get<double>(), 2000.0);
}

// Every summary a run printed, in order (a server prints one a match).
std::vector<nlohmann::json> Summaries(const std::string& out) {
    std::vector<nlohmann::json> summaries;
    std::istringstream in(out);
    while ((in >> std::ws).peek() != std::char_traits<char>::eof()) {
        nlohmann::json summary;
        in >> summary;  // one document, where parse() would want the end after it
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

// A match a server alone played between two joiners: its two boards are its copies of theirs
// (the first seat's on its first board), and each joiner's own board hashes as the server's copy
// of it and as the other joiner's.
void ExpectServedMatchAgrees(const nlohmann::json& server, const nlohmann::json& a,
                             const nlohmann::json& b) {
    for (const nlohmann::json* s : {&server, &a, &b}) {
        EXPECT_EQ((*s)["scene"], "NetworkBattle");
        EXPECT_TRUE((*s)["over"].get<bool>()) << s->dump();
        EXPECT_FALSE((*s)["network"]["outOfSync"].get<bool>()) << s->dump();
        EXPECT_EQ((*s)["network"]["resyncs"], 0);
    }
    // No player left while the match ran (a joiner's own summary may see the other one gone
    // after the end, whichever of them leaves first).
    EXPECT_FALSE(server["network"]["playerLeft"].get<bool>()) << server.dump();
    const auto* first = Board(server, "/MainBoard/PlayerBoard");
    const auto* second = Board(server, "/OtherBoard/OtherBoard");
    const auto* aOwn = Board(a, "/MainBoard/PlayerBoard");
    const auto* aMirror = Board(a, "/OtherBoard/OtherBoard");
    const auto* bOwn = Board(b, "/MainBoard/PlayerBoard");
    const auto* bMirror = Board(b, "/OtherBoard/OtherBoard");
    ASSERT_TRUE(first && second && aOwn && aMirror && bOwn && bMirror);
    EXPECT_EQ((*aOwn)["hash"], (*bMirror)["hash"]);
    EXPECT_EQ((*bOwn)["hash"], (*aMirror)["hash"]);
    // Whichever joiner took the first seat, the server's copies are the joiners' own boards.
    const bool aFirst = (*aOwn)["hash"] == (*first)["hash"];
    const nlohmann::json& firstOwner = aFirst ? *aOwn : *bOwn;
    const nlohmann::json& secondOwner = aFirst ? *bOwn : *aOwn;
    for (const char* field : {"hash", "score", "lines", "gameOver"}) {
        EXPECT_EQ((*first)[field], firstOwner[field]) << field;
        EXPECT_EQ((*second)[field], secondOwner[field]) << field;
    }
    EXPECT_NE((*first)["gameOver"], (*second)["gameOver"]) << "one board topped out";
    EXPECT_GT((*first)["lines"].get<int>() + (*second)["lines"].get<int>(), 0);
    EXPECT_EQ(server["boardHash"], a["boardHash"]);
    EXPECT_EQ(server["boardHash"], b["boardHash"]);
    // Both joiners reported their boards, and the server compared the reports with its copies.
    EXPECT_GT(a["network"]["syncReportsSent"].get<int>(), 10);
    EXPECT_GT(b["network"]["syncReportsSent"].get<int>(), 10);
    EXPECT_GT(server["network"]["syncChecks"].get<int>(), 20);
    EXPECT_GT(server["network"]["matchBytesSent"].get<std::uint64_t>(), 0u);
}

// A server with no player of its own seats a joiner over ENet and one over the WebSocket link,
// plays their match on its copies of both boards and ends after it (--matches 1); a third
// joiner who comes while the two play finds the room full.
TEST(NetworkBattleProgram, AServerAlonePlaysTwoJoinersMatchAndTurnsAThirdAway) {
    const Ports ports;
    const std::vector<std::string> common =
        Join(ports.Arguments(), {"--headless", "--net-speed", "20"});
    const std::vector<std::string> player =
        Join(common, {"--autoplay", "5", "--until-over", "--seconds", "5400"});
    const auto timeout = std::chrono::seconds(300);
    auto server = std::async(std::launch::async, [&] {
        return RunGame(Join({"--serve", "--matches", "1", "--seed", "1"}, common),
                       TestFolder("net-serve-server"), timeout);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto overEnet = std::async(std::launch::async, [&] {
        return RunGame(Join({"--join", "127.0.0.1", "--seed", "2"}, player),
                       TestFolder("net-serve-enet"), timeout);
    });
    auto overWeb = std::async(std::launch::async, [&] {
        return RunGame(Join({"--join", "ws://127.0.0.1:" + ports.web, "--seed", "3"}, player),
                       TestFolder("net-serve-web"), timeout);
    });
    // Well after both have their seats, well before a level-5 match ends.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const GameRun third = RunGame(Join({"--join", "127.0.0.1", "--seconds", "40"}, common),
                                  TestFolder("net-serve-third"), timeout);
    const GameRun a = overEnet.get(), b = overWeb.get(), s = server.get();
    ASSERT_EQ(s.exitCode, 0) << s.err;
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    ASSERT_EQ(third.exitCode, 0) << third.err;
    EXPECT_NE(third.err.find("the battle's room is full"), std::string::npos) << third.err;
    EXPECT_EQ(nlohmann::json::parse(third.out)["scene"], "NetworkLobby");
    EXPECT_NE(s.err.find("a client was refused: room full"), std::string::npos) << s.err;
    const std::vector<nlohmann::json> served = Summaries(s.out);
    ASSERT_EQ(served.size(), 1u) << s.out;
    EXPECT_EQ(served[0]["match"], 1);
    ExpectServedMatchAgrees(served[0], nlohmann::json::parse(a.out), nlohmann::json::parse(b.out));
    for (const GameRun* run : {&s, &a, &b})
        EXPECT_EQ(run->err.find("; dropped"), std::string::npos) << run->err;
}

// After a match the server waits for the next two: the second pair finds it by discovery and
// over the WebSocket link, and the server ends after their match (--matches 2).
TEST(NetworkBattleProgram, AServerAloneServesTheNextTwoJoinersAfterAMatch) {
    const Ports ports;
    const std::vector<std::string> common =
        Join(ports.Arguments(), {"--headless", "--net-speed", "50"});
    const std::vector<std::string> player =
        Join(common, {"--autoplay", "5", "--until-over", "--seconds", "5400"});
    const auto timeout = std::chrono::seconds(300);
    auto server = std::async(std::launch::async, [&] {
        return RunGame(Join({"--serve", "--matches", "2", "--seed", "1"}, common),
                       TestFolder("net-serve-twice-server"), timeout);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Each run has a folder of its own: its output is read from there.
    int runs = 0;
    const auto pair = [&](std::vector<std::string> first, std::vector<std::string> second) {
        const auto firstDir = TestFolder("net-serve-twice-" + std::to_string(++runs));
        const auto secondDir = TestFolder("net-serve-twice-" + std::to_string(++runs));
        auto one = std::async(std::launch::async,
                              [&] { return RunGame(Join(first, player), firstDir, timeout); });
        GameRun two = RunGame(Join(second, player), secondDir, timeout);
        return std::pair<GameRun, GameRun>{one.get(), std::move(two)};
    };
    const auto [a, b] = pair({"--join", "127.0.0.1", "--seed", "2"},
                             {"--join", "ws://127.0.0.1:" + ports.web, "--seed", "3"});
    // The room opens again once both have left.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto [c, d] = pair({"--join-first", "--seed", "4"},
                             {"--join", "ws://127.0.0.1:" + ports.web, "--seed", "5"});
    const GameRun s = server.get();
    ASSERT_EQ(s.exitCode, 0) << s.err;
    for (const GameRun* run : {&a, &b, &c, &d})
        ASSERT_EQ(run->exitCode, 0) << run->err;
    const std::vector<nlohmann::json> served = Summaries(s.out);
    ASSERT_EQ(served.size(), 2u) << s.out;
    EXPECT_EQ(served[0]["match"], 1);
    EXPECT_EQ(served[1]["match"], 2);
    {
        SCOPED_TRACE("first match");
        ExpectServedMatchAgrees(served[0], nlohmann::json::parse(a.out),
                                nlohmann::json::parse(b.out));
    }
    {
        SCOPED_TRACE("second match");
        ExpectServedMatchAgrees(served[1], nlohmann::json::parse(c.out),
                                nlohmann::json::parse(d.out));
    }
}

// A click at an interface point of the lobby scene on the 720 x 960 window, whose interface
// camera shows 960 units from the top to the bottom, centred.
std::string ClickAt(int frame, float x, float y) {
    return std::to_string(frame) + " click " + std::to_string(int(360 + x)) + " " +
           std::to_string(int(480 - y));
}

TEST(NetworkBattleProgram, InTheWindowCreateBattleOpensTheGameRoomWithTheHostsName) {
    REQUIRE_TEST_DISPLAY();
    const Ports ports;
    const auto dir = TestFolder("net-create");
    const auto script =
        WriteScript(dir, {ClickAt(15, 0, network_lobby::battleMenuCreateY),
                          "75 screenshot " + (dir / "room.png").string(), "76 quit"});
    const GameRun run = RunGame(Join({"--scene", "NetworkLobby", "--script", script.string(),
                                      "--prefs", (dir / "prefs.db").string()},
                                     ports.Arguments()),
                                dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json summary = nlohmann::json::parse(run.out);
    const nlohmann::json& network = summary["network"];
    EXPECT_EQ(network["screens"], nlohmann::json::array({"GameRoom"})) << run.out;
    ASSERT_EQ(network["room"].size(), 2u) << run.out;
    EXPECT_EQ(network["room"][0], DeviceModelName());
    EXPECT_EQ(network["room"][1], "- - -");
    EXPECT_TRUE(std::filesystem::exists(dir / "room.png"));
}

TEST(NetworkBattleProgram, InTheWindowTwoProgramsMeetThroughTheMenusAndReachThePlaySceneTogether) {
    REQUIRE_TEST_DISPLAY();
    const Ports ports;
    const auto hostDir = TestFolder("net-meet-host-script");
    const auto joinerDir = TestFolder("net-meet-joiner-script");
    // The host creates at once; the joiner opens the list, and taps the first entry once the
    // host's announcements (every half second) have been heard.
    const auto hostScript =
        WriteScript(hostDir, {ClickAt(15, 0, network_lobby::battleMenuCreateY), "420 quit"});
    const auto joinerScript =
        WriteScript(joinerDir, {ClickAt(15, 0, network_lobby::battleMenuJoinY),
                                ClickAt(75, 0, network_lobby::firstBattleEntryY), "400 quit"});
    auto [host, joiner] =
        RunPair(Join({"--scene", "NetworkLobby", "--script", hostScript.string(), "--prefs",
                      (hostDir / "prefs.db").string()},
                     ports.Arguments()),
                Join({"--scene", "NetworkLobby", "--script", joinerScript.string(), "--prefs",
                      (joinerDir / "prefs.db").string()},
                     ports.Arguments()),
                "net-meet", std::chrono::seconds(120));
    ASSERT_EQ(host.exitCode, 0) << host.err;
    ASSERT_EQ(joiner.exitCode, 0) << joiner.err;
    const nlohmann::json h = nlohmann::json::parse(host.out), j = nlohmann::json::parse(joiner.out);
    EXPECT_EQ(h["scene"], "NetworkBattle") << host.out << host.err;
    EXPECT_EQ(j["scene"], "NetworkBattle") << joiner.out << joiner.err;
    // Both play: each device's board has had blocks.
    for (const nlohmann::json* s : {&h, &j}) {
        const auto* own = Board(*s, "/MainBoard/PlayerBoard");
        ASSERT_NE(own, nullptr);
        EXPECT_GT((*own)["pieces"].get<int>(), 0);
    }
}

TEST(NetworkBattleProgram, InTheWindowAProgramStartedAsHostOpensItsRoomAndPlaysTheJoinerItFinds) {
    REQUIRE_TEST_DISPLAY();
    const Ports ports;
    const auto dir = TestFolder("net-window-host-script");
    const auto script = WriteScript(dir, {"300 quit"});
    auto [host, joiner] =
        RunPair(Join({"--host", "--autoplay", "5", "--script", script.string(), "--prefs",
                      (dir / "prefs.db").string()},
                     ports.Arguments()),
                Join({"--join-first", "--headless", "--autoplay", "5", "--seconds", "12"},
                     ports.Arguments()),
                "net-window-host", std::chrono::seconds(120));
    ASSERT_EQ(host.exitCode, 0) << host.err;
    ASSERT_EQ(joiner.exitCode, 0) << joiner.err;
    const nlohmann::json h = nlohmann::json::parse(host.out), j = nlohmann::json::parse(joiner.out);
    EXPECT_EQ(h["scene"], "NetworkBattle") << host.out;
    EXPECT_EQ(j["scene"], "NetworkBattle") << joiner.out;
    // The window's own board was played, and the joiner saw it played too.
    const auto* own = Board(h, "/MainBoard/PlayerBoard");
    const auto* mirror = Board(j, "/OtherBoard/OtherBoard");
    ASSERT_TRUE(own && mirror);
    EXPECT_GT((*own)["pieces"].get<int>(), 1);
    EXPECT_GT((*mirror)["pieces"].get<int>(), 1);
}

// The pixels of a screenshot of the 720 x 960 window that the network battle's panels take: the
// pause panel's Resume button, and the result screen's title and button.
struct Shot {
    engine::Image image;
    explicit Shot(const std::filesystem::path& file) {
        auto read = ReadPng(file);
        if (!read) throw std::runtime_error("cannot read " + file.string());
        image = std::move(*read);
    }
    std::array<int, 3> At(int x, int y) const {
        const std::uint32_t v = image.at(x, y);
        return {int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff)};
    }
    // A button's blue face.
    bool Button(int x, int y) const {
        const auto [r, g, b] = At(x, y);
        return b > 150 && b > r + 60;
    }
    bool resumeButton() const { return Button(300, 427); }
    bool resultButton() const { return Button(300, 495); }
    // White pixels of the result's title.
    int titlePixels() const {
        int white = 0;
        for (int y = 385; y <= 420; ++y)
            for (int x = 240; x <= 480; ++x) {
                const auto [r, g, b] = At(x, y);
                white += r > 200 && g > 200 && b > 200 ? 1 : 0;
            }
        return white;
    }
};

// The joiner leaves in the middle of the match (its run ends): on the host, in the window, the
// match ends at once; the pause panel that said the match goes on is gone, and the result screen
// says that the other device left.
TEST(NetworkBattleProgram, InTheWindowTheHostSeesTheJoinerLeaveAndTheMatchEndAtOnce) {
    REQUIRE_TEST_DISPLAY();
    const Ports ports;
    const auto dir = TestFolder("net-window-joiner-leaves");
    const auto script =
        WriteScript(dir, {"240 key Escape", "260 screenshot " + (dir / "paused.png").string(),
                          "540 screenshot " + (dir / "left.png").string(), "541 quit"});
    auto [host, joiner] =
        RunPair(Join({"--host", "--autoplay", "5", "--script", script.string(), "--prefs",
                      EnglishStore(dir).string()},
                     ports.Arguments()),
                Join({"--join-first", "--headless", "--autoplay", "5", "--seconds", "14"},
                     ports.Arguments()),
                "net-window-joiner-leaves", std::chrono::seconds(120));
    ASSERT_EQ(host.exitCode, 0) << host.err;
    ASSERT_EQ(joiner.exitCode, 0) << joiner.err;
    const nlohmann::json h = nlohmann::json::parse(host.out);
    EXPECT_EQ(h["scene"], "NetworkBattle") << host.out;
    EXPECT_TRUE(h["over"].get<bool>());
    EXPECT_TRUE(h["winner"].is_null());
    EXPECT_TRUE(h["network"]["playerLeft"].get<bool>());
    EXPECT_EQ(h["network"]["result"], "Opponent Left") << host.out;
    EXPECT_EQ(h["network"]["resultDetail"], "The other device has left the match.");
    const Shot paused(dir / "paused.png"), left(dir / "left.png");
    EXPECT_TRUE(paused.resumeButton()) << "the pause panel is up while the match goes on";
    EXPECT_LT(paused.titlePixels(), 100);
    EXPECT_FALSE(left.resumeButton()) << "the pause panel went with the match";
    EXPECT_TRUE(left.resultButton());
    EXPECT_GT(left.titlePixels(), 300) << "the result's title";
}

// The host leaves (its run ends): the joiner's match ends at once with the same screen, whose
// button leads to the main menu, where the lost-connection screen follows.
TEST(NetworkBattleProgram, InTheWindowTheJoinerSeesTheHostLeaveThenTheLostConnection) {
    REQUIRE_TEST_DISPLAY();
    const Ports ports;
    const auto dir = TestFolder("net-window-host-leaves");
    const auto script =
        WriteScript(dir, {"420 screenshot " + (dir / "left.png").string(), "425 click 300 495",
                          "470 screenshot " + (dir / "menu.png").string(), "471 quit"});
    auto [host, joiner] = RunPair(
        Join({"--host", "--headless", "--autoplay", "5", "--seconds", "10"}, ports.Arguments()),
        Join({"--join-first", "--autoplay", "5", "--script", script.string(), "--prefs",
              EnglishStore(dir).string()},
             ports.Arguments()),
        "net-window-host-leaves", std::chrono::seconds(120));
    ASSERT_EQ(host.exitCode, 0) << host.err;
    ASSERT_EQ(joiner.exitCode, 0) << joiner.err;
    const nlohmann::json j = nlohmann::json::parse(joiner.out);
    EXPECT_EQ(j["scene"], "MainMenu") << joiner.out;
    EXPECT_EQ(j["network"]["screens"], nlohmann::json::array({"Disconnected"})) << joiner.out;
    const Shot left(dir / "left.png"), menu(dir / "menu.png");
    EXPECT_TRUE(left.resultButton());
    EXPECT_GT(left.titlePixels(), 300) << "the result's title";
    EXPECT_FALSE(menu.resultButton());
}

}  // namespace
