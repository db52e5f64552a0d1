// Network matches recorded on both devices, each with the operations as the server's calls
// applied them there and what those calls brought, and played back with no network: every check
// passes, twice and at 8x, the boards end as they ended, and both devices' replays end with the
// same boards.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardStateHash.h"
#include "net/NetMatchFixture.h"
#include "recording/NetworkReplay.h"
#include "recording/ReplayLibrary.h"
#include "recording/ReplayPlayer.h"
#include "recording/support/Playback.h"
#include "replay/ReplayFile.h"
#include "scenes/NetworkBattleScene.h"
#include "scenes/support/GameSceneFixture.h"
#include "support/TempFolder.h"

namespace {

using net_test::Device;
using net_test::DeviceOptions;
using net_test::NetMatch;

using recording_test::ExpectItPlaysAsRecordedThreeTimes;
using recording_test::Hashes;
using recording_test::PlayToTheEnd;
using test_support::TempFolder;

// A fresh engine that knows the network battle scene, with another seed and no network.
scenes_test::GameScene PlaybackScene() {
    scenes_test::GameSceneOptions options;
    options.scene = "ClassicMode";
    options.seed = 999;
    options.prepareEngine = [](engine::Engine& engine) { network_battle::Register(engine); };
    return scenes_test::GameScene(options);
}

TEST(NetworkReplay, BothDevicesRecordTheMatchAndPlayItBackTwiceAndAtEightTimesWithoutANetwork) {
    TempFolder folder;
    DeviceOptions hostOptions;
    hostOptions.gameScene = true;
    hostOptions.gameSpeed = 1;
    hostOptions.autoplayLevel = 6;
    DeviceOptions joinerOptions = NetMatch::Joiner();
    joinerOptions.gameScene = true;
    joinerOptions.autoplayLevel = 4;
    NetMatch match(hostOptions, joinerOptions);
    // Late and uneven delivery: the boards meet the calls at other points of their own work on
    // each device, and each device's replay keeps its own.
    engine::Random delays{3};
    match.network.SetExtraDelay(
        [&delays] { return delays.Range(0, 10) == 0 ? delays.Range(0, 8) : delays.Range(0, 3); });
    const std::filesystem::path files[] = {folder.path() / "host.tsreplay",
                                           folder.path() / "joiner.tsreplay"};
    Device* devices[] = {&match.host, &match.joiner};
    for (int i = 0; i < 2; ++i)
        ReplayLibrary::share(devices[i]->engine()).nextFile = files[i];
    ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
    ASSERT_TRUE(match.StepUntil(
        [&] { return match.host.state()->isGameover && match.joiner.state()->isGameover; },
        30 * 600));
    match.Step(90);  // the last calls arrive
    EXPECT_FALSE(match.host.outOfSync());
    std::vector<replay::BoardHashes> ended[2];
    for (int i = 0; i < 2; ++i) {
        ended[i] = Hashes(devices[i]->engine());
        // The scene ends (as leaving the match does): the replay is written.
        devices[i]->engine().LoadSceneNow(net_test::kLobbyScene);
    }

    std::vector<replay::BoardHashes> played[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "the host's replay" : "the joiner's replay");
        std::string error;
        const std::optional<replay::Replay> recorded = replay::ReplayFile::Load(files[i], error);
        ASSERT_TRUE(recorded) << error;
        EXPECT_EQ(recorded->header["mode"], network_replay::mode);
        const std::vector<std::string> names = i == 0
                                                   ? std::vector<std::string>{"Device", "Joiner"}
                                                   : std::vector<std::string>{"Joiner", "Device"};
        EXPECT_EQ(recorded->header["players"], names);
        EXPECT_EQ(recorded->end.boards, ended[i]);
        ASSERT_GT(recorded->checks.size(), 20u);
        std::size_t matchRecords = 0;
        for (const replay::Operation& op : recorded->operations)
            matchRecords += network_replay::IsMatchRecord(op.kind) ? 1 : 0;
        EXPECT_GT(matchRecords, 20u) << "the blocks, garbage rows and start came with the match";

        scenes_test::GameScene scene = PlaybackScene();
        engine::Engine& engine = scene.engine();
        ReplayPlayer* player = ReplayPlayer::Play(engine, *recorded, error);
        ASSERT_TRUE(player) << error;
        EXPECT_EQ(engine.sceneName(), network_battle::sceneName);
        ExpectItPlaysAsRecordedThreeTimes(engine, *recorded, ended[i], [&] {
            // No network was started to play it.
            auto* lobby = engine.GetShared<GameNetworkControl>();
            EXPECT_TRUE(!lobby || !lobby->manager().isNetworkActive());
            played[i] = Hashes(engine, true);
        });
    }
    // What the match brought matters: a block of another shape where the server sent one is
    // caught by the replay's checks.
    {
        std::string error;
        std::optional<replay::Replay> changed = replay::ReplayFile::Load(files[1], error);
        ASSERT_TRUE(changed) << error;
        int details = 0;
        for (replay::Operation& op : changed->operations) {
            if (op.kind == network_replay::blockDetailKind && ++details == 15) {
                BlockSequenceDetail detail = network_replay::UnpackDetail(op.argument);
                detail.type = detail.type == 0 ? 1 : 0;
                detail.specialType = -1;
                detail.specialLocation = 0;
                op.argument = network_replay::PackDetail(detail);
            }
        }
        scenes_test::GameScene scene = PlaybackScene();
        ASSERT_TRUE(ReplayPlayer::Play(scene.engine(), *changed, error)) << error;
        ReplayPlayer* player = PlayToTheEnd(scene.engine());
        ASSERT_TRUE(player && player->finished());
        EXPECT_TRUE(player->diverged());
    }
    const auto size = std::filesystem::file_size(files[0]);
    std::string error;
    const double minutes =
        double(replay::ReplayFile::Load(files[0], error)->end.frame) / 30.0 / 60.0;
    std::cout << "[ measure  ] the host's replay of a " << minutes * 60 << " s match: " << size
              << " bytes, " << double(size) / 1024.0 / minutes << " KiB per minute\n";
    // Each device's own board is the other's mirror: both replays end with the same boards.
    ASSERT_EQ(played[0].size(), 2u);
    ASSERT_EQ(played[1].size(), 2u);
    EXPECT_EQ(played[0][0], played[1][1]);
    EXPECT_EQ(played[0][1], played[1][0]);
}

