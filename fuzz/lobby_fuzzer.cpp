// The game room of a network battle, in memory: a real host that has created a battle for two,
// with a joiner whose connection the fuzzer writes (the owner of its own lobby record: its name
// command, ready messages, scene reports and anything else), and a real joining device whose
// server the fuzzer plays (spawns of lobby records and players, their state updates, remote
// calls, scene orders, notices).
//
// Input: records of a control byte (bit 0: as the server to the joining device, else as the
// joiner to the host; bits 1-2: frames to step first, at most 8 in all) and a message
// (PeerMessages.h). Every device steps two frames at the end.
//
// One room serves input after input while both devices are still in it and connected;
// TESSILO_FUZZ_FRESH=1 builds a new one for every input, to replay a finding from nothing.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "fuzz/GameDevices.h"
#include "net/layer/NetworkObject.h"
#include "net/layer/NetworkServer.h"

namespace {

using namespace fuzzing;

// Frames an input may step besides the two at its end: a frame of two engines costs far more
// than a message, and what spans more frames is reached over several inputs of one match.
constexpr int kMaxFrames = 8;

constexpr std::uint16_t kServedPort = kPort + 1;

class Room {
public:
    Room()
        : host(network, 1, "Host"),
          device(network, 2, "Joiner", kServedPort),
          served(network.Listen(kServedPort, [this] { return device.engine().frame(); })) {
        host.control->CreateBattle(2);
        Step();
        joiner = network.Connect(kPort, [this] { return host.engine().frame(); });
        device.control->JoinBattle("127.0.0.1");
        for (int i = 0; i < 30 && !Usable(); ++i)
            Step();
        if (!Usable()) SetUpFailed("the room did not open", host, device);
    }

    void Step() {
        host.engine().Step();
        device.engine().Step();
        // What the host answers the joiner, and what the device sends its server, is read and
        // dropped: the fuzzer writes the other side.
        events.clear();
        if (joiner) joiner->Service(events);
        for (const auto& event : events) {
            if (event.type == netlayer::TransportEvent::Type::Disconnected) joinerOpen = false;
            if (event.type == netlayer::TransportEvent::Type::Connected) joinerOpen = true;
        }
        events.clear();
        served->Service(events);
        for (const auto& event : events) {
            if (event.type == netlayer::TransportEvent::Type::Connected)
                deviceConnection = event.connection;
            if (event.type == netlayer::TransportEvent::Type::Disconnected)
                deviceConnection = netlayer::kNoConnection;
        }
    }
    // Whether the next input still finds the room: both devices in it and linked.
    void SendAsServer(const std::vector<std::uint8_t>& message) {
        served->Send(deviceConnection, message);
    }
    void SendAsJoiner(const std::vector<std::uint8_t>& message) { joiner->Send(1, message); }
    void TrimLogs() {
        host.TrimLog();
        device.TrimLog();
    }
    bool Usable() const {
        return host.inLobby() && device.inLobby() && joinerOpen &&
               deviceConnection != netlayer::kNoConnection && device.control->isNetworkActive() &&
               host.control->isNetworkActive();
    }
    std::vector<netlayer::NetId> Objects() {
        std::vector<netlayer::NetId> ids;
        if (netlayer::NetworkServer* server = host.control->manager().server()) {
            for (netlayer::NetworkObject* object : server->objects())
                ids.push_back(object->netId());
        }
        return ids;
    }

    netlayer::MemoryNetwork network;
    Device host;
    Device device;
    std::unique_ptr<netlayer::Transport> served;  // the device's server, written by the fuzzer
    std::unique_ptr<netlayer::Transport> joiner;  // the joiner's link to the host
    bool joinerOpen = false;
    netlayer::ConnectionId deviceConnection = netlayer::kNoConnection;
    std::vector<netlayer::TransportEvent> events;
};

std::unique_ptr<Room> room;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::PlayInput(room, "lobby_fuzzer: rooms built", data, size, kMaxFrames);
    return 0;
}
