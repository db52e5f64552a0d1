#include "net/BoardSyncCheck.h"

#include <algorithm>

#include "board/BoardController.h"
#include "board/BoardStateHash.h"
#include "board/BoardStateTransfer.h"
#include "engine/Engine.h"
#include "net/BattleMessages.h"
#include "net/NetPlayerData.h"
#include "net/NetPlayerManager.h"

namespace {

std::int32_t Wire(std::uint32_t hash) {
    return static_cast<std::int32_t>(hash);
}

}  // namespace

int BoardSyncCheck::SectionOf(const replay::BoardHashes& a, const replay::BoardHashes& b) {
    namespace msg = battle_messages;
    return a.rows != b.rows       ? msg::rowsSection
           : a.blocks != b.blocks ? msg::blocksSection
                                  : msg::countersSection;
}

void BoardSyncCheck::RegisterMessages() {
    namespace msg = battle_messages;
    // Server, on the sender's player: a report on the board of player `board`, which the
    // server's copy of that board answers.
    player_.RegisterCommand(msg::CmdReportBoardState, [this](int board, int operations, int rows,
                                                             int blocks, int counters) {
        NetPlayerManager* match = player_.netManager;
        NetPlayerData* owner = match ? match->PlayerWithIndex(board) : nullptr;
        // A board that has left, or a match not yet bound here: nothing to compare with.
        if (!owner || !owner->boundBoard()) return true;
        return owner->syncCheck().Compare(
            {operations,
             {std::uint32_t(rows), std::uint32_t(blocks), std::uint32_t(counters)},
             player_.ownerConnection()});
    });
}

replay::BoardHashes BoardSyncCheck::HashesOf(const BoardController& board) {
    return BoardStateHash::OfBoardAlone(board);
}

void BoardSyncCheck::BeforeOperation(const BoardController& board) {
    Settled(board);
    hadBlock_ = board.activeBlock() != nullptr;
}

void BoardSyncCheck::AfterOperation(const BoardController& board) {
    ++operations_;
    // The operation docked the block: the state is reported once its rows are done.
    if (hadBlock_ && !board.activeBlock() && !board.isGameOver) reportWanted_ = true;
}

void BoardSyncCheck::Frame(const BoardController& board) {
    if (board.engine().frame() % checkEveryFrames == 0) reportWanted_ = true;
    if (board.isSettled()) Settled(board);
}

void BoardSyncCheck::Took(std::int32_t operations) {
    operations_ = operations;
    // The next report shows the server that the copy is right again.
    reportWanted_ = true;
}

void BoardSyncCheck::Settled(const BoardController& board) {
    NetPlayerManager* match = player_.netManager;
    if (!match) return;
    if (player_.isServer()) {
        // The server's own copies are the reference; they are kept, not reported.
        if (lastKept_ != operations_) Keep({operations_, HashesOf(board), netlayer::kNoConnection});
        if (pushTo_ && raised_ == operations_) Push(board);
        return;
    }
    if (!reportWanted_) return;
    NetPlayerData* reporter = match->localPlayer();
    if (!reporter) return;
    reportWanted_ = false;
    const replay::BoardHashes hashes = HashesOf(board);
    reporter->SendCommand(battle_messages::CmdReportBoardState, player_.playerIndex(), operations_,
                          Wire(hashes.rows), Wire(hashes.blocks), Wire(hashes.counters));
    ++reportsSent_;
    ++match->syncReportsSent;
}

void BoardSyncCheck::Keep(const Report& state) {
    lastKept_ = state.operations;
    kept_.push_back(state);
    if (kept_.size() > keptStates) kept_.pop_front();
    // The reports that waited for this count are answered now; a count passed by is not.
    std::erase_if(waiting_, [&](const Report& report) {
        if (report.operations == state.operations) Check(report, state.hashes);
        return report.operations <= state.operations;
    });
}

bool BoardSyncCheck::Compare(const Report& report) {
    if (lastKept_ && report.operations <= *lastKept_) {
        // A report older than what is kept can no longer be checked, and is let go.
        for (const Report& state : kept_) {
            if (state.operations == report.operations) {
                Check(report, state.hashes);
                break;
            }
        }
        return true;
    }
    // A device is ahead of the server's copy by the calls still on their way to it or waiting
    // for it to settle, never by more than a copy may keep waiting.
    const auto reachable = std::int64_t(operations_) + std::int64_t(player_.pendingOperations()) +
                           std::int64_t(NetPlayerData::maxPendingOperations);
    if (report.operations > reachable || waiting_.size() >= maxWaitingReports) return false;
    waiting_.push_back(report);
    return true;
}

BoardSyncCheck::Streak& BoardSyncCheck::StreakOf(netlayer::ConnectionId reporter) {
    for (Streak& streak : streaks_)
        if (streak.reporter == reporter) return streak;
    return streaks_.emplace_back(Streak{reporter});
}

void BoardSyncCheck::Check(const Report& report, const replay::BoardHashes& own) {
    ++reportsCompared_;
    NetPlayerManager* match = player_.netManager;
    if (!match) return;
    ++match->syncChecks;
    Streak& streak = StreakOf(report.reporter);
    // Made before the device took the last push: it says nothing of the copy now.
    if (report.operations <= streak.pushedAt) return;
    if (report.hashes == own) {
        streak.pushes = 0;
        return;
    }
    NetPlayerManager::OutOfSync found;
    found.board = player_.playerIndex();
    found.ownBoard = player_.isLocalPlayer();
    found.playerName = player_.playerName();
    found.section = SectionOf(report.hashes, own);
    found.operations = report.operations;
    found.server = own;
    found.device = report.hashes;
    match->Disagreed(found);
    if (streak.pushes >= battle_messages::pushesInARow) {
        // Set right three times and still unlike the server's copy: not a copy of ours.
        match->CloseOutOfSync(report.reporter);
        return;
    }
    pushTo_ = report.reporter;
}

void BoardSyncCheck::Push(const BoardController& board) {
    const netlayer::ConnectionId to = *pushTo_;
    pushTo_.reset();
    NetPlayerData::ServerCopy copy{operations_, BoardStateTransfer::Take(board)};
    copy.state.garbageRead = player_.indexOfRandomLine();
    netlayer::NetWriter arguments;
    copy.Write(arguments);
    if (!player_.SendRemoteCallTo(to, battle_messages::RpcTakeBoardState, arguments)) return;
    Streak& streak = StreakOf(to);
    streak.pushedAt = operations_;
    ++streak.pushes;
    ++pushesSent_;
    if (NetPlayerManager* match = player_.netManager) ++match->resyncs;
}