// The joiner's copies of both boards differ from the server's, which is the truth (changed there
// behind the match's back), and take the server's: the joiner's replay keeps each copy it took
// where it took it, and plays back exactly, to the same end.
TEST(NetworkReplay, AJoinerThatTookTheServersCopyPlaysItsMatchBackExactly) {
    TempFolder folder;
    DeviceOptions hostOptions;
    hostOptions.gameScene = true;
    hostOptions.gameSpeed = 1;
    DeviceOptions joinerOptions = NetMatch::Joiner();
    joinerOptions.gameScene = true;
    NetMatch match(hostOptions, joinerOptions);
    const std::filesystem::path file = folder.path() / "joiner.tsreplay";
    ReplayLibrary::share(match.joiner.engine()).nextFile = file;
    ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
    match.Step(200);
    // Changed while settled, so that no row check or push of the board's own rewrites it.
    ASSERT_TRUE(match.StepUntil([&] {
        return match.host.mainBoard()->isSettled() && match.host.otherBoard()->isSettled();
    }));
    match.host.mainBoard()->boardElement[0] ^= 1 << 5;
    match.host.otherBoard()->sideScore->score += 11;
    ASSERT_TRUE(match.StepUntil([&] { return match.joiner.match()->resyncs == 2; }, 120));
    match.Step(200);
    const std::vector<replay::BoardHashes> ended = Hashes(match.joiner.engine());
    match.joiner.engine().LoadSceneNow(net_test::kLobbyScene);
    std::string error;
    const std::optional<replay::Replay> recorded = replay::ReplayFile::Load(file, error);
    ASSERT_TRUE(recorded) << error;
    EXPECT_EQ(recorded->end.boards, ended);
    int taken = 0;
    for (const replay::Operation& op : recorded->operations)
        taken += op.kind == network_replay::boardCopyTakenKind ? 1 : 0;
    EXPECT_EQ(taken, 2);
    scenes_test::GameScene scene = PlaybackScene();
    ASSERT_TRUE(ReplayPlayer::Play(scene.engine(), *recorded, error)) << error;
    ASSERT_NO_FATAL_FAILURE(ExpectItPlaysAsRecordedThreeTimes(scene.engine(), *recorded, ended));
}

