#include "net/NetPlayerData.h"

#include <ostream>

#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "board/GameStateManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "input/PlayerAction.h"
#include "net/NetPlayerManager.h"
#include "net/NetworkBoard.h"

namespace {

bool ReadInRange(netlayer::NetReader& reader, int& value, int low, int high) {
    std::int32_t read = 0;
    if (!reader.ReadInt32(read) || read < low || read > high) return false;
    value = read;
    return true;
}

// A message without arguments carries none.
bool NoArguments(netlayer::NetReader& reader) {
    return reader.AtEndWithoutFailure();
}

}  // namespace

NetPlayerData& NetPlayerData::Create(engine::Engine& engine) {
    engine::Node& node = engine.CreateNode("NetPlayerData");
    return node.AddComponent<NetPlayerData>();
}

NetPlayerData::NetPlayerData() {
    RegisterMessages();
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

void NetPlayerData::RegisterGuarded(const char* command, const char* remoteCall) {
    std::string call = remoteCall;
    RegisterCommand(command, [this, call](netlayer::NetReader& reader) {
        if (!NoArguments(reader)) return false;
        if (!GuardStopsControl()) SendRemoteCall(call);
        return true;
    });
}

void NetPlayerData::RegisterBoardCall(const char* remoteCall, BoardOperation::Kind kind) {
    RegisterRemoteCall(remoteCall, [this, kind](netlayer::NetReader& reader) {
        return NoArguments(reader) && ApplyToBoard({kind});
    });
}

bool NetPlayerData::ApplyToBoard(BoardOperation operation) {
    if (pendingOperations_.size() >= maxPendingOperations) return false;
    pendingOperations_.push_back(operation);
    RunPendingOperations();
    return true;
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
        const BoardOperation operation = pendingOperations_.front();
        pendingOperations_.pop_front();
        for (BoardController* board : {own, mirror}) {
            if (!board) continue;
            if (beforeBoardOperation) beforeBoardOperation(*board);
            board->Apply(operation);
        }
    }
}

void NetPlayerData::Update() {
    RunPendingOperations();
}

void NetPlayerData::RegisterMessages() {
    using netlayer::NetReader;
    using netlayer::NetWriter;

    // --- commands: the server part ---
    RegisterCommand("CmdAllClientReady", [this](NetReader& reader) {
        if (!NoArguments(reader)) return false;
        SetAllClientReady(true);
        return true;
    });
    RegisterCommand("CmdGenerateNewRandomLineData", [this](NetReader& reader) {
        if (!NoArguments(reader)) return false;
        // Past the bound the request is refused: no match asks for that many rows.
        if (randomLine_.size() >= maxRandomLines) return false;
        NetWriter arguments;
        arguments.WriteInt32(NewRandomLine());
        SendRemoteCall("RpcUpdateRandomLineData", arguments);
        return true;
    });
    RegisterCommand("CmdRequestNextBlockSequence", [this](NetReader& reader) {
        int number = 0;
        if (!ReadInRange(reader, number, 0, 1) || !NoArguments(reader)) return false;
        if (netManager) netManager->RequestNextBlockSequence(number);
        return true;
    });
    RegisterCommand("CmdSendAttackByType", [this](NetReader& reader) {
        int type = 0;
        if (!ReadInRange(reader, type, 4, 6) || !NoArguments(reader)) return false;
        if (netManager) netManager->SendAttackByType(type, playerIndex_);
        return true;
    });
    RegisterCommand("CmdSendAttackAddLine", [this](NetReader& reader) {
        int lines = 0;
        if (!ReadInRange(reader, lines, 1, maxAttackLines) || !NoArguments(reader)) return false;
        if (netManager) netManager->SendAttackAddLine(lines, playerIndex_);
        return true;
    });
    RegisterGuarded("CmdRemoteAutoMoveDown", "RpcRemoteAutoMoveDown");
    RegisterGuarded("CmdMoveLeft", "RpcMoveLeft");
    RegisterGuarded("CmdMoveRight", "RpcMoveRight");
    RegisterGuarded("CmdRotateLeft", "RpcRotateLeft");
    RegisterGuarded("CmdRotateRight", "RpcRotateRight");
    RegisterGuarded("CmdMoveDown", "RpcMoveDown");
    RegisterGuarded("CmdDocking", "RpcDocking");
    RegisterCommand("CmdSwapHoldItem", [this](NetReader& reader) {
        int number = 0;
        if (!ReadInRange(reader, number, 0, BoardSideArea::holdSlotCount - 1) ||
            !NoArguments(reader))
            return false;
        if (GuardStopsControl()) return true;
        NetWriter arguments;
        arguments.WriteInt32(number);
        SendRemoteCall("RpcSwapHoldItem", arguments);
        return true;
    });

    // --- remote calls: every device ---
    RegisterRemoteCall("RpcUpdateRandomLineData", [this](NetReader& reader) {
        int pattern = 0;
        if (!ReadInRange(reader, pattern, minLinePattern, maxLinePattern) || (pattern & 1) ||
            !NoArguments(reader))
            return false;
        if (randomLine_.size() >= maxRandomLines) return false;
        randomLine_.push_back(pattern);
        return true;
    });
    RegisterRemoteCall("RpcReceiveAttackByType", [this](NetReader& reader) {
        int type = 0;
        if (!ReadInRange(reader, type, 4, 6) || !NoArguments(reader)) return false;
        return ApplyToBoard({BoardOperation::Kind::Attack, type});
    });
    RegisterRemoteCall("RpcReceiveAttackAddLine", [this](NetReader& reader) {
        int lines = 0;
        if (!ReadInRange(reader, lines, 1, maxAttackLines) || !NoArguments(reader)) return false;
        return ApplyToBoard({BoardOperation::Kind::AddLine, lines});
    });
    using Kind = BoardOperation::Kind;
    RegisterBoardCall("RpcRemoteAutoMoveDown", Kind::AutoMoveDown);
    RegisterBoardCall("RpcMoveLeft", Kind::MoveLeft);
    RegisterBoardCall("RpcMoveRight", Kind::MoveRight);
    RegisterBoardCall("RpcRotateLeft", Kind::RotateLeft);
    RegisterBoardCall("RpcRotateRight", Kind::RotateRight);
    RegisterBoardCall("RpcMoveDown", Kind::MoveDown);
    RegisterBoardCall("RpcDocking", Kind::Docking);
    RegisterRemoteCall("RpcSwapHoldItem", [this](NetReader& reader) {
        int number = 0;
        if (!ReadInRange(reader, number, 0, BoardSideArea::holdSlotCount - 1) ||
            !NoArguments(reader))
            return false;
        return ApplyToBoard({BoardOperation::Kind::RemoteHold, number});
    });
}

