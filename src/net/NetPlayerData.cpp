#include "net/NetPlayerData.h"

#include <algorithm>
#include <ostream>

#include "board/BlockBaseClass.h"
#include "board/BoardController.h"
#include "board/BoardStateTransfer.h"
#include "board/GameStateManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "input/PlayerAction.h"
#include "net/BattleMessages.h"
#include "net/NetPlayerManager.h"
#include "net/NetworkBoard.h"
#include "rules/BoardGrid.h"

namespace {

bool ReadInRange(netlayer::NetReader& reader, int& value, int low, int high) {
    std::int32_t read = 0;
    if (!reader.ReadInt32(read) || read < low || read > high) return false;
    value = read;
    return true;
}

}  // namespace

NetPlayerData& NetPlayerData::Create(engine::Engine& engine) {
    engine::Node& node = engine.CreateNode("NetPlayerData");
    return node.AddComponent<NetPlayerData>();
}

NetPlayerData::NetPlayerData() {
    RegisterMessages();
    syncCheck_.RegisterMessages();
}

NetPlayerData::~NetPlayerData() {
    destroying_ = true;
    Unbind();
}

// --- synchronised state ---

void NetPlayerData::SetPlayerIndex(int index) {
    playerIndex_ = index;
    SetDirtyBit(playerIndexBit);
}

void NetPlayerData::SetPlayerName(const std::string& name) {
    playerName_ = name;
    SetDirtyBit(playerNameBit);
}

void NetPlayerData::SetNumberOfPlayer(int number) {
    numberOfPlayer_ = number;
    SetDirtyBit(numberOfPlayerBit);
}

void NetPlayerData::SetAllClientReady(bool ready) {
    allClientReady_ = ready;
    SetDirtyBit(allClientReadyBit);
}

bool NetPlayerData::OnSerialize(netlayer::NetWriter& writer, bool initialState) {
    if (initialState) {
        writer.WriteInt32(playerIndex_);
        writer.WriteString(playerName_);
        writer.WriteInt32(numberOfPlayer_);
        writer.WriteBool(allClientReady_);
        return true;
    }
    const std::uint32_t mask = syncVarDirtyBits();
    writer.WritePackedUInt32(mask);
    if (mask & playerIndexBit) writer.WriteInt32(playerIndex_);
    if (mask & playerNameBit) writer.WriteString(playerName_);
    if (mask & numberOfPlayerBit) writer.WriteInt32(numberOfPlayer_);
    if (mask & allClientReadyBit) writer.WriteBool(allClientReady_);
    return (mask & (playerIndexBit | playerNameBit | numberOfPlayerBit | allClientReadyBit)) != 0;
}

void NetPlayerData::OnDeserialize(netlayer::NetReader& reader, bool initialState) {
    std::uint32_t mask = playerIndexBit | playerNameBit | numberOfPlayerBit | allClientReadyBit;
    if (!initialState && !reader.ReadPackedUInt32(mask)) return;
    int index = playerIndex_;
    std::string name = playerName_;
    int number = numberOfPlayer_;
    bool ready = allClientReady_;
    // Player numbers and room sizes are small; anything else is not from a game of ours.
    if ((mask & playerIndexBit) && !ReadInRange(reader, index, 0, 63)) return reader.Fail();
    if ((mask & playerNameBit) && !reader.ReadString(name)) return;
    if ((mask & numberOfPlayerBit) && !ReadInRange(reader, number, 0, 64)) return reader.Fail();
    if ((mask & allClientReadyBit) && !reader.ReadBool(ready)) return;
    playerIndex_ = index;
    playerName_ = std::move(name);
    numberOfPlayer_ = number;
    allClientReady_ = ready;
}

// --- messages ---

bool NetPlayerData::GuardStopsControl() const {
    return (mainBoard && mainBoard->isStopControl()) ||
           (remoteBoard && remoteBoard->isStopControl());
}

void NetPlayerData::RegisterGuarded(const netlayer::CommandDeclaration<>& command,
                                    const netlayer::RemoteCallDeclaration<>& remoteCall) {
    RegisterCommand(command, [this, remoteCall] {
        if (!GuardStopsControl()) RaiseBoardCall(remoteCall);
    });
}

void NetPlayerData::RegisterBoardCall(const netlayer::RemoteCallDeclaration<>& remoteCall,
                                      BoardOperation::Kind kind) {
    RegisterRemoteCall(remoteCall, [this, kind] { return ApplyToBoard({kind}); });
}

