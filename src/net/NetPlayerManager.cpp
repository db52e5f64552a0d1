/*
 * Runs the shared side of a network match on each device: the list of logged-in players, the block
 * sequences their boards draw from, the routing of attacks and the ways a match ends early. The
 * server generates block details and sends them as remote calls; the handlers registered in the
 * constructor append them to the local lists, so the server's own lists also grow only when a call
 * arrives. Boards poll HasBlockSequence, then read with GetBlockSequence, which asks for more as
 * the reader nears the end. Start sets off two waits, one per role: clients report ready once the
 * players are in, and the server then sends the opening data, with the completion call last.
 */
#include "net/NetPlayerManager.h"

#include <algorithm>
#include <ostream>

#include "board/BoardController.h"
#include "board/BoardSideArea.h"
#include "board/GameStateManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/BattleMessages.h"
#include "net/GameNetworkControl.h"
#include "net/NetPlayerData.h"
#include "net/NetworkBoard.h"
#include "settings/GameDetailConfig.h"

NetPlayerManager* NetPlayerManager::share(engine::Engine& engine) {
    return engine.GetShared<NetPlayerManager>();
}

NetPlayerManager::NetPlayerManager() {
    namespace msg = battle_messages;
    RegisterRemoteCall(msg::RpcShowStartMessage, [this] {
        if (message) message("k_startBattle", messageTime);
    });
    // The server sends this after the opening block details. The flag set here is what BindBoard
    // exposes to the boards as allPlayersInitialized.
    RegisterRemoteCall(msg::RpcSequenceInitialCompleted, [this] {
        allPlayersInitialized_ = true;
        Told({Input::Kind::Started});
    });
    RegisterRemoteCall(msg::RpcUseServerState, [this](int speed, bool attack) {
        Told({Input::Kind::ServerState, 0, {}, speed, attack});
        if (state) state->ConfigState(speed, attack);
    });
    // The only place here where a list grows. The length check comes first, so a full list stays
    // unchanged and the call is answered with false; Told hears only of details that were really
    // stored.
    RegisterRemoteCall(msg::RpcUpdateNextBlockSequence,
                       [this](int index, int type, int specialType, int specialLocation) {
                           std::vector<BlockSequenceDetail>& list = List(index);
                           if (list.size() >= maxSequenceLength) return false;
                           list.push_back({type, specialType, specialLocation});
                           Told({Input::Kind::BlockDetail, index, list.back()});
                           return true;
                       });
}

NetPlayerManager::~NetPlayerManager() = default;

// False when no GameNetworkControl is shared, so the guards built on it turn server work into a
// no-op outside a network match. On a host both this and clientRuns are true.
bool NetPlayerManager::serverRuns() const {
    auto* control = engine().GetShared<GameNetworkControl>();
    return control && control->manager().server();
}

bool NetPlayerManager::clientRuns() const {
    auto* control = engine().GetShared<GameNetworkControl>();
    return control && control->manager().client();
}

void NetPlayerManager::Awake() {
    engine().SetShared(this);
    // This device's board and the copy of the other player's, as the scene made them.
    if (GameStateManager* match = GameStateManager::Of(engine())) {
        for (BoardController* board : {match->board1, match->board2}) {
            if (board) BindBoard(*board);
        }
    }
}

void NetPlayerManager::BindBoard(BoardController& board) {
    board.netManager = this;
    // The callbacks below capture this reference rather than a bare pointer, because they can be
    // called after the manager is gone. The two then answer differently: players count as not
    // initialised, while a block counts as present, so a board does not wait for details that can
    // no longer come.
    engine::Ref<NetPlayerManager> self(this);
    if (auto* network = board.node().GetComponent<NetworkBoard>()) {
        network->allPlayersInitialized = [self] { return self && self->allPlayersInitialized(); };
        // A board draws a block only once its detail has arrived here.
        BoardController* reader = &board;
        network->hasBlockSequence = [self, reader](int index) {
            return !self || self->HasBlockSequence(index, reader);
        };
    }
    if (board.side && board.side->sequence) board.side->sequence->netManager = this;
}

