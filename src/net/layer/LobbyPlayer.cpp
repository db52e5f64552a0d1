/*
 * Shares a lobby player's slot and ready flag over the network. The setters change a value and
 * mark the layer dirty, OnSerialize writes both values, and OnDeserialize reads and applies them
 * at the other end.
 */
#include "net/layer/LobbyPlayer.h"

#include "net/layer/LayerMessages.h"

namespace netlayer {

// Sends the wish only; readyToBegin_ stays as it is here.
bool LobbyPlayer::SendReady(bool ready) {
    NetWriter payload;
    layer_messages::lobbyReady.Write(payload, ready);
    return SendLayerMessage(layer_messages::lobbyReady.kind, payload);
}

void LobbyPlayer::SetSlot(int slot) {
    slot_ = slot;
    SetLayerDirty();
}

void LobbyPlayer::SetReadyToBegin(bool ready) {
    // A repeated value neither marks the layer dirty nor calls OnClientReady.
    if (readyToBegin_ == ready) return;
    readyToBegin_ = ready;
    SetLayerDirty();
    OnClientReady(ready);
}

bool LobbyPlayer::OnSerialize(NetWriter& writer, bool initialState) {
    // A negative slot travels as 0, since the packed form is unsigned.
    writer.WritePackedUInt32(static_cast<std::uint32_t>(slot_ < 0 ? 0 : slot_));
    writer.WriteBool(readyToBegin_);
    return initialState || layerDirty();
}

bool LobbyPlayer::ReadLobbyState(NetReader& reader, LobbyState& state) {
    std::uint32_t slot = 0;
    bool ready = false;
    if (!reader.ReadPackedUInt32(slot) || !reader.ReadBool(ready)) return false;
    // Checked before the cast to int; `state` stays untouched on failure.
    if (slot >= kMaxSlots) {
        reader.Fail();
        return false;
    }
    state = {static_cast<int>(slot), ready};
    return true;
}

void LobbyPlayer::ApplyLobbyState(const LobbyState& state) {
    slot_ = state.slot;
    if (state.ready != readyToBegin_) {
        readyToBegin_ = state.ready;
        OnClientReady(state.ready);
    }
}

void LobbyPlayer::OnDeserialize(NetReader& reader, bool) {
    LobbyState state;
    if (ReadLobbyState(reader, state)) ApplyLobbyState(state);
}

}  // namespace netlayer
