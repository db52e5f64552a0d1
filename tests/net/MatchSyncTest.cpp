// The check that both devices' copies of every board agree: a copy changed behind the match's back
// is found at the next report, named, saved and ends the match with no winner on both devices; a
// report that a peer makes up ends the match the same way and nothing else; matches played
// through, with messages late and uneven, never raise it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/BoardSideArea.h"
#include "net/AINetworkControl.h"
#include "net/BattleMessages.h"
#include "net/NetMatchFixture.h"
#include "net/NetworkGameoverMenu.h"
#include "net/layer/MessageHeader.h"
#include "recording/ReplayLibrary.h"
#include "replay/ReplayFile.h"
#include "support/TempFolder.h"

namespace net_test {
namespace {

using test_support::TempFolder;

DeviceOptions GameDevice(DeviceOptions options) {
    options.gameScene = true;
    options.gameSpeed = 1;
    return options;
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder,
                                           const std::string& extension) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    return files;
}

NetworkGameoverMenu* ResultScreen(Device& device) {
    engine::Node* node = device.engine().Find("/UI Root/NetworkGameoverMenu");
    return node ? node->GetComponent<NetworkGameoverMenu>() : nullptr;
}

struct Change {
    std::string what;
    bool onHost;    // the device whose copy is changed
    bool ownBoard;  // that device's own board, else its copy of the other's
    int section;
    std::function<void(BoardController&)> apply;
};

TEST(MatchSync, ACopyChangedOnOneDeviceIsFoundWithinThirtyFramesNamedAndSaved) {
    namespace msg = battle_messages;
    const std::vector<Change> changes = {
        {"a cell of the joiner's copy of the host's board", false, false, msg::rowsSection,
         [](BoardController& b) { b.boardElement[1] ^= 1 << 4; }},
        {"a cell of the joiner's own board", false, true, msg::rowsSection,
         [](BoardController& b) { b.boardElement[0] ^= 1 << 7; }},
        {"a cell of the host's own board", true, true, msg::rowsSection,
         [](BoardController& b) { b.boardElement[2] ^= 1 << 3; }},
        {"the score of the host's copy of the joiner's board", true, false, msg::countersSection,
         [](BoardController& b) { b.sideScore->score += 7; }},
        {"the next block of the joiner's own board", false, true, msg::blocksSection,
         [](BoardController& b) { b.side->currentBlockIndexID += 1; }},
    };
    int latest = 0;
    for (std::size_t c = 0; c < changes.size(); ++c) {
        const Change& change = changes[c];
        SCOPED_TRACE(change.what);
        TempFolder hostData, joinerData;
        NetMatch match(GameDevice({}), GameDevice(NetMatch::Joiner()));
        ReplayLibrary::share(match.host.engine()).dataFolder = hostData.path();
        // The first time both devices share one data folder, as two programs of one player on
        // one machine do: both dumps are kept, though they are made in the same second.
        const bool shared = c == 0;
        ReplayLibrary::share(match.joiner.engine()).dataFolder =
            shared ? hostData.path() : joinerData.path();
        const std::size_t kept = shared ? 2 : 1;
        for (Device* d : {&match.host, &match.joiner})
            ASSERT_TRUE(d->engine().localization().Load(TESSILO_TEST_SOURCE_DIR "/assets/lang"));
        // The texts in each language the game has.
        match.joiner.engine().localization().SetLanguage(
            engine::Localization::languages[c % engine::Localization::languages.size()]);
        ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
        // Some play first, and the change at another point of the 30 frames each time.
        match.Step(150 + int(c) * 7);
        ASSERT_FALSE(match.host.match()->outOfSync());
        Device& device = change.onHost ? match.host : match.joiner;
        BoardController* board = change.ownBoard ? device.mainBoard() : device.otherBoard();
        const int expectedBoard = board->netPlayer->playerIndex();
        std::int64_t found = -1;
        auto tell = match.host.match()->onOutOfSync;
        match.host.match()->onOutOfSync = [&](const NetPlayerManager::OutOfSync& o) {
            found = match.host.engine().frame();
            tell(o);
        };
        change.apply(*board);
        const std::int64_t changed = match.host.engine().frame();
        ASSERT_TRUE(match.StepUntil(
            [&] { return match.host.match()->outOfSync() && match.joiner.match()->outOfSync(); },
            120));
        // The server's comparison is one frame before its own device hears of it.
        const int frames = int(found - 1 - changed);
        latest = std::max(latest, frames);
        EXPECT_LE(frames, 30) << "found " << frames << " frames after the change";

        for (Device* d : {&match.host, &match.joiner}) {
            SCOPED_TRACE(d == &match.host ? "host" : "joiner");
            const NetPlayerManager::OutOfSync& found = *d->match()->outOfSync();
            EXPECT_EQ(found.board, expectedBoard);
            EXPECT_EQ(found.section, change.section);
            EXPECT_NE(found.server, found.device);
            EXPECT_EQ(found.ownBoard, d->mainBoard()->netPlayer->playerIndex() == expectedBoard);
            // The match is over here, with no winner: the result screen says out of sync.
            EXPECT_TRUE(d->state()->isGameover);
            match.Step(60);
            NetworkGameoverMenu* screen = ResultScreen(*d);
            ASSERT_NE(screen, nullptr);
            ASSERT_TRUE(screen->title && screen->title->text);
            const std::string title = screen->title->text->text;
            EXPECT_EQ(title, d->engine().localization().Get("k_outOfSync"));
            EXPECT_NE(title, "k_outOfSync");
            EXPECT_NE(title, NetworkGameoverMenu::winText);
            EXPECT_NE(title, NetworkGameoverMenu::lossText);
            const std::filesystem::path data = ReplayLibrary::share(d->engine()).dataFolder;
            const std::filesystem::path folder = data / "desync";
            ASSERT_TRUE(screen->detail && screen->detail->activeInHierarchy());
            EXPECT_NE(screen->detail->text->text.find(folder.string()), std::string::npos)
                << screen->detail->text->text;
            // The dump: the finding and both boards as this device holds them; the replay.
            const auto dumps = FilesIn(folder, ".json");
            ASSERT_EQ(dumps.size(), kept);
            std::ifstream in(dumps[0]);
            const nlohmann::json dump = nlohmann::json::parse(in);
            EXPECT_EQ(dump["outOfSync"]["board"], expectedBoard);
            const char* const sections[] = {"rows", "blocks", "counters"};
            EXPECT_EQ(dump["outOfSync"]["section"], sections[change.section]);
            ASSERT_EQ(dump["boards"].size(), 2u);
            EXPECT_EQ(dump["boards"][0]["rows"].size(), std::size_t(BoardController::boardSizeY));
            const auto replays = FilesIn(folder, ".tsreplay");
            ASSERT_EQ(replays.size(), kept);
            std::string error;
            const auto replay = replay::ReplayFile::Load(replays[0], error);
            ASSERT_TRUE(replay) << error;
            EXPECT_FALSE(replay->operations.empty());
        }
        // Nothing moves any more on either device.
        const BoardSnapshot before = BoardSnapshot::Of(*match.joiner.mainBoard());
        match.Step(90);
        EXPECT_EQ(BoardSnapshot::Of(*match.joiner.mainBoard()), before);
    }
    std::cout << "[ measure  ] a changed copy was found at most " << latest
              << " frames after the change\n";
}

// A joiner that reports hashes of its own making: the server keeps going, unharmed, until the
// report meets its own copy; then the match ends out of sync on both devices, and nothing else.
TEST(MatchSync, MadeUpReportsEndTheMatchOutOfSyncAndNothingElse) {
    NetMatch match;
    ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
    match.Step(60);
    NetPlayerData* joiner = match.joiner.localPlayer();
    ASSERT_NE(joiner, nullptr);
    namespace msg = battle_messages;
    // Boards that are not in the match, and counts far ahead of the server's copy: refused or
    // let go, the match goes on.
    joiner->SendCommand(msg::CmdReportBoardState, 9, 3, 1, 2, 3);
    joiner->SendCommand(msg::CmdReportBoardState, 0, msg::maxBoardOperations, 1, 2, 3);
    match.Step(5);
    EXPECT_FALSE(match.host.match()->outOfSync());
    EXPECT_NE(match.host.log().find("malformed or unknown command"), std::string::npos)
        << "a report past the server's copy is refused as not from a game of ours";
    // An out-of-range board does not even leave the sender.
    EXPECT_FALSE(joiner->SendCommand(msg::CmdReportBoardState, 64, 0, 1, 2, 3));
    // A false report of a count the server has passed.
    const int operations = match.host.localPlayer()->syncCheck().operations();
    ASSERT_GT(operations, 0);
    joiner->SendCommand(msg::CmdReportBoardState, match.host.localPlayer()->playerIndex(),
                        operations, 1, 2, 3);
    ASSERT_TRUE(match.StepUntil(
        [&] { return match.host.match()->outOfSync() && match.joiner.match()->outOfSync(); }, 10));
    EXPECT_EQ(match.host.match()->outOfSync()->section, msg::rowsSection);
    EXPECT_EQ(match.joiner.match()->outOfSync()->board, match.host.localPlayer()->playerIndex());
    EXPECT_TRUE(match.host.state()->isGameover);
    EXPECT_TRUE(match.joiner.state()->isGameover);
    // Once found, once told: more false reports change nothing.
    const auto first = *match.host.match()->outOfSync();
    joiner->SendCommand(msg::CmdReportBoardState, match.joiner.localPlayer()->playerIndex(), 0, 4,
                        5, 6);
    match.Step(5);
    EXPECT_EQ(match.host.match()->outOfSync()->board, first.board);
    EXPECT_TRUE(match.host.control->manager().server());
}

// A flood of reports ahead of the server's copy: only so many wait, the rest are refused (and a
// flood of refusals closes the sender's connection), and when the copy gets there the made-up
// hashes end the match like any other difference.
TEST(MatchSync, AFloodOfReportsAheadIsBoundedAndEndsTheMatchWhenTheirCountComes) {
    NetMatch match;
    ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
    match.Step(30);
    NetPlayerData* joiner = match.joiner.localPlayer();
    NetPlayerData* hostPlayer = match.host.localPlayer();
    ASSERT_TRUE(joiner && hostPlayer);
    const int ahead = hostPlayer->syncCheck().operations() + 10;
    // Within what a connection may send in a frame, over a few frames, more than may wait.
    for (int frame = 0; frame < 5; ++frame) {
        for (int i = 0; i < 64; ++i)
            joiner->SendCommand(battle_messages::CmdReportBoardState, hostPlayer->playerIndex(),
                                ahead, frame * 64 + i, 2, 3);
        match.Step(1);
    }
    EXPECT_NE(match.host.log().find("malformed or unknown command"), std::string::npos);
    EXPECT_FALSE(match.host.outOfSync());
    // The refusals count against the sender like any bad message: a flood closes its
    // connection, and the server goes on.
    EXPECT_NE(match.host.log().find("keeps sending bad messages; closed"), std::string::npos);
    EXPECT_TRUE(match.host.control->manager().server());
    ASSERT_TRUE(match.StepUntil([&] { return match.host.outOfSync(); }, 3000));
    EXPECT_EQ(match.host.match()->outOfSync()->board, hostPlayer->playerIndex());
    EXPECT_EQ(match.host.match()->outOfSync()->operations, ahead);
}

}  // namespace
}  // namespace net_test

