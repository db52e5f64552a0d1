// The check that both devices' copies of every board agree, and the server's copy as the truth: a
// copy changed behind the match's back is found at the next report, saved once a match on each
// device, and set right from the server's copy, and the match goes on to its end; reports that a
// peer makes up never end a match, and a device that keeps making them up is closed and loses;
// matches played through, with messages late and uneven, never find a difference.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/BoardSideArea.h"
#include "net/AINetworkControl.h"
#include "net/BattleMessages.h"
#include "net/NetMatchFixture.h"
#include "net/NetworkGameoverMenu.h"
#include "net/layer/MessageHeader.h"
#include "net/layer/MessageId.h"
#include "recording/DesyncDump.h"
#include "recording/ReplayLibrary.h"
#include "replay/ReplayFile.h"
#include "support/TempFolder.h"

namespace net_test {
namespace {

using test_support::TempFolder;

// Both boards played by level-5 computers, at the fastest fall, with the game's result screen.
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

std::string TitleOf(Device& device) {
    NetworkGameoverMenu* screen = ResultScreen(device);
    if (!screen || !screen->title || !screen->title->text || !screen->title->activeInHierarchy())
        return {};
    return screen->title->text->text;
}

bool BothOver(NetMatch& match) {
    return match.host.state()->isGameover && match.joiner.state()->isGameover;
}

// Ends the match: the server sends the host's board more garbage rows than it holds, as an
// attack would, and both copies top out alike. Then the last messages arrive: every copy of a
// board ends as the other device's, and the result screens show the result.
void ExpectAnEndWithAWinner(NetMatch& match) {
    match.host.localPlayer()->RaiseBoardCall(battle_messages::RpcReceiveAttackAddLine,
                                             battle_messages::maxAttackLines);
    ASSERT_TRUE(match.StepUntil([&] { return BothOver(match); }, 30 * 60));
    match.Step(90);
    EXPECT_EQ(BoardSnapshot::Of(*match.host.mainBoard()),
              BoardSnapshot::Of(*match.joiner.otherBoard()));
    EXPECT_EQ(BoardSnapshot::Of(*match.joiner.mainBoard()),
              BoardSnapshot::Of(*match.host.otherBoard()));
    EXPECT_TRUE(match.host.mainBoard()->isGameOver);
    EXPECT_FALSE(match.host.otherBoard()->isGameOver);
    EXPECT_EQ(TitleOf(match.host), NetworkGameoverMenu::lossText);
    EXPECT_EQ(TitleOf(match.joiner), NetworkGameoverMenu::winText);
}

struct Change {
    std::string what;
    bool onHost;    // the device whose copy is changed
    bool ownBoard;  // that device's own board, else its copy of the other's
    int section;
    std::function<void(BoardController&)> apply;
};

TEST(MatchSync, ACopyChangedOnOneDeviceIsFoundSavedAndSetRightAndTheMatchGoesOn) {
    namespace msg = battle_messages;
    const std::vector<Change> changes = {
        {"a cell of the joiner's copy of the host's board", false, false, msg::rowsSection,
         [](BoardController& b) { b.boardElement[1] ^= 1 << 4; }},
        {"a cell of the joiner's own board", false, true, msg::rowsSection,
         [](BoardController& b) { b.boardElement[0] ^= 1 << 7; }},
        // The host's copy is the truth: changed there, it is the joiner's that is set to it.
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
        // Changed while settled, so that no row check or push of the board's own rewrites it.
        ASSERT_TRUE(match.StepUntil([&] { return board->isSettled(); }));
        change.apply(*board);
        const std::int64_t changed = match.host.engine().frame();
        ASSERT_TRUE(match.StepUntil(
            [&] { return match.host.match()->outOfSync() && match.joiner.match()->outOfSync(); },
            120));
        const int frames = int(found - changed);
        latest = std::max(latest, frames);
        EXPECT_LE(frames, 30) << "found " << frames << " frames after the change";
        // Pushed once and taken once: the joiner's next reports agree.
        EXPECT_EQ(match.host.match()->resyncs, 1);
        EXPECT_EQ(match.joiner.match()->resyncs, 1);

        for (Device* d : {&match.host, &match.joiner}) {
            SCOPED_TRACE(d == &match.host ? "host" : "joiner");
            const NetPlayerManager::OutOfSync& found = *d->match()->outOfSync();
            EXPECT_EQ(found.board, expectedBoard);
            EXPECT_EQ(found.section, change.section);
            EXPECT_NE(found.server, found.device);
            EXPECT_EQ(found.ownBoard, d->mainBoard()->netPlayer->playerIndex() == expectedBoard);
            // The match goes on: nothing of a result here.
            EXPECT_FALSE(d->state()->isGameover);
            EXPECT_EQ(TitleOf(*d), "");
            // The dump: the finding and both boards as this device holds them; the replay.
            const std::filesystem::path folder =
                ReplayLibrary::share(d->engine()).dataFolder / DesyncDump::folderName;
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
        ASSERT_NO_FATAL_FAILURE(ExpectAnEndWithAWinner(match));
        // Set right once, the copies agreed to the end; one dump a match on each device.
        EXPECT_EQ(match.host.match()->resyncs, 1);
        EXPECT_EQ(FilesIn(hostData.path() / DesyncDump::folderName, ".json").size(), kept);
        EXPECT_EQ(match.Offences(), 0) << match.host.log() << match.joiner.log();
    }
    std::cout << "[ measure  ] a changed copy was found at most " << latest
              << " frames after the change\n";
}

// Sends a report on the host's board with hashes of its own making at the host's copy's count,
// as a lying joiner would, and waits for it to be compared.
void LieAboutTheHostsBoard(NetMatch& match, int salt) {
    NetPlayerData* joiner = match.joiner.localPlayer();
    NetPlayerData* host = match.host.localPlayer();
    ASSERT_TRUE(joiner && host);
    joiner->SendCommand(battle_messages::CmdReportBoardState, host->playerIndex(),
                        host->syncCheck().operations(), salt, 2, 3);
    // Comfortably past the push it may bring, so that the next lie is counted afresh.
    match.Step(40);
}

TEST(MatchSync, MadeUpReportsNeverEndTheMatch) {
    TempFolder hostData;
    NetMatch match(GameDevice({}), GameDevice(NetMatch::Joiner()));
    ReplayLibrary::share(match.host.engine()).dataFolder = hostData.path();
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
    // 20 s in, three made-up reports naming the host's board: each is taken as the joiner's
    // claim about its own copy, which gets the host's copy; the host's board is never blamed.
    match.Step(600 - 65);
    const int offences = match.Offences();
    for (int lie = 1; lie <= 3; ++lie)
        ASSERT_NO_FATAL_FAILURE(LieAboutTheHostsBoard(match, lie));
    EXPECT_EQ(match.host.match()->resyncs, 3);
    EXPECT_EQ(match.joiner.match()->resyncs, 3);
    EXPECT_FALSE(match.host.state()->isGameover);
    EXPECT_FALSE(match.joiner.state()->isGameover);
    EXPECT_EQ(match.host.match()->outOfSync()->board, match.host.localPlayer()->playerIndex());
    EXPECT_FALSE(match.joiner.match()->closedOutOfSync());
    EXPECT_EQ(match.Offences(), offences) << "a report that differs is no offence";
    ASSERT_NO_FATAL_FAILURE(ExpectAnEndWithAWinner(match));
    // One dump for the match, however many reports differed.
    EXPECT_EQ(FilesIn(hostData.path() / DesyncDump::folderName, ".json").size(), 1u);
    EXPECT_TRUE(match.host.control->manager().server());
}

// The joiner's link as a lying peer would make it: every report on the boards it sends carries
// hashes of its own making.
class LyingTransport final : public netlayer::Transport {
public:
    explicit LyingTransport(std::unique_ptr<netlayer::Transport> inner)
        : inner_(std::move(inner)) {}
    bool Send(netlayer::ConnectionId connection, std::span<const std::uint8_t> message) override {
        netlayer::NetReader reader(message);
        netlayer::MessageHeader header;
        namespace msg = battle_messages;
        if (netlayer::MessageHeader::Read(reader, header) &&
            header.kind == netlayer::MessageKind::Command &&
            header.messageId == netlayer::MessageIdOf(msg::CmdReportBoardState.name())) {
            if (auto report = msg::CmdReportBoardState.Read(reader)) {
                netlayer::NetWriter lie;
                header.Write(lie);
                auto [board, operations, rows, blocks, counters] = *report;
                msg::CmdReportBoardState.Write(lie, board, operations, rows ^ 0x5A5A, blocks,
                                               counters);
                ++lies;
                return inner_->Send(connection, lie.bytes());
            }
        }
        return inner_->Send(connection, message);
    }
    void Disconnect(netlayer::ConnectionId connection) override { inner_->Disconnect(connection); }
    void Service(std::vector<netlayer::TransportEvent>& events) override {
        inner_->Service(events);
    }
    void Flush() override { inner_->Flush(); }
    int lies = 0;

private:
    std::unique_ptr<netlayer::Transport> inner_;
};

// A joiner whose reports still differ after three pushes in a row is closed: its device's result
// is a loss, and for the host the other device has left.
TEST(MatchSync, AJoinerThatKeepsLyingIsClosedAndLoses) {
    NetMatch match(GameDevice({}), GameDevice(NetMatch::Joiner()));
    LyingTransport* liar = nullptr;
    GameNetworkControl::Settings settings = match.joiner.control->settings();
    settings.transport = [inner = settings.transport, &liar](bool server, const std::string& a,
                                                             std::uint16_t port) {
        auto made = std::make_unique<LyingTransport>(inner(server, a, port));
        liar = made.get();
        return made;
    };
    match.joiner.control->SetSettings(settings);
    ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
    ASSERT_NE(liar, nullptr);
    // Every report differs; the copies are set right three times, and then the joiner goes.
    ASSERT_TRUE(match.StepUntil([&] { return match.joiner.match()->closedOutOfSync(); }, 600));
    // Three pushes of the board that closed it, and up to as many of the other.
    EXPECT_GE(match.host.match()->resyncs, battle_messages::pushesInARow);
    EXPECT_LE(match.host.match()->resyncs, 2 * battle_messages::pushesInARow);
    EXPECT_GT(liar->lies, battle_messages::pushesInARow);
    match.Step(60);
    EXPECT_TRUE(match.joiner.state()->isGameover);
    EXPECT_EQ(TitleOf(match.joiner), NetworkGameoverMenu::lossText);
    EXPECT_NE(match.host.log().find("closed: out of sync"), std::string::npos) << match.host.log();
    EXPECT_TRUE(match.host.match()->playerLeft());
    EXPECT_EQ(TitleOf(match.host), match.host.engine().localization().Get("k_opponentLeft"));
    EXPECT_EQ(match.host.match()->playersRoom().size(), 1u);
    EXPECT_TRUE(match.joiner.control->isDisconnected) << "its main menu says the link is gone";
}

// A flood of reports ahead of the server's copy: only so many wait, the rest are refused, and a
// flood of refusals closes the sender's connection; when the copy gets there, the reports that
// waited meet a sender that is gone, and nothing else happens.
TEST(MatchSync, AFloodOfReportsAheadIsBoundedAndClosesItsSender) {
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
    // The refusals count against the sender like any bad message: a flood closes its
    // connection, and the server goes on.
    EXPECT_NE(match.host.log().find("keeps sending bad messages; closed"), std::string::npos);
    EXPECT_TRUE(match.host.control->manager().server());
    EXPECT_TRUE(match.host.match()->playerLeft());
    // The host's copy reaches the count the waiting reports named (its server moving it, as
    // the match is over here and its own board sends nothing more).
    const int before = hostPlayer->syncCheck().operations();
    for (int i = 0; i < 20; ++i) {
        hostPlayer->RaiseBoardCall(battle_messages::RpcMoveLeft);
        hostPlayer->RaiseBoardCall(battle_messages::RpcMoveRight);
        match.Step(1);
    }
    EXPECT_GE(hostPlayer->syncCheck().operations(), before + 40);
    EXPECT_GE(hostPlayer->syncCheck().operations(), ahead);
    EXPECT_TRUE(match.host.match()->outOfSync()) << "the made-up hashes differ";
    EXPECT_EQ(match.host.match()->resyncs, 0) << "nobody to push to";
    EXPECT_TRUE(match.host.control->manager().server());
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