// --- commands: the owner's side ---

void NetPlayerData::CmdAllClientReady() {
    SendCommand("CmdAllClientReady");
}

void NetPlayerData::CmdGenerateNewRandomLineData() {
    SendCommand("CmdGenerateNewRandomLineData");
}

void NetPlayerData::CmdRequestNextBlockSequence(int number) {
    netlayer::NetWriter arguments;
    arguments.WriteInt32(number);
    SendCommand("CmdRequestNextBlockSequence", arguments);
}

void NetPlayerData::CmdSendAttackByType(int type) {
    netlayer::NetWriter arguments;
    arguments.WriteInt32(type);
    SendCommand("CmdSendAttackByType", arguments);
}

void NetPlayerData::CmdSendAttackAddLine(int numberOfLine) {
    netlayer::NetWriter arguments;
    arguments.WriteInt32(numberOfLine);
    SendCommand("CmdSendAttackAddLine", arguments);
}

void NetPlayerData::CmdRemoteAutoMoveDown() {
    SendControl("CmdRemoteAutoMoveDown");
}

void NetPlayerData::CmdMoveLeft() {
    SendControl("CmdMoveLeft");
}

void NetPlayerData::CmdMoveRight() {
    SendControl("CmdMoveRight");
}

void NetPlayerData::CmdRotateLeft() {
    SendControl("CmdRotateLeft");
}

void NetPlayerData::CmdRotateRight() {
    SendControl("CmdRotateRight");
}

void NetPlayerData::CmdMoveDown() {
    SendControl("CmdMoveDown");
}

void NetPlayerData::CmdDocking() {
    SendControl("CmdDocking");
}

void NetPlayerData::CmdSwapHoldItem(int number) {
    netlayer::NetWriter arguments;
    arguments.WriteInt32(number);
    SendControl("CmdSwapHoldItem", arguments);
}

void NetPlayerData::SendControl(const char* command, const netlayer::NetWriter& arguments) {
    // Once a board has topped out here the match has ended here, and the result is on screen:
    // the own board stops, so both devices' copies of it come to rest alike.
    const GameStateManager* state = mainBoard ? mainBoard->state : nullptr;
    if (state && state->isGameover) return;
    SendCommand(command, arguments);
}

// --- garbage-row patterns ---

int NetPlayerData::NewRandomLine() {
    return engine().random().Range(1, 1023) * 2;
}

bool NetPlayerData::HasRandomLineData() const {
    // Where no client runs nothing will arrive: the read gives 0 (a row without cells) at once.
    if (!isClient()) return true;
    return indexOfRandomLine_ >= 0 &&
           static_cast<std::size_t>(indexOfRandomLine_) < randomLine_.size();
}

int NetPlayerData::getRandomLineData() {
    if (!HasRandomLineData()) return 0;
    return randomLine_[static_cast<std::size_t>(indexOfRandomLine_++)];
}

void NetPlayerData::InitializeData() {
    if (!isServer()) return;
    for (int i = 0; i < bufferSize; ++i) {
        netlayer::NetWriter arguments;
        arguments.WriteInt32(NewRandomLine());
        SendRemoteCall("RpcUpdateRandomLineData", arguments);
    }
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
    NetPlayerManager* manager = nullptr;
    for (;;) {
        manager = NetPlayerManager::share(engine());
        co_await engine::EndOfFrame();
        if (manager) break;
    }
    netManager = manager;
    boundManager_ = manager;
    const bool local = isLocalPlayer();
    // The player's own board here, or this device's copy of the other player's.
    BoardController* board = nullptr;
    for (;;) {
        if (GameStateManager* match = GameStateManager::Of(engine()))
            board = local ? match->board1 : match->board2;
        co_await engine::EndOfFrame();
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

void NetPlayerData::Logout() {
    if (loggedOut_) return;
    loggedOut_ = true;
    if (NetPlayerManager* manager = boundManager_.get()) manager->PlayerLogout(this);
}

void NetPlayerData::OnNetworkDestroy() {
    Logout();
    if (!destroying_) engine().Destroy(node());
}

void NetPlayerData::OnDestroy() {
    Logout();
}