namespace net_test {
namespace {

// Many short matches of two computer players, each with its own uneven delivery (mostly prompt,
// now and then a stall of up to a third of a second), speed and level: every report the server
// compares agrees with its copy.
TEST(MatchSync, AThousandMatchesWithUnevenDeliveryRaiseNoFalseAlarm) {
    constexpr int matches = 1000;
    // Most end a few blocks into the match; every tenth runs on to the end of one board or both.
    constexpr int framesEach = 1000;
    constexpr int framesOfLonger = 3000;
    int checks = 0, reports = 0, endedEarly = 0;
    for (int m = 0; m < matches; ++m) {
        SCOPED_TRACE("match " + std::to_string(m));
        DeviceOptions host;
        host.seed = std::uint64_t(100 + m);
        host.gameSpeed = 1 + m % 5;
        DeviceOptions joiner = NetMatch::Joiner();
        joiner.seed = std::uint64_t(5000 + m);
        NetMatch match(host, joiner);
        engine::Random delays{std::uint64_t(m + 1)};
        match.network.SetExtraDelay([&delays, m] {
            const int stall = m % 3 == 0 ? 11 : 4;
            return delays.Range(0, 10) == 0 ? delays.Range(0, stall) : delays.Range(0, 3);
        });
        for (Device* d : {&match.host, &match.joiner})
            GameDetailConfig::share(d->engine()).SetAILevel(3 + m % 5);
        ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
        for (Device* d : {&match.host, &match.joiner}) {
            auto& computer = d->action()->node().AddComponent<AINetworkControl>();
            computer.board = d->mainBoard();
        }
        const int frames = m % 10 == 0 ? framesOfLonger : framesEach;
        for (int f = 0; f < frames && !match.host.outOfSync(); ++f)
            match.Step();
        endedEarly += match.host.state()->isGameover ? 1 : 0;
        ASSERT_FALSE(match.host.outOfSync())
            << "board " << match.host.match()->outOfSync()->board << ", section "
            << match.host.match()->outOfSync()->section;
        ASSERT_FALSE(match.joiner.outOfSync());
        ASSERT_EQ(match.Offences(), 0) << match.host.log();
        ASSERT_GT(match.host.syncChecks(), 0);
        checks += match.host.syncChecks();
        for (const NetPlayerData* p : match.joiner.match()->playersRoom())
            reports += p->syncCheck().reportsSent();
    }
    std::cout << "[ measure  ] " << matches << " matches: " << reports << " reports, " << checks
              << " compared, none out of sync (" << endedEarly << " played to the end)\n";
}

}  // namespace
}  // namespace net_test

