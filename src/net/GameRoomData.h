#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "net/layer/LobbyPlayer.h"

namespace engine {
class Node;
}

// One player's record in the game room, on every device: the layer's slot and ready flag, then
// the player's name (the device model name of its device) and the room size.
class GameRoomData final : public engine::Component, public netlayer::LobbyPlayer {
public:
    static constexpr std::uint32_t playerNameBit = 1;
    static constexpr std::uint32_t numberOfPlayerBit = 2;
    static constexpr float readyDelay = 0.2f;
    static constexpr int maxNumberOfPlayer = 64;

    GameRoomData();
    ~GameRoomData() override;

    // Made on a node of its own that survives scene changes.
    static GameRoomData& Create(engine::Engine& engine);

    const std::string& playerName() const { return playerName_; }
    // Server: the record's player has sent its name.
    bool nameReceived() const { return nameReceived_; }
    // Server: when the record's player joined the room (engine seconds).
    double joinedAt = 0;
    int numberOfPlayer() const { return numberOfPlayer_; }
    void SetNumberOfPlayer(int number);
    engine::Node* label() const { return label_.get(); }

    void CmdUpdatePlayerName(const std::string& nameOfPlayer);
    void SendIamReady();
    void ChangePlayerNameLabel(const std::string& labelName);

    bool OnSerialize(netlayer::NetWriter& writer, bool initialState) override;
    void OnDeserialize(netlayer::NetReader& reader, bool initialState) override;

protected:
    void OnStartClient() override;
    void OnNetworkDestroy() override;
    void OnDestroy() override;

private:
    void SetPlayerName(const std::string& name);

    std::string playerName_;
    bool nameReceived_ = false;
    int numberOfPlayer_ = 0;
    engine::Ref<engine::Node> label_;
    bool labelReturned_ = false;
};
