// Two devices play a whole network battle through the in-memory network; every copy of a
// board must go through the same states as the other device's copy of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "net/AINetworkControl.h"
#include "net/NetMatchFixture.h"

namespace net_test {
namespace {

// The history of one copy of a board: its snapshot each time it changed.
class History {
public:
    void Record(const BoardController& board) {
        BoardSnapshot now = BoardSnapshot::Of(board);
        if (states.empty() || !(states.back() == now)) {
            states.push_back(now);
            frames.push_back(board.engine().frame());
        }
    }
    std::vector<BoardSnapshot> states;
    std::vector<std::int64_t> frames;
};

// A simple player: for each new block a scripted walk (a turn, some steps aside), then a drop,
// one command every few frames, through the player's keys in network mode.
// It runs in its device's frame, as keys do, so that both devices see the commands leave at the
// same point of a frame.
class ScriptedPlayer final : public engine::Component {
public:
    int seed = 0;

protected:
    void Update() override {
        PlayerAction* action = node().GetComponent<PlayerAction>();
        BoardController* board = action ? action->control : nullptr;
        if (!action || !board) return;
        if (++frame_ % 3 != 0) return;
        BlockBaseClass* block = board->activeBlock();
        if (!block) return;
        if (block != current_) {
            current_ = block;
            ++blocks_;
            step_ = 0;
        }
        const int plan = (blocks_ * 7 + seed) % 11;
        switch (step_++) {
            case 0:
                if (plan % 2) action->RotateRight();
                break;
            case 1:
            case 2:
            case 3:
            case 4:
                if (plan < 5) {
                    action->MoveLeft();
                } else if (plan > 6) {
                    action->MoveRight();
                }
                break;
            case 5:
                if (plan == 3 && board->side) board->side->SwapHoldItem(0);
                break;
            case 6:
                action->MoveDown();
                break;
            default:
                action->Dock();
                break;
        }
    }

private:
    int frame_ = 0;
    int blocks_ = 0;
    int step_ = 0;
    const BlockBaseClass* current_ = nullptr;
};

class LockstepMatch : public ::testing::TestWithParam<bool> {};

TEST_P(LockstepMatch, BothDevicesPlayTheSameWholeBattle) {
    DeviceOptions host;
    host.differentSequence = GetParam();
    NetMatch match(host);
    ASSERT_TRUE(match.Connect()) << match.host.log() << match.joiner.log();
    const OperationsMet operations(match);
    ASSERT_TRUE(match.WaitForStart());

    History hostOwn, joinerOwn;
    ScriptedPlayer& hostPlayer = match.host.action()->node().AddComponent<ScriptedPlayer>();
    ScriptedPlayer& joinerPlayer = match.joiner.action()->node().AddComponent<ScriptedPlayer>();
    hostPlayer.seed = 1;
    joinerPlayer.seed = 4;
    int frames = 0;
    auto over = [&] { return match.host.state()->isGameover && match.joiner.state()->isGameover; };
    while (!over() && frames < 30 * 600) {
        match.Step();
        ++frames;
        hostOwn.Record(*match.host.mainBoard());
        joinerOwn.Record(*match.joiner.mainBoard());
    }
    ASSERT_TRUE(over()) << "the battle ends on both devices";
    // The players stop; the last messages arrive.
    hostPlayer.SetEnabled(false);
    joinerPlayer.SetEnabled(false);
    match.Step(60);

    // The devices' reports on the boards all agreed with the server's copies.
    EXPECT_FALSE(match.host.outOfSync());
    EXPECT_FALSE(match.joiner.outOfSync());
    EXPECT_GT(match.host.syncChecks(), 10);
    EXPECT_GT(hostOwn.states.size(), 50u) << "the host's board was played";
    EXPECT_GT(joinerOwn.states.size(), 50u) << "the joiner's board was played";
    operations.ExpectAlike(match, 50);
    EXPECT_TRUE(match.host.mainBoard()->isGameOver || match.host.otherBoard()->isGameOver);
    EXPECT_EQ(match.host.mainBoard()->isGameOver, match.joiner.otherBoard()->isGameOver);
    EXPECT_EQ(match.joiner.mainBoard()->isGameOver, match.host.otherBoard()->isGameOver);
    EXPECT_EQ(match.Offences(), 0) << match.host.log() << match.joiner.log();
}

// The computer player on both local boards, through the same commands, to the end of the battle;
// every copy of a board must meet each operation in the same state as the other device's copy,
// and end alike.
void PlayComputerBattle(NetMatch& match, int level) {
    for (Device* d : {&match.host, &match.joiner})
        GameDetailConfig::share(d->engine()).SetAILevel(level);
    ASSERT_TRUE(match.Connect());
    const OperationsMet operations(match);
    ASSERT_TRUE(match.WaitForStart());
    std::array<AINetworkControl*, 2> players{};
    std::array<Device*, 2> devices{&match.host, &match.joiner};
    for (std::size_t i = 0; i < 2; ++i) {
        players[i] = &devices[i]->action()->node().AddComponent<AINetworkControl>();
        players[i]->board = devices[i]->mainBoard();
    }
    History hostOwn;
    int frames = 0;
    while (!(match.host.state()->isGameover && match.joiner.state()->isGameover) &&
           frames < 30 * 900) {
        match.Step();
        hostOwn.Record(*match.host.mainBoard());
        ++frames;
    }
    ASSERT_TRUE(match.host.state()->isGameover && match.joiner.state()->isGameover)
        << frames << " frames, lines " << match.host.mainBoard()->sideScore->lineNumber() << " and "
        << match.joiner.mainBoard()->sideScore->lineNumber();
    for (AINetworkControl* p : players)
        p->SetEnabled(false);
    match.Step(90);
    // Every report of the joiner on either board agreed with the server's copy.
    EXPECT_FALSE(match.host.outOfSync());
    EXPECT_FALSE(match.joiner.outOfSync());
    EXPECT_GT(match.host.syncChecks(), 20);
    // The computer clears rows: the boards saw more than falls and docks.
    EXPECT_GT(match.host.mainBoard()->sideScore->lineNumber() +
                  match.joiner.mainBoard()->sideScore->lineNumber(),
              0);
    EXPECT_GT(hostOwn.states.size(), 100u);
    // Attacks were on: garbage rows went in, read from the same queues on both devices.
    EXPECT_GT(match.host.localPlayer()->indexOfRandomLine() +
                  match.host.otherPlayer()->indexOfRandomLine(),
              0);
    EXPECT_EQ(match.host.localPlayer()->indexOfRandomLine(),
              match.joiner.otherPlayer()->indexOfRandomLine());
    EXPECT_EQ(match.joiner.localPlayer()->indexOfRandomLine(),
              match.host.otherPlayer()->indexOfRandomLine());
    // Every attack the joiner sent was earned by the server's copy of its board.
    EXPECT_EQ(match.Offences(), 0) << match.host.log() << match.joiner.log();
    operations.ExpectAlike(match, 200);
}

TEST(LockstepComputer, TwoComputerPlayersPlayTheSameBattleOnBothDevices) {
    DeviceOptions host;
    host.gameSpeed = 1;
    NetMatch match(host);
    PlayComputerBattle(match, 4);
    if (HasFatalFailure()) return;
    EXPECT_GT(match.host.localPlayer()->indexOfRandomLine(), 0)
        << "the joiner's attacks, earned by the server's copy of its board, reached the host";
}

// Messages that arrive late, and late by different amounts, reach a board while its own timed
// work (a row check, a garbage push, the next block's arrival) is at another point than on the
// other device; the copies must still agree.
TEST(LockstepComputer, TheCopiesAgreeWhenMessagesArriveLateAndUnevenly) {
    // Game speeds 1 and 2 fall by themselves (the falls are messages too), 3 only when dropped.
    // Each case's delays are drawn per message: delay seeds whose matches send garbage rows.
    const std::vector<std::pair<int, int>> cases{{7, 2}, {2, 2}, {3, 1}, {4, 1}, {5, 3}, {6, 3}};
    for (const auto& [seed, speed] : cases) {
        SCOPED_TRACE("delay seed " + std::to_string(seed) + ", game speed " +
                     std::to_string(speed));
        DeviceOptions host;
        host.gameSpeed = speed;
        NetMatch match(host);
        engine::Random delays{std::uint64_t(seed)};
        match.network.SetExtraDelay([&delays] {
            // Mostly prompt, now and then a stall of up to a third of a second.
            return delays.Range(0, 10) == 0 ? delays.Range(0, 11) : delays.Range(0, 3);
        });
        PlayComputerBattle(match, 5);
        if (HasFatalFailure()) return;
    }
}

TEST(LockstepComputer, AtLevelFiveASteeringTickTakesTheAnswerWaitPlusOneFrame) {
    NetMatch match;
    GameDetailConfig::share(match.host.engine()).SetAILevel(5);
    ASSERT_TRUE(match.Start());
    auto& computer = match.host.action()->node().AddComponent<AINetworkControl>();
    computer.board = match.host.mainBoard();
    const int tick = engine::FramesFor(AINetworkControl::answerWait) +
                     engine::FramesFor(ComputerControl::SpeedOfLevel(5));
    std::map<int, int> spacings;  // frames between two steering changes of one block -> count
    const BlockBaseClass* block = nullptr;
    int x = 0, r = 0;
    std::int64_t last = -1;
    for (int i = 0; i < 30 * 60 && !match.host.mainBoard()->isGameOver; ++i) {
        match.Step();
        const BlockBaseClass* now = match.host.mainBoard()->activeBlock();
        if (!now) continue;
        if (now != block) {
            block = now;
            x = now->currentX();
            r = now->currentR();
            last = -1;
            continue;
        }
        if (now->currentX() == x && now->currentR() == r) continue;
        x = now->currentX();
        r = now->currentR();
        const std::int64_t frame = match.host.engine().frame();
        if (last >= 0) ++spacings[int(frame - last)];
        last = frame;
    }
    ASSERT_FALSE(spacings.empty());
    int most = 0, mostCount = 0;
    for (const auto& [spacing, count] : spacings) {
        EXPECT_EQ(spacing % tick, 0) << "a change between ticks: " << spacing << " frames";
        if (count > mostCount) {
            most = spacing;
            mostCount = count;
        }
    }
    EXPECT_EQ(most, tick);
}

// Blocks a board has placed: those made by its next area less those still in its preview.
int PiecesOf(const BoardController& board) {
    return board.side ? board.side->currentBlockIndexID - int(board.side->nextBlockInfo.size()) : 0;
}

// Over a link that gathers messages into a few packets a second (as this game's once did, and a
// slow link still may), an answer takes several frames. The joiner's computer waits for the answer
// to the step it sent instead of reading its block after the fixed answer wait, sending the step
// again and overshooting, so it keeps placing blocks, if not at the pace of the host's, whose steps
// the server applies at once.
TEST(LockstepComputer, OnALinkThatGathersMessagesTheJoinersComputerKeepsUp) {
    NetMatch match;
    // As if each device sent a packet every sixth frame: a message waits for the next one.
    match.network.SetExtraDelay([&match] { return int(5 - match.host.engine().frame() % 6); });
    for (Device* d : {&match.host, &match.joiner})
        GameDetailConfig::share(d->engine()).SetAILevel(5);
    ASSERT_TRUE(match.Connect());
    ASSERT_TRUE(match.WaitForStart());
    for (Device* d : {&match.host, &match.joiner}) {
        auto& computer = d->action()->node().AddComponent<AINetworkControl>();
        computer.board = d->mainBoard();
    }
    const int host0 = PiecesOf(*match.host.mainBoard());
    const int joiner0 = PiecesOf(*match.joiner.mainBoard());
    for (int i = 0; i < 30 * 60 && !match.host.state()->isGameover; ++i)
        match.Step();
    const int host = PiecesOf(*match.host.mainBoard()) - host0;
    const int joiner = PiecesOf(*match.joiner.mainBoard()) - joiner0;
    std::printf(
        "[ measure  ] a minute of a level-5 battle, messages sent every sixth frame: the host's "
        "computer placed %d blocks, the joiner's %d\n",
        host, joiner);
    EXPECT_GT(host, 20);
    // Each of its steps still waits for a round trip, the host's not: a third of the host's
    // pace at least (a fifth, before it waited for its answers).
    EXPECT_GE(joiner * 3, host) << "the joiner's computer falls behind";
}

INSTANTIATE_TEST_SUITE_P(Sequences, LockstepMatch, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Separate" : "Shared"; });

TEST(LockstepOverEnet, TheSameMatchStartsAndMovesOverEnetOnLoopback) {
    DeviceOptions host;
    host.overEnet = true;
    DeviceOptions joiner = NetMatch::Joiner();
    joiner.overEnet = true;
    NetMatch match(host, joiner);
    ASSERT_TRUE(match.Start()) << match.host.log() << match.joiner.log();
    for (Device* d : {&match.host, &match.joiner})
        d->state()->SetGameDropTime(3000);
    match.Step(match.host.state()->gameDropTime() + 5);
    const int x = match.joiner.mainBoard()->activeBlock()->currentX();
    match.joiner.action()->MoveLeft();
    ASSERT_TRUE(match.StepUntil([&] {
        return match.host.otherBoard()->activeBlock()->currentX() == x - 1 &&
               match.joiner.mainBoard()->activeBlock()->currentX() == x - 1;
    }));
    EXPECT_EQ(BoardSnapshot::Of(*match.joiner.mainBoard()),
              BoardSnapshot::Of(*match.host.otherBoard()));
    EXPECT_EQ(BoardSnapshot::Of(*match.host.mainBoard()),
              BoardSnapshot::Of(*match.joiner.otherBoard()));
    EXPECT_FALSE(match.host.outOfSync());
    EXPECT_FALSE(match.joiner.outOfSync());
    EXPECT_EQ(match.Offences(), 0) << match.host.log() << match.joiner.log();
}

}  // namespace
}  // namespace net_test
