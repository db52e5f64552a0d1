#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "net/layer/NetLimits.h"
#include "replay/ReplayFile.h"

class BoardController;
class NetPlayerData;

// Whether this device's copy of one player's board agrees with the server's, and the server's
// copy given to a device whose copy does not. Both copies meet the server's calls in the same
// order, and a copy is only met while it is settled, so the settled state after a number of
// operations is the same on every device whenever it is taken: that state is what is compared,
// keyed by the count, never a state of the same moment.
//
// On a device that is not the server, after every docking and every 30 frames, the copy's hashes
// are sent (through this device's own player) once it is next settled. The server keeps its own
// copy's hashes of the last operations and compares each report with the one of the same count;
// a report ahead of its copy waits for it. The server's copy is the truth: a report unlike it is
// that device's claim about its own copy, never evidence against the server's. The server sends
// that device its copy's state (once the copy is settled and has met every call raised for the
// board, so that the state lands at its place among the calls), the device's copy takes it, and
// the match goes on. A device whose reports still differ after three pushes in a row is closed.
class BoardSyncCheck final {
public:
    static constexpr std::int64_t checkEveryFrames = 30;
    // The server's copy's states kept for reports that arrive late: far more operations than a
    // second's delay brings.
    static constexpr std::size_t keptStates = 2048;
    // Reports ahead of the server's copy that wait for it; more are not from a game of ours.
    static constexpr std::size_t maxWaitingReports = 256;

    struct Report {
        std::int32_t operations = 0;
        replay::BoardHashes hashes;
        netlayer::ConnectionId reporter = netlayer::kNoConnection;
    };

    explicit BoardSyncCheck(NetPlayerData& player) : player_(player) {}

    // The report's command (its server part), on the player object.
    void RegisterMessages();

    // Around each of the server's calls that meets the bound board (settled, as it is then).
    void BeforeOperation(const BoardController& board);
    void AfterOperation(const BoardController& board);
    // Once a frame: the 30-frame mark, and a report, a kept state or a push once the board is
    // settled.
    void Frame(const BoardController& board);
    // Server: one more call raised for this board, which its copy will meet.
    void Raised() { ++raised_; }

    // Server: a device's report on this player's board. False when it is not from a game of
    // ours (too far ahead of the server's copy).
    bool Compare(const Report& report);
    // A device: its copy took the server's state at `operations` of the server's calls.
    void Took(std::int32_t operations);

    std::int32_t operations() const { return operations_; }
    // The reports this device has sent, the checks and pushes the server has made.
    int reportsSent() const { return reportsSent_; }
    int reportsCompared() const { return reportsCompared_; }
    int pushesSent() const { return pushesSent_; }

    // The hashes compared: the board alone, without what the match shares between its boards
    // (the level, which follows the faster board on each device at its own time).
    static replay::BoardHashes HashesOf(const BoardController& board);
    // The first section in which two boards' hashes differ (battle_messages: rows, blocks,
    // counters).
    static int SectionOf(const replay::BoardHashes& a, const replay::BoardHashes& b);

private:
    // The pushes to one device since its last agreeing report.
    struct Streak {
        netlayer::ConnectionId reporter = netlayer::kNoConnection;
        int pushes = 0;
        std::int32_t pushedAt = -1;  // the count of the last push; reports up to it are older
    };

    void Settled(const BoardController& board);
    void Keep(const Report& state);
    void Check(const Report& report, const replay::BoardHashes& own);
    void Push(const BoardController& board);
    Streak& StreakOf(netlayer::ConnectionId reporter);

    NetPlayerData& player_;
    std::int32_t operations_ = 0;
    std::int64_t raised_ = 0;  // server: calls raised for this board
    bool hadBlock_ = false;
    bool reportWanted_ = false;
    std::optional<std::int32_t> lastKept_;
    std::deque<Report> kept_;     // server: its copy's settled states, by count
    std::deque<Report> waiting_;  // server: reports ahead of its copy
    std::vector<Streak> streaks_;
    std::optional<netlayer::ConnectionId> pushTo_;  // server: a device whose copy differs
    int reportsSent_ = 0;
    int reportsCompared_ = 0;
    int pushesSent_ = 0;
};
