#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/BlockSequence.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "net/layer/NetworkObject.h"
#include "rules/BlockSequenceDetail.h"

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
    void PlayerLogout(NetPlayerData* player);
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

    // --- set with the scene ---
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
};