bool NetPlayerData::ApplyToBoard(BoardOperation operation) {
    if (pendingOperations_.size() >= maxPendingOperations) return false;
    pendingOperations_.push_back({operation, nullptr});
    RunPendingOperations();
    return true;
}

void NetPlayerData::ServerCopy::Write(netlayer::NetWriter& writer) const {
    writer.WriteInt32(operations);
    for (std::int32_t word : state.Words())
        writer.WriteInt32(word);
}

std::optional<NetPlayerData::ServerCopy> NetPlayerData::ServerCopy::Read(
    netlayer::NetReader& reader) {
    ServerCopy copy;
    if (!reader.ReadInt32(copy.operations) || copy.operations < 0 ||
        copy.operations > battle_messages::maxBoardOperations) {
        reader.Fail();
        return std::nullopt;
    }
    std::vector<std::int32_t> words;
    while (reader.remaining() > 0 && words.size() <= BoardState::maxWords) {
        std::int32_t word = 0;
        if (!reader.ReadInt32(word)) return std::nullopt;
        words.push_back(word);
    }
    std::optional<BoardState> state = BoardState::FromWords(words);
    if (!state) {
        reader.Fail();
        return std::nullopt;
    }
    copy.state = std::move(*state);
    return copy;
}

bool NetPlayerData::ReadServerCopy(netlayer::NetReader& reader) {
    std::optional<ServerCopy> copy = ServerCopy::Read(reader);
    if (!copy) return false;
    // Where the server runs, its copy is the truth already.
    if (isServer()) return true;
    if (pendingOperations_.size() >= maxPendingOperations) return false;
    pendingOperations_.push_back({{}, std::make_unique<ServerCopy>(std::move(*copy))});
    RunPendingOperations();
    return true;
}

void NetPlayerData::TakeServerCopy(BoardController& board, const ServerCopy& copy) {
    const replay::BoardHashes before = BoardSyncCheck::HashesOf(board);
    BoardStateTransfer::Give(board, copy.state);
    indexOfRandomLine_ = copy.state.garbageRead;
    syncCheck_.Took(copy.operations);
    if (netManager) netManager->TookServerCopy(*this, copy.operations, before, copy.state);
}

void NetPlayerData::RunPendingOperations() {
    // Each device applies the server's calls in the server's order; a call that meets a board
    // still checking rows, pushing in garbage or waiting for its next block waits until that
    // is done, however late or early it arrived here.
    while (!pendingOperations_.empty()) {
        BoardController* own = mainBoard;
        BoardController* mirror = remoteBoard;
        if (!own && !mirror) return;
        if ((own && !own->isSettled()) || (mirror && !mirror->isSettled())) return;
        const PendingCall call = std::move(pendingOperations_.front());
        pendingOperations_.pop_front();
        for (BoardController* board : {own, mirror}) {
            if (!board) continue;
            if (call.copy) {
                TakeServerCopy(*board, *call.copy);
                continue;
            }
            if (beforeBoardOperation) beforeBoardOperation(*board);
            syncCheck_.BeforeOperation(*board);
            const BlockBaseClass* block = board->activeBlock();
            board->Apply(call.operation);
            syncCheck_.AfterOperation(*board);
            if (board != own) continue;
            MeasureAnswer(call.operation.kind);
            // The block has docked: what was sent for it and not yet answered was sent too late
            // (the server dropped it, or moved the next block with it), and is not measured.
            if (block && !board->activeBlock()) sentMoves_.clear();
        }
    }
}

void NetPlayerData::Update() {
    RunPendingOperations();
    if (BoardController* board = boundBoard_.get()) syncCheck_.Frame(*board);
    LapseAttacks();
}

// --- attacks earned by the server's copy of the board ---

void NetPlayerData::EarnedGarbage(int rows) {
    Earn(BoardOperation::Kind::AddLine, rows);
}

void NetPlayerData::EarnedItemAttack(int type) {
    Earn(BoardOperation::Kind::Attack, type);
}

void NetPlayerData::Earn(BoardOperation::Kind kind, int value) {
    // The host's own claims need nothing earned (see Claim).
    if (!isServer() || ownedByHost()) return;
    auto waiting = std::find_if(waitingClaims_.begin(), waitingClaims_.end(),
                                [&](const auto& c) { return c.kind == kind && c.value == value; });
    if (waiting != waitingClaims_.end()) {
        waitingClaims_.erase(waiting);
        SendAttackOn(kind, value);
        return;
    }
    if (earnedAttacks_.size() >= maxWaitingAttacks) earnedAttacks_.pop_front();
    earnedAttacks_.push_back({kind, value, engine().time()});
}

