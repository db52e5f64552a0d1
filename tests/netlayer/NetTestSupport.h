#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "net/layer/MemoryNetwork.h"
#include "net/layer/NetworkManager.h"
#include "net/layer/NetworkObject.h"

namespace netlayer::testing {

// What a transport has for its caller now.
inline std::vector<TransportEvent> Drain(Transport& t) {
    std::vector<TransportEvent> events;
    t.Service(events);
    return events;
}

// The frame counter the devices of one test share, as two engines stepped in lockstep would.
struct FrameCounter {
    std::int64_t value = 0;
    // The clock holds a pointer to this counter, so the counter must not move or go away while a
    // clock is in use.
    FrameClock clock() {
        return [this] { return value; };
    }
};

// A networked object with the state layout the game's objects use: a full state field by
// field, then updates of a dirty mask written once and the fields whose bits are set.
class TestObject final : public NetworkObject {
public:
    static constexpr std::uint32_t kScoreBit = 1;
    static constexpr std::uint32_t kNameBit = 2;
    static constexpr std::uint32_t kFlagBit = 4;

    TestObject() {
        RegisterCommand("CmdSetScore", [this](NetReader& r) {
            std::int32_t value = 0;
            // A command too short to hold the number returns false before anything is changed or
            // counted.
            if (!r.ReadInt32(value)) return false;
            SetScore(value);
            ++commandsRun;
            return true;
        });
        RegisterRemoteCall("RpcHit", [this](NetReader& r) {
            std::int32_t value = 0;
            if (!r.ReadInt32(value)) return false;
            hits.push_back(value);
            // Keeps the score as it was when the hit ran, so a test can tell whether a state
            // update was applied before or after the call.
            scoresAtHits.push_back(score);
            return true;
        });
    }

    void SetScore(std::int32_t value) {
        // The bit is set even when the value stays the same. Writing the field directly sets no
        // bit, so an update would leave it out.
        score = value;
        SetDirtyBit(kScoreBit);
    }
    void SetName(std::string value) {
        name = std::move(value);
        SetDirtyBit(kNameBit);
    }
    void SetFlag(bool value) {
        flag = value;
        SetDirtyBit(kFlagBit);
    }

    bool OnSerialize(NetWriter& w, bool initialState) override {
        if (initialState) {
            w.WriteInt32(score);
            w.WriteString(name);
            w.WriteBool(flag);
            return true;
        }
        // The mask goes first because the reader needs it to know which fields follow. After
        // SetScore and SetFlag it is 1 + 4 = 5, followed by the score and the flag but no name.
        // With no bits set the result is false: nothing to send.
        std::uint32_t mask = syncVarDirtyBits();
        w.WritePackedUInt32(mask);
        if (mask & kScoreBit) w.WriteInt32(score);
        if (mask & kNameBit) w.WriteString(name);
        if (mask & kFlagBit) w.WriteBool(flag);
        return mask != 0;
    }

    void OnDeserialize(NetReader& r, bool initialState) override {
        // A full state carries no mask, so all three bits are preset and the reads below serve
        // both forms. Their order must match OnSerialize.
        std::uint32_t mask = kScoreBit | kNameBit | kFlagBit;
        if (initialState) {
            ++fullReads;
        } else {
            ++updateReads;
            if (!r.ReadPackedUInt32(mask)) return;
            lastMask = mask;
        }
        if (mask & kScoreBit) r.ReadInt32(score);
        if (mask & kNameBit) r.ReadString(name);
        if (mask & kFlagBit) r.ReadBool(flag);
    }

    void OnStartClient() override { ++clientStarts; }
    void OnStartAuthority() override { ++authorityStarts; }
    void OnNetworkDestroy() override {
        ++destroyed;
        if (onDestroy) onDestroy();
    }

    std::int32_t score = 0;
    std::string name;
    bool flag = false;
    std::vector<std::int32_t> hits;
    std::vector<std::int32_t> scoresAtHits;  // the score each hit met
    int commandsRun = 0;
    int fullReads = 0;
    int updateReads = 0;
    std::uint32_t lastMask = 0;
    int clientStarts = 0;
    int authorityStarts = 0;
    int destroyed = 0;
    std::function<void()> onDestroy;
};

// One device: its log, its network manager and the objects its client made.
struct Device {
    explicit Device(FrameCounter& frame, std::size_t maxConnections = 4, int offenceLimit = 3)
        : manager({frame.clock(), &log, maxConnections, offenceLimit}) {
        manager.RegisterFactory("TestObject", [this]() -> NetworkObject* {
            // The manager gets a plain pointer while made owns the object, so a test can still
            // read its counters after the network has destroyed it.
            made.push_back(std::make_unique<TestObject>());
            return made.back().get();
        });
    }

    // Null when the device has no client or when the object found is not a TestObject.
    TestObject* Seen(NetId id) const {
        return manager.client() ? dynamic_cast<TestObject*>(manager.client()->Find(id)) : nullptr;
    }

    // Declared before the manager, which is built with a pointer to it.
    std::ostringstream log;
    NetworkManager manager;
    std::vector<std::unique_ptr<TestObject>> made;
};

// A frame of each device's network step: what has arrived is heard, then what the frame raised
// is sent.
inline void Step(FrameCounter& frame, std::initializer_list<Device*> devices, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
        ++frame.value;
        for (Device* d : devices) {
            d->manager.Service();
            d->manager.Flush();
        }
    }
}

// The server's id of its one remote connection.
inline ConnectionId RemoteConnection(const NetworkServer& server, std::size_t index = 0) {
    std::size_t seen = 0;
    for (ConnectionId c : server.connections()) {
        // Only remote connections raise the count, so index 1 means the second remote one wherever
        // the local one stands. With too few, the result is kNoConnection.
        if (!server.IsLocal(c) && seen++ == index) return c;
    }
    return kNoConnection;
}

inline std::vector<std::uint8_t> Message(MessageKind kind, std::uint32_t id, NetId netId,
                                         const NetWriter& args = NetWriter()) {
    NetWriter w;
    MessageHeader{kind, id, netId}.Write(w);
    w.WriteBytes(args.bytes());
    return {w.bytes().begin(), w.bytes().end()};
}

}  // namespace netlayer::testing
