#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardOperation.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "net/BoardSyncCheck.h"
#include "net/PlayerNetworkCommands.h"
#include "net/layer/NetworkObject.h"
#include "rules/BoardState.h"

class BoardController;
class NetPlayerManager;
class NetworkBoard;

// One player of a network match, on every device: its synchronised identity, the board it is
// bound to here, the commands its owner sends the server and the remote calls the server sends
// back to drive both copies of that board, and its queue of garbage-row patterns.
class NetPlayerData final : public engine::Component,
                            public netlayer::NetworkObject,
                            public PlayerNetworkCommands {
public:
    static constexpr std::uint32_t playerIndexBit = 1;
    static constexpr std::uint32_t playerNameBit = 2;
    static constexpr std::uint32_t numberOfPlayerBit = 4;
    static constexpr std::uint32_t allClientReadyBit = 8;
    static constexpr int bufferSize = 10;
    // A queue never holds more patterns than this: far more than a match uses, and a bound on
    // what a peer can make us keep.
    static constexpr std::size_t maxRandomLines = 20000;
    // Operations waiting for their board to settle; a board busy for longer than this many is
    // not a match of ours, and the message is refused.
    static constexpr std::size_t maxPendingOperations = 4096;

    // A joiner's attack is sent on only when the server's copy of its board has earned it. A
    // claim that arrives before that copy's clear (a host running slower than the joiner) waits
    // this long for it, then counts as an offence; an earned attack nobody claims lapses after
    // the other bound. A few of each may wait.
    static constexpr float attackClaimWait = 2.0f;
    static constexpr float earnedAttackLife = 10.0f;
    static constexpr std::size_t maxWaitingAttacks = 8;

    NetPlayerData();
    ~NetPlayerData() override;

    // --- synchronised; set on the server ---
    int playerIndex() const { return playerIndex_; }
    const std::string& playerName() const { return playerName_; }
    int numberOfPlayer() const { return numberOfPlayer_; }
    bool allClientReady() const { return allClientReady_; }
    void SetPlayerIndex(int index);
    void SetPlayerName(const std::string& name);
    void SetNumberOfPlayer(int number);
    void SetAllClientReady(bool ready);

    bool OnSerialize(netlayer::NetWriter& writer, bool initialState) override;
    void OnDeserialize(netlayer::NetReader& reader, bool initialState) override;

    // --- commands (owner's device) ---
    void CmdAllClientReady();
    void CmdGenerateNewRandomLineData() override;
    void CmdRequestNextBlockSequence(int number);
    void CmdSendAttackByType(int type) override;
    void CmdSendAttackAddLine(int numberOfLine) override;
    void CmdRemoteAutoMoveDown() override;
    void CmdMoveLeft() override;
    void CmdMoveRight() override;
    void CmdRotateLeft() override;
    void CmdRotateRight() override;
    void CmdMoveDown() override;
    void CmdDocking() override;
    void CmdSwapHoldItem(int number) override;

    // --- attacks earned by the server's copy of the board ---
    void EarnedGarbage(int rows) override;
    void EarnedItemAttack(int type) override;

    // --- garbage-row patterns ---
    // Whether the pattern at the read position has arrived (or no client runs here, so that
    // none ever will and the read gives 0).
    bool HasRandomLineData() const override;
    // The next pattern (and the read position moves on); 0 where no client runs, and 0 without
    // moving on when the next one has not arrived (a caller waits on HasRandomLineData first).
    int getRandomLineData() override;
    // Server: the first patterns of the match.
    void InitializeData();
    void PrintBuffer(std::ostream& out) const;
    const std::vector<int>& randomLine() const { return randomLine_; }
    int indexOfRandomLine() const { return indexOfRandomLine_; }
    // Server: a fresh pattern, an even value from 2 to 2044.
    int NewRandomLine();

    NetPlayerManager* netManager = nullptr;
    BoardController* mainBoard = nullptr;
    BoardController* remoteBoard = nullptr;
    bool isLocalPlayer() const { return hasAuthority(); }

    // The remote calls that wait for the bound board to settle, oldest first.
    std::size_t pendingOperations() const { return pendingOperations_.size(); }
    // Server: raises a remote call that every copy of this player's board meets as an
    // operation (its moves, falls, holds, the attacks it receives).
    template <typename... Args>
    void RaiseBoardCall(const netlayer::RemoteCallDeclaration<Args...>& remoteCall,
                        const typename Args::Value&... values) {
        if (SendRemoteCall(remoteCall, values...)) syncCheck_.Raised();
    }
    // Told of each remote operation just before it meets a board: the settled board as every
    // device sees it at that point of the match (for logs and checks of the lockstep).
    std::function<void(const BoardController&)> beforeBoardOperation;

    // The server's copy of the board, to take at its place among the calls: the count of calls
    // it had met and its state; the arguments of RpcTakeBoardState.
    struct ServerCopy {
        std::int32_t operations = 0;
        BoardState state;
        void Write(netlayer::NetWriter& writer) const;
        // Nothing unless the arguments are a whole copy, read to their end.
        static std::optional<ServerCopy> Read(netlayer::NetReader& reader);
    };

    // Whether this device's copy of the player's board agrees with the server's.
    BoardSyncCheck& syncCheck() { return syncCheck_; }
    const BoardSyncCheck& syncCheck() const { return syncCheck_; }
    // The board bound here, while it lasts.
    BoardController* boundBoard() const { return boundBoard_.get(); }

    // Binds this object to its board and logs it in; runs when the object starts here.
    engine::Routine LookingForNetManager();

    // The factory of the player objects a client is shown, made in `engine`'s scene.
    static NetPlayerData& Create(engine::Engine& engine);

protected:
    void Update() override;
    void OnStartClient() override;
    void OnNetworkDestroy() override;
    void OnDestroy() override;

private:
    void RegisterMessages();
    void RaiseRandomLine();

    // An attack: garbage rows (BoardOperation AddLine) or an item (Attack), with its value.
    struct AttackRecord {
        BoardOperation::Kind kind = BoardOperation::Kind::AddLine;
        int value = 0;
        double time = 0;
    };
    void Earn(BoardOperation::Kind kind, int value);
    // The owner's claim of an attack: sent on when earned, held for a while when not yet.
    void Claim(BoardOperation::Kind kind, int value);
    void SendAttackOn(BoardOperation::Kind kind, int value);
    void LapseAttacks();
    // A command that drives the board: the guard on the server's copy, then its remote call.
    void RegisterGuarded(const netlayer::CommandDeclaration<>& command,
                         const netlayer::RemoteCallDeclaration<>& remoteCall);
    // A remote call without arguments that applies one operation to the board.
    void RegisterBoardCall(const netlayer::RemoteCallDeclaration<>& remoteCall,
                           BoardOperation::Kind kind);
    // Applies a remote call's operation to the bound board once it is settled, in arrival
    // order: the board's own timed work then stands at the same point on every device when the
    // operation meets it. False when too many already wait.
    bool ApplyToBoard(BoardOperation operation);
    void RunPendingOperations();
    bool ReadServerCopy(netlayer::NetReader& reader);
    void TakeServerCopy(BoardController& board, const ServerCopy& copy);
    bool GuardStopsControl() const;
    // The own board's moves and falls go out unless the match has ended on this device: the own
    // board stops then, so both devices' copies of it come to rest alike.
    template <typename... Args>
    bool SendControl(const netlayer::CommandDeclaration<Args...>& command,
                     const typename Args::Value&... values) {
        return !matchOverHere() && SendCommand(command, values...);
    }
    // A move of the player's (a step, a turn, a drop, a hold), which the board meets as an
    // operation of `kind` when the server's call comes back: the frames between are measured.
    template <typename... Args>
    void SendMove(BoardOperation::Kind kind, const netlayer::CommandDeclaration<Args...>& command,
                  const typename Args::Value&... values) {
        if (SendControl(command, values...)) MoveSent(kind);
    }
    void MoveSent(BoardOperation::Kind kind);
    // The own board met an operation of `kind` from the server: the answer to the oldest move
    // of that kind still waiting, unless moves of other kinds wait before it (the server
    // dropped those, and which of two moves of one kind this answers cannot be told).
    void MeasureAnswer(BoardOperation::Kind kind);
    bool matchOverHere() const;
    void Bind(BoardController& board, bool local);
    void Unbind();
    void Logout(bool departed);

    int playerIndex_ = 0;
    std::string playerName_;
    int numberOfPlayer_ = 0;
    bool allClientReady_ = false;
    std::vector<int> randomLine_;
    int indexOfRandomLine_ = 0;
    // Server: the patterns raised for this player. The queue here grows only when the calls
    // come back, a frame later; the bound is kept on what was sent, so that no client ever
    // gets more than it takes.
    std::size_t raisedRandomLines_ = 0;
    std::deque<AttackRecord> earnedAttacks_;  // server: earned, not yet claimed
    std::deque<AttackRecord> waitingClaims_;  // server: claimed, not yet earned
    // A call waiting for the board: an operation, or the server's copy of the board.
    struct PendingCall {
        BoardOperation operation;
        std::unique_ptr<ServerCopy> copy;
    };
    std::deque<PendingCall> pendingOperations_;
    // The same bindings, safe to test however the scene's end orders its destruction.
    engine::Ref<BoardController> boundBoard_;
    engine::Ref<NetPlayerManager> boundManager_;
    engine::Ref<NetworkBoard> boundNetworkBoard_;
    struct SentMove {
        BoardOperation::Kind kind;
        std::int64_t frame = 0;
    };
    std::deque<SentMove> sentMoves_;  // the own player's moves not yet answered
    bool loggedOut_ = false;
    bool destroying_ = false;
    BoardSyncCheck syncCheck_{*this};
};