namespace net_test {
namespace {

// Eight pairs of devices playing at once over ENet on loopback, stepped in turn: messages come in
// whatever bursts the sockets give, and every report the servers compare agrees.
TEST(MatchSync, EightPairsOverEnetAtOnceRaiseNoFalseAlarm) {
    constexpr int pairs = 8;
    constexpr int frames = 4000;
    std::vector<std::unique_ptr<NetMatch>> matches;
    for (int p = 0; p < pairs; ++p) {
        DeviceOptions host;
        host.overEnet = true;
        host.seed = std::uint64_t(40 + p);
        host.gameSpeed = 1 + p % 2;
        DeviceOptions joiner = NetMatch::Joiner();
        joiner.overEnet = true;
        joiner.seed = std::uint64_t(80 + p);
        matches.push_back(std::make_unique<NetMatch>(host, joiner));
        for (Device* d : {&matches.back()->host, &matches.back()->joiner})
            GameDetailConfig::share(d->engine()).SetAILevel(4 + p % 4);
    }
    for (auto& match : matches)
        ASSERT_TRUE(match->Start()) << match->host.log() << match->joiner.log();
    for (auto& match : matches) {
        for (Device* d : {&match->host, &match->joiner}) {
            auto& computer = d->action()->node().AddComponent<AINetworkControl>();
            computer.board = d->mainBoard();
        }
    }
    // Stepped in turn, one frame of every pair a round, with a moment for loopback between
    // rounds.
    for (int f = 0; f < frames; ++f) {
        for (auto& match : matches) {
            match->host.engine().Step();
            match->joiner.engine().Step();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    int checks = 0, over = 0;
    for (int p = 0; p < pairs; ++p) {
        SCOPED_TRACE("pair " + std::to_string(p));
        NetMatch& match = *matches[std::size_t(p)];
        EXPECT_FALSE(match.host.outOfSync());
        EXPECT_FALSE(match.joiner.outOfSync());
        // Every pair compared reports; how many depends on the machine's load (in real time a
        // busy machine's sockets deliver them in fewer bursts, and a match may end early), so
        // the count is asked of the pairs together.
        EXPECT_GT(match.host.syncChecks(), 0);
        checks += match.host.syncChecks();
        over += match.host.state()->isGameover ? 1 : 0;
        EXPECT_EQ(match.Offences(), 0) << match.host.log();
    }
    EXPECT_GT(checks, 20 * pairs);
    std::cout << "[ measure  ] eight pairs over ENet: " << checks << " reports compared, none out "
              << "of sync (" << over << " matches over)\n";
}

}  // namespace
}  // namespace net_test
