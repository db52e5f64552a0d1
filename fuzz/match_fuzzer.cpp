// A network battle of two devices in memory: a real host and a real joiner, their match started.
// The fuzzer writes messages on the joiner's link as the joiner (commands on its own player
// object and on every other object, lobby messages), and on the host's link to the joiner as the
// server (remote calls, spawns, state updates, despawns, scene orders and notices), so that every
// command, remote call, lobby message and state update of the game is decoded on a real device.
//
// Input: records of a control byte (bit 0: as the server to the joiner, else as the joiner;
// bits 1-2: frames to step first, at most 8 in all) and a message (PeerMessages.h). Both devices
// step two frames at the end.
//
// Building a match takes some hundred frames, so one match serves input after input until it
// is over (a board topped out, the joiner closed or gone from the battle); TESSILO_FUZZ_FRESH=1
// builds a new one for every input, to replay a finding from nothing.
//
// TESSILO_FUZZ_RECORD=FOLDER plays one match and writes what the devices sent as seeds:
// FOLDER/lobby (up to the match's start) and FOLDER/match (that, and 20 s of play).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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

class Match {
public:
    explicit Match(Traffic* record = nullptr)
        : host(network, 1, "Host"), joiner(network, 2, "Joiner") {
        host.recordTo = record;
        joiner.recordTo = record;
        host.control->CreateBattle(2);
        Step();
        Step();
        joiner.control->JoinBattle("127.0.0.1");
        for (int i = 0; i < 900 && !Started(); ++i)
            Step();
        if (!Started()) SetUpFailed("the match did not start", host, joiner);
        joinerConnection = host.tap->peers.front();
    }

    void Step() {
        host.engine().Step();
        joiner.engine().Step();
    }
    bool Started() {
        return host.inBattle() && joiner.inBattle() && host.match() && joiner.match() &&
               host.match()->allPlayersInitialized() && joiner.match()->allPlayersInitialized() &&
               host.boardsPlaying(true) && joiner.boardsPlaying(true) && host.tap && joiner.tap &&
               host.tap->peers.size() == 1;
    }
    // Whether the next input still finds a match to play on.
    void SendAsServer(const std::vector<std::uint8_t>& message) {
        host.tap->Send(joinerConnection, message);
    }
    void SendAsJoiner(const std::vector<std::uint8_t>& message) { joiner.tap->Send(1, message); }
    void TrimLogs() {
        host.TrimLog();
        joiner.TrimLog();
    }
    bool Usable() {
        return host.inBattle() && joiner.inBattle() && host.boardsPlaying(false) &&
               joiner.boardsPlaying(false) && host.tap->peers.size() == 1 &&
               host.tap->peers.front() == joinerConnection && joiner.tap->peers.size() == 1;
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
    Device joiner;
    netlayer::ConnectionId joinerConnection = netlayer::kNoConnection;
};

std::unique_ptr<Match> match;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* folder = std::getenv("TESSILO_FUZZ_RECORD");
    if (!folder || !*folder) return 0;
    Traffic setUp;
    Traffic play;
    {
        Match recorded(&setUp);
        recorded.host.tap->record = &play;
        recorded.joiner.tap->record = &play;
        for (int i = 0; i < 600; ++i)
            recorded.Step();
        recorded.host.tap->record = nullptr;
        recorded.joiner.tap->record = nullptr;
    }
    const std::filesystem::path to(folder);
    WriteSeeds(to / "lobby", "recorded-setup", setUp);
    WriteSeeds(to / "match", "recorded-setup", setUp);
    WriteSeeds(to / "match", "recorded-play", play);
    std::cout << "recorded " << setUp.size() << " messages of the set-up and " << play.size()
              << " of play in " << folder << "\n";
    std::exit(0);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::PlayInput(match, "match_fuzzer: matches built", data, size, kMaxFrames);
    return 0;
}