void NetPlayerManager::Start() {
    GameNetworkControl& control = GameNetworkControl::share(engine());
    netlayer::NetworkManager& manager = control.manager();
    // Registration comes before the server's wait below, which ends in remote calls on this
    // object; registered_ keeps it to one time.
    if (!registered_ && manager.isNetworkActive()) {
        registered_ = true;
        manager.RegisterSceneObject(sceneKey, *this);
    }
    if (manager.server()) {
        if (useServerUI) useServerUI();
        ServerWaitingPlayerLogin();
    }
    if (manager.client()) {
        ShowWelcomeMessage();
        CheckClientPlayerLogin();
    }
}

void NetPlayerManager::OnDestroy() {
    // Clears the slot only while it still points here, so a manager that has since taken the place
    // is not removed.
    if (engine().GetShared<NetPlayerManager>() == this)
        engine().SetShared<NetPlayerManager>(nullptr);
}

// --- players ---

void NetPlayerManager::PlayerLogin(NetPlayerData* player, bool islocal) {
    if (!player) return;
    playersRoom_.push_back(player);
    if (islocal) localPlayer_ = player;
}

// Any logged-in player's exit shows the connection notice and leaves the list, but only a real
// departure during a running match ends it. Both playerLeft_ and isGameover are set before
// onPlayerLeft runs, so a second logout, even one raised from that callback, does not report
// again.
void NetPlayerManager::PlayerLogout(NetPlayerData* player, bool departed) {
    auto it = std::find(playersRoom_.begin(), playersRoom_.end(), player);
    if (it == playersRoom_.end()) return;
    if (player->remoteBoard) player->remoteBoard->ShowLossConnectionMessage();
    playersRoom_.erase(it);
    if (localPlayer_ == player) localPlayer_ = nullptr;
    if (!departed || playerLeft_ || !state || state->isGameover) return;
    // A board that can no longer move is a dead end: the match ends here at once, and the own
    // board sends nothing more.
    playerLeft_ = true;
    state->isGameover = true;
    if (onPlayerLeft) onPlayerLeft(thisDeviceLeaves_);
}

NetPlayerData* NetPlayerManager::PlayerWithIndex(int playerIndex) const {
    for (NetPlayerData* player : playersRoom_)
        if (player->playerIndex() == playerIndex) return player;
    return nullptr;
}

// --- copies that disagree ---

void NetPlayerManager::Disagreed(const OutOfSync& outOfSync) {
    // Only the first disagreement is kept and reported. Later copies still raise resyncs in
    // TookServerCopy.
    if (outOfSync_) return;
    outOfSync_ = outOfSync;
    if (onOutOfSync) onOutOfSync(outOfSync);
}

void NetPlayerManager::TookServerCopy(const NetPlayerData& player, int operations,
                                      const replay::BoardHashes& before, const BoardState& state) {
    ++resyncs;
    Told({Input::Kind::BoardCopy, player.isLocalPlayer() ? 0 : 1, {}, 0, false, &state});
    OutOfSync found;
    found.board = player.playerIndex();
    found.ownBoard = player.isLocalPlayer();
    found.playerName = player.playerName();
    found.operations = operations;
    found.device = before;
    if (const BoardController* board = player.boundBoard()) {
        // The board must already hold the server's copy at this point: hashing it now gives the
        // server's side, while `before` carries the hashes of what this device had. Called
        // earlier, both sides would match and no section could be told.
        found.server = BoardSyncCheck::HashesOf(*board);
        found.section = BoardSyncCheck::SectionOf(before, found.server);
    }
    Disagreed(found);
}

void NetPlayerManager::CloseOutOfSync(netlayer::ConnectionId connection) {
    auto* control = engine().GetShared<GameNetworkControl>();
    netlayer::NetworkServer* server = control ? control->manager().server() : nullptr;
    if (server) server->CloseWithNotice(connection, battle_messages::closedOutOfSyncNotice);
}

void NetPlayerManager::ClosedOutOfSync() {
    if (closedOutOfSync_ || !state || state->isGameover) return;
    closedOutOfSync_ = true;
    // Over here, lost: the own board sends nothing more.
    state->isGameover = true;
    if (onClosedOutOfSync) onClosedOutOfSync();
}

// --- attacks ---

