#pragma once

#include "net/layer/NetworkObject.h"

namespace netlayer {

// One player's record in the lobby, on every device. Its state begins with the layer's part
// (slot number and ready flag); a game's record derives from it, calls OnSerialize first and
// writes its own part after it, and reads the layer's part with ReadLobbyState, then its own,
// applying the layer's part (ApplyLobbyState) only once the whole state has been read.
class LobbyPlayer : public NetworkObject {
public:
    static constexpr int kMaxSlots = 64;

    int slot() const { return slot_; }
    bool readyToBegin() const { return readyToBegin_; }

    // From the owning client: this player is (or is no more) ready to begin.
    bool SendReadyToBegin() { return SendReady(true); }
    bool SendNotReady() { return SendReady(false); }

    // The layer's part: slot (packed) and ready flag (one byte), in the full state and in every
    // update; an update reports a change when either changed.
    bool OnSerialize(NetWriter& writer, bool initialState) override;
    void OnDeserialize(NetReader& reader, bool initialState) override;

    // Runs on every device when the ready flag has changed (on the host once).
    virtual void OnClientReady(bool readyState) { (void)readyState; }

protected:
    // The layer's part of a state, read but not yet taken: a state found malformed further on
    // changes nothing.
    struct LobbyState {
        int slot = 0;
        bool ready = false;
    };
    // False (the reader failed) when the part is cut short or names a slot no lobby has.
    static bool ReadLobbyState(NetReader& reader, LobbyState& state);
    void ApplyLobbyState(const LobbyState& state);

private:
    friend class NetworkLobby;
    bool SendReady(bool ready);
    void SetSlot(int slot);
    void SetReadyToBegin(bool ready);

    int slot_ = -1;
    bool readyToBegin_ = false;
};

}  // namespace netlayer
