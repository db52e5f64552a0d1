#include "net/layer/LobbyPlayer.h"

#include "net/layer/LayerMessages.h"

namespace netlayer {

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
    if (readyToBegin_ == ready) return;
    readyToBegin_ = ready;
    SetLayerDirty();
    OnClientReady(ready);
}

bool LobbyPlayer::OnSerialize(NetWriter& writer, bool initialState) {
    writer.WritePackedUInt32(static_cast<std::uint32_t>(slot_ < 0 ? 0 : slot_));
    writer.WriteBool(readyToBegin_);
    return initialState || layerDirty();
}

void LobbyPlayer::OnDeserialize(NetReader& reader, bool) {
    std::uint32_t slot = 0;
    bool ready = false;
    if (!reader.ReadPackedUInt32(slot) || !reader.ReadBool(ready)) return;
    if (slot >= kMaxSlots) {
        reader.Fail();
        return;
    }
    slot_ = static_cast<int>(slot);
    if (ready != readyToBegin_) {
        readyToBegin_ = ready;
        OnClientReady(ready);
    }
}

}  // namespace netlayer