void NetPlayerManager::SendAttackByType(int type, int fromPlayerIndex) {
    // The target is the other one of exactly two players, whatever their login order: with indexes
    // 1 and 0 in the room and an attack from 0, the first entry does not match, so it is the
    // target. RaiseBoardCall, not a plain remote call, keeps the sync check's count of board calls
    // right.
    if (!serverRuns() || playersRoom_.size() != 2) return;
    NetPlayerData* target =
        fromPlayerIndex == playersRoom_[0]->playerIndex() ? playersRoom_[1] : playersRoom_[0];
    target->RaiseBoardCall(battle_messages::RpcReceiveAttackByType, type);
}

void NetPlayerManager::SendAttackAddLine(int numberOfLine, int fromPlayerIndex) {
    if (!serverRuns() || playersRoom_.size() != 2) return;
    NetPlayerData* target =
        fromPlayerIndex == playersRoom_[0]->playerIndex() ? playersRoom_[1] : playersRoom_[0];
    target->RaiseBoardCall(battle_messages::RpcReceiveAttackAddLine, numberOfLine);
}

// --- blocks ---

int NetPlayerManager::ListFor(const BoardController* board) const {
    // With the option off, both boards read list 0 and get the same blocks. With it on, player
    // index 0 reads list 0 and any other index list 1; a board with no player yet falls back to
    // list 0.
    if (!useDifferentBlockSequence_) return 0;
    const NetPlayerData* player = board ? board->netPlayer : nullptr;
    return player && player->playerIndex() != 0 ? 1 : 0;
}

bool NetPlayerManager::HasBlockSequence(int index, BoardController* board) const {
    // Without a client the wait would have no purpose, as GetBlockSequence gives a zero detail
    // there without looking at the lists.
    if (!clientRuns()) return true;
    const auto& list = ListFor(board) != 0 ? sequence1_ : sequence0_;
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

BlockSequenceDetail NetPlayerManager::GetBlockSequence(int index, BoardController* board) {
    if (!clientRuns()) return BlockSequenceDetail{0, 0, 0};
    const int number = ListFor(board);
    const std::vector<BlockSequenceDetail>& list = List(number);
    // Only the board this device controls asks, so the copy of the other player's board does not
    // request the same blocks twice. Each read asks for at most one detail: if bufferSize were 10,
    // reading index 5 from a list of 14 asks, since 14 < 15, and from a list of 15 does not. The
    // widened sum cannot overflow for a large index.
    if (board && board->isNetworkMaster && board->netPlayer &&
        static_cast<long long>(list.size()) < static_cast<long long>(index) + bufferSize) {
        board->netPlayer->CmdRequestNextBlockSequence(number);
    }
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        // Not arrived yet: boards wait on HasBlockSequence before they draw. A read that cannot
        // wait (a hold swap into an empty slot) gets a plain block, never a read past the list.
        return BlockSequenceDetail{};
    }
    return list[static_cast<std::size_t>(index)];
}

void NetPlayerManager::RaiseDetail(int index, const BlockSequenceDetail& detail) {
    // Counted at sending, not arrival, so requests made while calls are still under way cannot
    // push a list past maxSequenceLength.
    ++raised_[index != 0 ? 1 : 0];
    SendRemoteCall(battle_messages::RpcUpdateNextBlockSequence, index, detail.type,
                   detail.specialType, detail.specialLocation);
}

void NetPlayerManager::RequestNextBlockSequence(int index) {
    if (!serverRuns() || !sequenceGenerator) return;
    // The server's own lists grow with the remote calls, like every device's, a frame later.
    if (raised_[index != 0 ? 1 : 0] >= maxSequenceLength) return;
    RaiseDetail(index, sequenceGenerator->GenerateSequence());
}

void NetPlayerManager::SetUseDifferentBlockSequence(bool value) {
    useDifferentBlockSequence_ = value;
    SetDirtyBit(useDifferentBlockSequenceBit);
}

