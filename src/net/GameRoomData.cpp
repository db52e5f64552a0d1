/*
 * Keeps one player's name and the room size alike on all devices and shows the name on a room
 * label. The owning device sends its name as a command from OnStartClient; the server stores it
 * and marks it changed, OnSerialize writes it out, and OnDeserialize puts it on the other devices'
 * labels. The ready report follows the name after readyDelay.
 */
#include "net/GameRoomData.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/BattleMessages.h"
#include "net/GameNetworkControl.h"
#include "net/NetworkAddressControl.h"
#include "net/NetworkMenuHooks.h"

GameRoomData::GameRoomData() {
    RegisterCommand(battle_messages::CmdUpdatePlayerName, [this](const std::string& name) {
        ChangePlayerNameLabel(name);
        // CloseIdleJoiners spares a joiner only when this is set and it has also reported ready.
        nameReceived_ = true;
        // Marked here and not in SetPlayerName, which also runs on devices that merely receive the
        // name.
        SetDirtyBit(playerNameBit);
    });
}

GameRoomData::~GameRoomData() = default;

GameRoomData& GameRoomData::Create(engine::Engine& engine) {
    engine::Node& node = engine.CreateNode("GameRoomData");
    engine.DontDestroyOnLoad(node);
    return node.AddComponent<GameRoomData>();
}

void GameRoomData::SetNumberOfPlayer(int number) {
    numberOfPlayer_ = number;
    SetDirtyBit(numberOfPlayerBit);
}

void GameRoomData::SetPlayerName(const std::string& name) {
    playerName_ = name;
}

void GameRoomData::CmdUpdatePlayerName(const std::string& nameOfPlayer) {
    SendCommand(battle_messages::CmdUpdatePlayerName, nameOfPlayer);
}

void GameRoomData::SendIamReady() {
    SendReadyToBegin();
}

void GameRoomData::ChangePlayerNameLabel(const std::string& labelName) {
    SetPlayerName(labelName);
    // The name is kept even when no label is held; OnStartClient shows it once one has been taken.
    if (engine::Node* held = label_.get()) {
        if (!held->text) held->text.emplace();
        held->text->text = labelName;
    }
}

bool GameRoomData::OnSerialize(netlayer::NetWriter& writer, bool initialState) {
    const bool layerChanged = LobbyPlayer::OnSerialize(writer, initialState);
    if (initialState) {
        writer.WriteString(playerName_);
        writer.WritePackedUInt32(static_cast<std::uint32_t>(numberOfPlayer_));
        return true;
    }
    // An update carries a mask and then only the changed fields, name before number: a new name
    // alone is mask 1 and the string. The first state has both fields and no mask. OnDeserialize
    // must read in exactly this order.
    const std::uint32_t mask = syncVarDirtyBits();
    writer.WritePackedUInt32(mask);
    if (mask & playerNameBit) writer.WriteString(playerName_);
    if (mask & numberOfPlayerBit)
        writer.WritePackedUInt32(static_cast<std::uint32_t>(numberOfPlayer_));
    return layerChanged || (mask & (playerNameBit | numberOfPlayerBit)) != 0;
}

void GameRoomData::OnDeserialize(netlayer::NetReader& reader, bool initialState) {
    // The whole state is read before any of it is taken.
    LobbyState lobby;
    if (!ReadLobbyState(reader, lobby)) return;
    std::uint32_t mask = playerNameBit | numberOfPlayerBit;
    if (!initialState && !reader.ReadPackedUInt32(mask)) return;
    std::string name;
    std::uint32_t number = 0;
    if ((mask & playerNameBit) && !reader.ReadString(name)) return;
    if ((mask & numberOfPlayerBit) && !reader.ReadPackedUInt32(number)) return;
    // A negative size fails here too, since it was written as unsigned: -1 arrives as 4294967295.
    if (number > maxNumberOfPlayer) {
        reader.Fail();
        return;
    }
    ApplyLobbyState(lobby);
    if (mask & playerNameBit) {
        // The label is not taken until OnStartClient, so the first state only stores the name.
        if (initialState) {
            SetPlayerName(name);
        } else {
            ChangePlayerNameLabel(name);
        }
    }
    if (mask & numberOfPlayerBit) numberOfPlayer_ = static_cast<int>(number);
}

void GameRoomData::OnStartClient() {
    GameNetworkControl& control = GameNetworkControl::share(engine());
    if (NetworkMenuHooks* menus = control.menus) {
        menus->CreateGameroomSpace(numberOfPlayer_);
        label_ = menus->RequestGameroomPlayerLabel();
    }
    if (hasAuthority()) {
        // Only the owner's device names the player, and it does so before reporting ready.
        CmdUpdatePlayerName(NetworkAddressControl::share(engine()).payload());
        Invoke([this] { SendIamReady(); }, readyDelay);
    }
    if (!playerName_.empty()) ChangePlayerNameLabel(playerName_);
}

void GameRoomData::OnNetworkDestroy() {
    engine().Destroy(node());
}

void GameRoomData::OnDestroy() {
    // Looks the control up without share(), which would create a new one during shutdown.
    auto* control = engine().GetShared<GameNetworkControl>();
    if (control && control->menus && label_)
        control->menus->RemoveGameroomPlayerLabel(label_.get());
    label_.reset();
}
