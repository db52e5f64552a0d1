#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/BlockSequence.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "net/layer/NetLimits.h"
#include "net/layer/NetworkObject.h"
#include "replay/ReplayFile.h"
#include "rules/BlockSequenceDetail.h"
#include "rules/BoardState.h"

class BoardController;
class GameStateManager;
class NetPlayerData;

// The match object of the network play scene, on every device: the players logged in here, the
// routing of attacks (server), the start handshake, the settings the server imposes, and the
// block lists the server fills for every board to read from.
class NetPlayerManager final : public engine::Component,
                               public netlayer::NetworkObject,
                               public BlockSequence::NetworkSource {
public:
    static constexpr const char* sceneKey = "NetPlayerManager";
    static constexpr std::uint32_t useDifferentBlockSequenceBit = 1;
    static constexpr float timeOutConstant = 5.0f;
    static constexpr int bufferSize = 10;
    static constexpr float startDelay = 0.5f;
    static constexpr float messageTime = 0.6f;
    // No list grows past this: far more blocks than a match draws, and a bound on what a peer
    // can make us keep.
    static constexpr std::size_t maxSequenceLength = 20000;

    NetPlayerManager();
    ~NetPlayerManager() override;

    static NetPlayerManager* share(engine::Engine& engine);

    // --- players (both devices) ---
    void PlayerLogin(NetPlayerData* player, bool islocal);
    // `departed`: the player went from the network here (its device left, or this device lost
    // its server), not with the scene.
    void PlayerLogout(NetPlayerData* player, bool departed);
    const std::vector<NetPlayerData*>& playersRoom() const { return playersRoom_; }
    NetPlayerData* localPlayer() const { return localPlayer_; }

    // --- attacks (server) ---
    void SendAttackByType(int type, int fromPlayerIndex);
    void SendAttackAddLine(int numberOfLine, int fromPlayerIndex);

    // --- blocks ---
    BlockSequenceDetail GetBlockSequence(int index, BoardController* board) override;
    // Whether the detail at `index` of the board's list has arrived.
    bool HasBlockSequence(int index, BoardController* board) const;
    void RequestNextBlockSequence(int index);
    void GenerateInitialSequence();
    const std::vector<BlockSequenceDetail>& sequence0() const { return sequence0_; }
    const std::vector<BlockSequenceDetail>& sequence1() const { return sequence1_; }
    bool useDifferentBlockSequence() const { return useDifferentBlockSequence_; }

    // Makes `board` wait for the start and read its blocks from this match.
    void BindBoard(BoardController& board);

    // --- start ---
    void ShowWelcomeMessage();
    engine::Routine CheckClientPlayerLogin();
    engine::Routine ServerWaitingPlayerLogin();
    bool allPlayersInitialized() const { return allPlayersInitialized_; }
    int numberOfPlayer() const { return numberOfPlayer_; }

    bool OnSerialize(netlayer::NetWriter& writer, bool initialState) override;
    void OnDeserialize(netlayer::NetReader& reader, bool initialState) override;

    // --- what the server's calls bring besides board operations (for the match's replay) ---
    struct Input {
        enum class Kind { ServerState, BlockDetail, Started, GarbagePattern, BoardCopy };
        Kind kind = Kind::Started;
        // The block list, or for a pattern and a copy: 0 this device's board, 1 the other.
        int list = 0;
        BlockSequenceDetail detail{};
        int value = 0;                     // the game speed, or the pattern
        bool attack = false;               // the attack switch of the server's state
        const BoardState* copy = nullptr;  // the server's copy a board took
    };
    std::function<void(const Input&)> onInput;
    void Told(const Input& input) {
        if (onInput) onInput(input);
    }
    // The block list a board reads.
    int ListOf(const BoardController* board) const { return ListFor(board); }

    // --- copies that disagree ---
    // A device's copy of a board found unlike the server's.
    struct OutOfSync {
        int board = 0;          // the player number of the board
        bool ownBoard = false;  // this device's own board
        std::string playerName;
        int section = 0;  // 0 rows, 1 blocks and holds, 2 counters
        int operations = 0;
        replay::BoardHashes server;
        replay::BoardHashes device;
    };
    // The first disagreement of the match on this device (the server found a report unlike its
    // copy; a device took the server's copy): kept, and `onOutOfSync` told once, so that one
    // dump is written a match. The match goes on.
    void Disagreed(const OutOfSync& outOfSync);
    const std::optional<OutOfSync>& outOfSync() const { return outOfSync_; }
    // A device: the copy of `player`'s board took the server's state at `operations` calls;
    // `before` are its hashes as it was.
    void TookServerCopy(const NetPlayerData& player, int operations,
                        const replay::BoardHashes& before, const BoardState& state);
    // Server: closes a device whose copies keep differing, telling it why.
    void CloseOutOfSync(netlayer::ConnectionId connection);
    // A device the server closed for that: the match is over here, a loss.
    void ClosedOutOfSync();
    bool closedOutOfSync() const { return closedOutOfSync_; }
    NetPlayerData* PlayerWithIndex(int playerIndex) const;
    // The reports on the boards this device sent, those its server compared, and the server's
    // copies pushed (server) or taken (a device), in the match (kept here: the player objects
    // go with a connection that ends).
    int syncReportsSent = 0;
    int syncChecks = 0;
    int resyncs = 0;

    // --- this device's own board stopped ---
    // Stops this device's own board as at the end of a match: it sends no more moves or falls,
    // and the calls still coming go on meeting both copies.
    void HoldOwnBoard() { ownBoardHeld_ = true; }
    bool ownBoardHeld() const { return ownBoardHeld_; }
    // Frames from a move of this device's own board leaving as a command to the server's call
    // for it meeting the board, and how many moves took so many (see NetPlayerData).
    std::map<int, int> answerFrames;

    // --- a player gone ---
    // A player left the match on this device while it ran: no board can end it any more, so it
    // ends here at once, with no result, and `onPlayerLeft` is told whether this device was the
    // one that left.
    bool playerLeft() const { return playerLeft_; }
    // This device is about to leave by its own choice (the in-game menu, the background): the
    // departures that follow are its own.
    void ThisDeviceLeaves() { thisDeviceLeaves_ = true; }

    // --- set with the scene ---
    // This device has no player of its own (a server alone): each player's board here is the
    // one of its player index (0 the first), a copy that only the server's calls move.
    bool noOwnPlayer = false;
    std::function<void(const OutOfSync&)> onOutOfSync;
    std::function<void(bool byThisDevice)> onPlayerLeft;
    std::function<void()> onClosedOutOfSync;
    BlockSequence* sequenceGenerator = nullptr;
    GameStateManager* state = nullptr;
    std::function<void(const std::string& text, float displayTime)> message;
    std::function<void()> useServerUI;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool serverRuns() const;
    bool clientRuns() const;
    std::vector<BlockSequenceDetail>& List(int number) {
        return number != 0 ? sequence1_ : sequence0_;
    }
    int ListFor(const BoardController* board) const;
    void SetUseDifferentBlockSequence(bool value);
    void RaiseDetail(int index, const BlockSequenceDetail& detail);

    std::vector<NetPlayerData*> playersRoom_;
    NetPlayerData* localPlayer_ = nullptr;
    int numberOfPlayer_ = 0;
    bool allPlayersInitialized_ = false;
    bool useDifferentBlockSequence_ = false;
    std::vector<BlockSequenceDetail> sequence0_;
    std::vector<BlockSequenceDetail> sequence1_;
    // Server: the details raised into each list. The lists here grow only when the calls come
    // back, a frame later; the bound is kept on what was sent, so that no client ever gets more.
    std::array<std::size_t, 2> raised_{};
    bool registered_ = false;
    std::optional<OutOfSync> outOfSync_;
    bool closedOutOfSync_ = false;
    bool playerLeft_ = false;
    bool ownBoardHeld_ = false;
    bool thisDeviceLeaves_ = false;
};