// The order matters to the receivers: garbage patterns, speed and attack settings go out first,
// then the block details, and the completion call last. With separate sequences the one generator
// feeds both lists in turn, so list 0 gets its 1st, 3rd and 5th results and list 1 the 2nd, 4th
// and 6th.
void NetPlayerManager::GenerateInitialSequence() {
    if (!serverRuns()) return;
    for (NetPlayerData* player : playersRoom_)
        player->InitializeData();
    GameDetailConfig& config = GameDetailConfig::share(engine());
    SendRemoteCall(battle_messages::RpcUseServerState, config.GameSpeed(), config.isAttackOn());
    SetUseDifferentBlockSequence(config.useDifferentBlockSequence());
    for (int i = 0; i < bufferSize; ++i) {
        if (!sequenceGenerator) break;
        RaiseDetail(0, sequenceGenerator->GenerateSequence());
        if (useDifferentBlockSequence_) RaiseDetail(1, sequenceGenerator->GenerateSequence());
    }
    SendRemoteCall(battle_messages::RpcSequenceInitialCompleted);
}

// The first state is the bare flag; later updates put the dirty mask in front, and write it even
// when it is zero. OnDeserialize must read in the same layout.
bool NetPlayerManager::OnSerialize(netlayer::NetWriter& writer, bool initialState) {
    if (initialState) {
        writer.WriteBool(useDifferentBlockSequence_);
        return true;
    }
    const std::uint32_t mask = syncVarDirtyBits();
    writer.WritePackedUInt32(mask);
    if (mask & useDifferentBlockSequenceBit) writer.WriteBool(useDifferentBlockSequence_);
    return (mask & useDifferentBlockSequenceBit) != 0;
}

void NetPlayerManager::OnDeserialize(netlayer::NetReader& reader, bool initialState) {
    // Preset so that the initial state, which carries no mask, still reads the flag. A failed read
    // returns before the assignment and leaves the old value.
    std::uint32_t mask = useDifferentBlockSequenceBit;
    if (!initialState && !reader.ReadPackedUInt32(mask)) return;
    bool value = useDifferentBlockSequence_;
    if ((mask & useDifferentBlockSequenceBit) && !reader.ReadBool(value)) return;
    useDifferentBlockSequence_ = value;
}

// --- start ---

void NetPlayerManager::ShowWelcomeMessage() {
    if (clientRuns() && message) message("k_areyouready", messageTime);
}

engine::Routine NetPlayerManager::CheckClientPlayerLogin() {
    if (!clientRuns()) co_return;
    float timer = 0;
    // This wait has no time limit: the expected player count comes from the first player, so
    // nothing can be compared before one logs in. The timer runs only in the second loop, after
    // which the count is set to those really present.
    while (playersRoom_.empty())
        co_await engine::EndOfFrame();
    numberOfPlayer_ = playersRoom_.front()->numberOfPlayer();
    while (static_cast<int>(playersRoom_.size()) != numberOfPlayer_ && timer < timeOutConstant) {
        co_await engine::EndOfFrame();
        timer += engine::Engine::deltaTime();
    }
    numberOfPlayer_ = static_cast<int>(playersRoom_.size());
    // Timed out before our own player logged in: nobody to report through; the server's own
    // limit starts the match without our report.
    if (localPlayer_) localPlayer_->CmdAllClientReady();
}

// Waits first for the room to fill, then for each player present to be ready, with a fresh time
// limit for each. If timeOutConstant were 10 and startDelay 3, the match would start after about
// 23 seconds at the latest. A room still empty after the first wait passes the second at once, as
// all_of is true for an empty range.
engine::Routine NetPlayerManager::ServerWaitingPlayerLogin() {
    if (!serverRuns()) co_return;
    const int roomSize = GameNetworkControl::share(engine()).playerNumberCount;
    float timer = 0;
    while (static_cast<int>(playersRoom_.size()) != roomSize && timer < timeOutConstant) {
        co_await engine::EndOfFrame();
        timer += engine::Engine::deltaTime();
    }
    timer = 0;
    for (;;) {
        const bool allReady = std::all_of(playersRoom_.begin(), playersRoom_.end(),
                                          [](NetPlayerData* p) { return p->allClientReady(); });
        if (allReady) break;
        co_await engine::EndOfFrame();
        timer += engine::Engine::deltaTime();
        if (timer >= timeOutConstant) break;
    }
    co_await engine::Seconds(startDelay);
    SendRemoteCall(battle_messages::RpcShowStartMessage);
    GenerateInitialSequence();
}