void NetPlayerData::Claim(BoardOperation::Kind kind, int value) {
    // The host's own board is the server's copy itself: this program, trusted like its client.
    if (ownedByHost()) return SendAttackOn(kind, value);
    LapseAttacks();
    if (!isServer()) return;  // a lapsed claim was one too many: the owner is gone
    auto earned = std::find_if(earnedAttacks_.begin(), earnedAttacks_.end(),
                               [&](const auto& e) { return e.kind == kind && e.value == value; });
    if (earned != earnedAttacks_.end()) {
        earnedAttacks_.erase(earned);
        return SendAttackOn(kind, value);
    }
    if (waitingClaims_.size() >= maxWaitingAttacks) {
        ReportOffence("attack its board did not earn");
        return;
    }
    waitingClaims_.push_back({kind, value, engine().time()});
}

void NetPlayerData::SendAttackOn(BoardOperation::Kind kind, int value) {
    if (!netManager) return;
    if (kind == BoardOperation::Kind::AddLine) {
        netManager->SendAttackAddLine(value, playerIndex_);
    } else {
        netManager->SendAttackByType(value, playerIndex_);
    }
}

void NetPlayerData::LapseAttacks() {
    if (!isServer()) return;
    const double now = engine().time();
    while (!earnedAttacks_.empty() && now - earnedAttacks_.front().time >= earnedAttackLife)
        earnedAttacks_.pop_front();
    while (isServer() && !waitingClaims_.empty() &&
           now - waitingClaims_.front().time >= attackClaimWait) {
        waitingClaims_.pop_front();
        // May close the owner's connection, which takes this object off the server.
        ReportOffence("attack its board did not earn");
    }
}

void NetPlayerData::RegisterMessages() {
    namespace msg = battle_messages;
    using Kind = BoardOperation::Kind;

    // --- commands: the server part ---
    RegisterCommand(msg::CmdAllClientReady, [this] { SetAllClientReady(true); });
    RegisterCommand(msg::CmdGenerateNewRandomLineData, [this] {
        // Past the bound the request is refused: no match asks for that many rows.
        if (raisedRandomLines_ >= maxRandomLines) return false;
        RaiseRandomLine();
        return true;
    });
    RegisterCommand(msg::CmdRequestNextBlockSequence, [this](int number) {
        if (netManager) netManager->RequestNextBlockSequence(number);
    });
    RegisterCommand(msg::CmdSendAttackByType, [this](int type) { Claim(Kind::Attack, type); });
    RegisterCommand(msg::CmdSendAttackAddLine, [this](int lines) { Claim(Kind::AddLine, lines); });
    RegisterGuarded(msg::CmdRemoteAutoMoveDown, msg::RpcRemoteAutoMoveDown);
    RegisterGuarded(msg::CmdMoveLeft, msg::RpcMoveLeft);
    RegisterGuarded(msg::CmdMoveRight, msg::RpcMoveRight);
    RegisterGuarded(msg::CmdRotateLeft, msg::RpcRotateLeft);
    RegisterGuarded(msg::CmdRotateRight, msg::RpcRotateRight);
    RegisterGuarded(msg::CmdMoveDown, msg::RpcMoveDown);
    RegisterGuarded(msg::CmdDocking, msg::RpcDocking);
    RegisterCommand(msg::CmdSwapHoldItem, [this](int number) {
        if (!GuardStopsControl()) RaiseBoardCall(msg::RpcSwapHoldItem, number);
    });

    // --- remote calls: every device ---
    RegisterRemoteCall(msg::RpcUpdateRandomLineData, [this](int pattern) {
        if (randomLine_.size() >= maxRandomLines) return false;
        randomLine_.push_back(pattern);
        if (NetPlayerManager* match = NetPlayerManager::share(engine())) {
            match->Told({NetPlayerManager::Input::Kind::GarbagePattern,
                         isLocalPlayer() ? 0 : 1,
                         {},
                         pattern});
        }
        return true;
    });
    RegisterRemoteCall(msg::RpcReceiveAttackByType, [this](int type) {
        return ApplyToBoard({Kind::Attack, type});
    });
    RegisterRemoteCall(msg::RpcReceiveAttackAddLine, [this](int lines) {
        return ApplyToBoard({Kind::AddLine, lines});
    });
    RegisterBoardCall(msg::RpcRemoteAutoMoveDown, Kind::AutoMoveDown);
    RegisterBoardCall(msg::RpcMoveLeft, Kind::MoveLeft);
    RegisterBoardCall(msg::RpcMoveRight, Kind::MoveRight);
    RegisterBoardCall(msg::RpcRotateLeft, Kind::RotateLeft);
    RegisterBoardCall(msg::RpcRotateRight, Kind::RotateRight);
    RegisterBoardCall(msg::RpcMoveDown, Kind::MoveDown);
    RegisterBoardCall(msg::RpcDocking, Kind::Docking);
    RegisterRemoteCall(msg::RpcSwapHoldItem, [this](int number) {
        return ApplyToBoard({Kind::RemoteHold, number});
    });
    RegisterRemoteCall(msg::RpcTakeBoardState,
                       [this](netlayer::NetReader& reader) { return ReadServerCopy(reader); });
}