// The joiner leaves in the middle of the match: its replay is written as it leaves, the host's
// when its scene ends after the lost connection, and both play back as they were recorded.
TEST(NetworkReplay, AMatchThatEndsByLeavingOrALostConnectionIsStillWrittenAndPlaysBack) {
    TempFolder folder;
    DeviceOptions hostOptions;
    hostOptions.gameScene = true;
    hostOptions.gameSpeed = 1;
    DeviceOptions joinerOptions = NetMatch::Joiner();
    joinerOptions.gameScene = true;
    NetMatch match(hostOptions, joinerOptions);
    const std::filesystem::path files[] = {folder.path() / "host.tsreplay",
                                           folder.path() / "joiner.tsreplay"};
    ReplayLibrary::share(match.host.engine()).nextFile = files[0];
    ReplayLibrary::share(match.joiner.engine()).nextFile = files[1];
    ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
    match.Step(400);
    ASSERT_FALSE(match.host.state()->isGameover);
    // The joiner leaves the match, as its in-game menu does.
    match.joiner.control->GameDisconnected();
    match.joiner.engine().LoadSceneNow(net_test::kLobbyScene);
    EXPECT_TRUE(std::filesystem::exists(files[1]));
    match.Step(60);  // the host sees the connection lost, and its scene runs on
    const std::vector<replay::BoardHashes> hostEnded = Hashes(match.host.engine());
    match.host.engine().LoadSceneNow(net_test::kLobbyScene);
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::string error;
        const std::optional<replay::Replay> recorded = replay::ReplayFile::Load(file, error);
        ASSERT_TRUE(recorded) << error;
        EXPECT_GT(recorded->end.frame, 400);
        scenes_test::GameScene scene = PlaybackScene();
        ASSERT_TRUE(ReplayPlayer::Play(scene.engine(), *recorded, error)) << error;
        ReplayPlayer* player = PlayToTheEnd(scene.engine());
        ASSERT_TRUE(player && player->finished());
        EXPECT_FALSE(player->diverged());
        if (file == files[0]) {
            EXPECT_EQ(recorded->end.boards, hostEnded);
            EXPECT_EQ(Hashes(scene.engine()), hostEnded);
        }
    }
}

// A network match's replay kept from an earlier build (the joiner's of a one-minute match): this
// build plays it exactly, or refuses it with the version message, never plays something else.
TEST(NetworkReplay, AKeptReplayOfAnEarlierBuildPlaysExactlyOrIsRefused) {
    const std::filesystem::path file = std::filesystem::path(TESSILO_TEST_SOURCE_DIR) / "tests" /
                                       "recording" / "fixtures" / "network-1.tsreplay";
    std::string error;
    std::optional<replay::Replay> replay = replay::ReplayFile::Load(file, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header["mode"], network_replay::mode);
    const replay::Check end = replay->end;
    scenes_test::GameScene scene = PlaybackScene();
    ReplayPlayer* player = ReplayPlayer::Play(scene.engine(), std::move(*replay), error);
    if (!player) {
        EXPECT_NE(error.find("whose rules differ"), std::string::npos) << error;
        return;
    }
    player = PlayToTheEnd(scene.engine());
    ASSERT_TRUE(player && player->finished());
    EXPECT_FALSE(player->diverged());
    EXPECT_GT(player->checksPassed(), 20);
    EXPECT_EQ(Hashes(scene.engine()), end.boards);
}

}  // namespace