// --- commands: the owner's side ---

void NetPlayerData::CmdAllClientReady() {
    SendCommand(battle_messages::CmdAllClientReady);
}

void NetPlayerData::CmdGenerateNewRandomLineData() {
    SendCommand(battle_messages::CmdGenerateNewRandomLineData);
}

void NetPlayerData::CmdRequestNextBlockSequence(int number) {
    SendCommand(battle_messages::CmdRequestNextBlockSequence, number);
}

void NetPlayerData::CmdSendAttackByType(int type) {
    SendCommand(battle_messages::CmdSendAttackByType, type);
}

void NetPlayerData::CmdSendAttackAddLine(int numberOfLine) {
    SendCommand(battle_messages::CmdSendAttackAddLine, numberOfLine);
}

void NetPlayerData::CmdRemoteAutoMoveDown() {
    SendControl(battle_messages::CmdRemoteAutoMoveDown);
}

void NetPlayerData::CmdMoveLeft() {
    SendMove(BoardOperation::Kind::MoveLeft, battle_messages::CmdMoveLeft);
}

void NetPlayerData::CmdMoveRight() {
    SendMove(BoardOperation::Kind::MoveRight, battle_messages::CmdMoveRight);
}

void NetPlayerData::CmdRotateLeft() {
    SendMove(BoardOperation::Kind::RotateLeft, battle_messages::CmdRotateLeft);
}

void NetPlayerData::CmdRotateRight() {
    SendMove(BoardOperation::Kind::RotateRight, battle_messages::CmdRotateRight);
}

void NetPlayerData::CmdMoveDown() {
    SendMove(BoardOperation::Kind::MoveDown, battle_messages::CmdMoveDown);
}

void NetPlayerData::CmdDocking() {
    SendMove(BoardOperation::Kind::Docking, battle_messages::CmdDocking);
}

void NetPlayerData::CmdSwapHoldItem(int number) {
    SendMove(BoardOperation::Kind::RemoteHold, battle_messages::CmdSwapHoldItem, number);
}

bool NetPlayerData::matchOverHere() const {
    // Once a board has topped out here the match has ended here, and the result is on screen.
    const GameStateManager* state = mainBoard ? mainBoard->state : nullptr;
    return (state && state->isGameover) || (netManager && netManager->ownBoardHeld());
}

void NetPlayerData::MoveSent(BoardOperation::Kind kind) {
    // A bound on what waits: answers of a link that has gone never come.
    if (sentMoves_.size() >= maxPendingOperations) sentMoves_.pop_front();
    sentMoves_.push_back({kind, engine().frame()});
}

void NetPlayerData::MeasureAnswer(BoardOperation::Kind kind) {
    using Kind = BoardOperation::Kind;
    // Falls and attacks are no moves of the player's.
    const bool move = kind == Kind::MoveLeft || kind == Kind::MoveRight ||
                      kind == Kind::RotateLeft || kind == Kind::RotateRight ||
                      kind == Kind::MoveDown || kind == Kind::Docking || kind == Kind::RemoteHold;
    if (!move || sentMoves_.empty()) return;
    const bool other = sentMoves_.front().kind != kind;
    while (!sentMoves_.empty() && sentMoves_.front().kind != kind)
        sentMoves_.pop_front();
    if (sentMoves_.empty()) return;
    const std::int64_t frames = engine().frame() - sentMoves_.front().frame;
    sentMoves_.pop_front();
    if (!other && netManager) ++netManager->answerFrames[int(frames)];
}

// --- garbage-row patterns ---

int NetPlayerData::NewRandomLine() {
    return BoardGrid::GarbageCells(engine().random().Range(1, BoardGrid::garbagePatternEnd));
}

bool NetPlayerData::HasRandomLineData() const {
    // Where no client runs nothing will arrive: the read gives 0 (a row without cells) at once.
    if (!isClient()) return true;
    return indexOfRandomLine_ >= 0 &&
           static_cast<std::size_t>(indexOfRandomLine_) < randomLine_.size();
}

int NetPlayerData::getRandomLineData() {
    // Past the arrived patterns (waiting for more, or where no client runs and none will come)
    // the row has no cells, and the reader stays put.
    if (indexOfRandomLine_ < 0 ||
        static_cast<std::size_t>(indexOfRandomLine_) >= randomLine_.size())
        return 0;
    return randomLine_[static_cast<std::size_t>(indexOfRandomLine_++)];
}

void NetPlayerData::RaiseRandomLine() {
    ++raisedRandomLines_;
    SendRemoteCall(battle_messages::RpcUpdateRandomLineData, NewRandomLine());
}

void NetPlayerData::InitializeData() {
    if (!isServer()) return;
    for (int i = 0; i < bufferSize; ++i)
        RaiseRandomLine();
}

void NetPlayerData::PrintBuffer(std::ostream& out) const {
    out << "Player" << playerIndex_ << " = {";
    for (std::size_t i = 0; i < randomLine_.size() && i < 10; ++i)
        out << randomLine_[i] << ", ";
    out << "\n";
}

// --- binding ---

void NetPlayerData::OnStartClient() {
    LookingForNetManager();
}

engine::Routine NetPlayerData::LookingForNetManager() {
    // A player that left meanwhile (despawned, its device gone) stays out: its node goes at the
    // end of this frame, and the match must not keep it.
    NetPlayerManager* manager = nullptr;
    for (;;) {
        manager = NetPlayerManager::share(engine());
        co_await engine::EndOfFrame();
        if (loggedOut_) co_return;
        if (manager) break;
    }
    netManager = manager;
    boundManager_ = manager;
    const bool local = isLocalPlayer();
    // The player's own board here, or this device's copy of the other player's.
    BoardController* board = nullptr;
    for (;;) {
        if (GameStateManager* match = GameStateManager::Of(engine())) {
            // Where nobody is local the player index seats each player on a board of its own.
            const bool first = manager->noOwnPlayer ? playerIndex_ == 0 : local;
            board = first ? match->board1 : match->board2;
        }
        co_await engine::EndOfFrame();
        if (loggedOut_) co_return;
        if (board) break;
    }
    Bind(*board, local);
    if (netManager) netManager->PlayerLogin(this, local);
}

void NetPlayerData::Bind(BoardController& board, bool local) {
    if (local) {
        mainBoard = &board;
    } else {
        remoteBoard = &board;
    }
    board.netPlayer = this;
    boundBoard_ = &board;
    if (netManager) netManager->BindBoard(board);
    // Through the board's network part the moves go out as this object's commands (only this
    // device's own board raises them), and both copies of the board read this player's queue of
    // garbage-row patterns.
    if (auto* network = board.node().GetComponent<NetworkBoard>()) {
        network->player = this;
        boundNetworkBoard_ = network;
    }
    engine::Node* scope = board.node().parent() ? board.node().parent() : &board.node();
    if (auto* action = scope->GetComponentInChildren<PlayerAction>()) {
        if (action->control == &board) action->isNetworkMode = true;
    }
}

void NetPlayerData::Unbind() {
    pendingOperations_.clear();
    if (NetworkBoard* network = boundNetworkBoard_.get()) {
        if (network->player == this) network->player = nullptr;
    }
    if (BoardController* board = boundBoard_.get(); board && board->netPlayer == this) {
        board->netPlayer = nullptr;
    }
}

void NetPlayerData::Logout(bool departed) {
    if (loggedOut_) return;
    loggedOut_ = true;
    if (NetPlayerManager* manager = boundManager_.get()) manager->PlayerLogout(this, departed);
}

void NetPlayerData::OnNetworkDestroy() {
    Logout(true);
    if (!destroying_) engine().Destroy(node());
}

void NetPlayerData::OnDestroy() {
    Logout(false);
}
