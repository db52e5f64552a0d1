#pragma once

// Devices of a network battle for the game fuzz targets: headless engines with the game's lobby
// manager and its battle scene, joined by the layer's in-memory network, so that nothing leaves
// the process (discovery is off: no socket is opened). Each device's transport is a Tap, on which
// the target writes what the fuzzer says as that device, or as its server.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardController.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "fuzz/PeerMessages.h"
#include "net/GameNetworkControl.h"
#include "net/NetPlayerManager.h"
#include "net/NetworkAddressControl.h"
#include "net/layer/MemoryNetwork.h"
#include "scenes/Artwork.h"
#include "scenes/NetworkBattleScene.h"
#include "scenes/SoundBank.h"

namespace fuzzing {

inline constexpr const char* kLobbyScene = "FuzzLobby";
inline constexpr std::uint16_t kPort = 4000;

// The game's pictures and sounds, drawn and synthesised once for every engine of the run: a new
// engine makes them when its first scene is built, which costs more than hundreds of frames.
inline void GiveArtwork(engine::Engine& engine) {
    static const engine::TextureLibrary textures = [] {
        engine::TextureLibrary made;
        Artwork::Fill(made);
        return made;
    }();
    static const auto clips = [] {
        std::map<std::string, engine::AudioClip, std::less<>> made;
        SoundBank::Fill(made);
        return made;
    }();
    engine.textures() = textures;
    engine.audioClips() = clips;
}

class Device {
public:
    Device(netlayer::MemoryNetwork& network, std::uint64_t seed, const std::string& name,
           std::uint16_t port = kPort)
        : engine_(Options(seed, log_)) {
        engine_.SetAudio(std::make_unique<engine::HeadlessAudio>());
        GiveArtwork(engine_);
        engine_.RegisterScene(kLobbyScene, [](engine::Engine& e) { e.CreateNode("Lobby"); });
        network_battle::Register(engine_);
        engine_.LoadSceneNow(kLobbyScene);

        NetworkAddressControl::Settings discovery;
        discovery.broadcastAddress = "127.0.0.1";
        discovery.listenAddress = "127.0.0.1";
        discovery.deviceModelName = [name] { return name; };
        discovery.log = &log_;
        NetworkAddressControl::share(engine_).SetSettings(discovery);

        control = &GameNetworkControl::share(engine_);
        // The lobby goes without discovery: the target's devices find each other in memory.
        control->addressControl = nullptr;
        GameNetworkControl::Settings settings;
        settings.networkPort = port;
        settings.bindAddress = "127.0.0.1";
        settings.lobbyScene = kLobbyScene;
        settings.playScene = std::string(network_battle::sceneName);
        settings.log = &log_;
        settings.webPort = 0;  // the in-memory link alone
        engine::Engine* engine = &engine_;
        settings.transport = [this, &network, engine](
                                 bool server, const std::string&,
                                 std::uint16_t port) -> std::unique_ptr<netlayer::Transport> {
            netlayer::FrameClock clock = [engine] { return engine->frame(); };
            auto inner = server ? network.Listen(port, clock) : network.Connect(port, clock);
            if (!inner) return nullptr;
            auto tap = std::make_unique<Tap>(std::move(inner));
            tap->record = recordTo;
            tap->recordAsServer = server;
            this->tap = tap.get();
            return tap;
        };
        control->SetSettings(std::move(settings));
    }

    engine::Engine& engine() { return engine_; }
    bool inBattle() const { return engine_.sceneName() == network_battle::sceneName; }
    bool inLobby() const { return engine_.sceneName() == kLobbyScene; }
    NetPlayerManager* match() { return NetPlayerManager::share(engine_); }
    BoardController* board(const char* path) const {
        engine::Node* node = engine_.Find(path);
        return node ? node->GetComponent<BoardController>() : nullptr;
    }
    // Both boards have had their first block and neither is over (between two blocks a board
    // has none for a moment).
    bool boardsPlaying(bool withBlocks) const {
        for (const char* path : {"/MainBoard/PlayerBoard", "/OtherBoard/OtherBoard"}) {
            BoardController* b = board(path);
            if (!b || (withBlocks && !b->activeBlock()) || b->isGameOver) return false;
        }
        return true;
    }
    std::string log() const { return log_.str(); }
    // The diagnostics grow with every refused message; what a long run keeps is bounded.
    void TrimLog() {
        if (log_.tellp() > 1 << 16) log_.str({});
    }

    GameNetworkControl* control = nullptr;
    Tap* tap = nullptr;  // the transport, once the device has started its part of the network
    Traffic* recordTo = nullptr;  // set before the network starts: what the device sends

private:
    static engine::Engine::Options Options(std::uint64_t seed, std::ostringstream& log) {
        engine::Engine::Options o;
        o.seed = seed;
        o.diagnostics = &log;
        return o;
    }

    std::ostringstream log_;
    engine::Engine engine_;
};

// Stops the run with what the devices said: the set-up the targets rely on did not happen.
[[noreturn]] inline void SetUpFailed(const char* what, const Device& a, const Device& b) {
    std::cerr << "fuzz set-up failed: " << what << "\n--- host\n"
              << a.log() << "\n--- joiner\n"
              << b.log() << "\n";
    std::abort();
}

// One input of a target that keeps its world (a room, a match) while it stays usable, and makes
// it again only when it is not (or for every input with TESSILO_FUZZ_FRESH=1). The input is read
// as messages, each after up to three frames, written as the server (an odd control byte) or as
// the joiner; two more frames let the answers come. `World` has Usable(), Objects(), Step(),
// SendAsServer(message), SendAsJoiner(message) and TrimLogs(). How many were made is said at the
// end after `built` ("match_fuzzer: matches built"), which scripts/fuzz reports.
template <class World>
void PlayInput(std::unique_ptr<World>& world, const char* built, const std::uint8_t* data,
               std::size_t size, int maxFrames) {
    static const bool fresh = [] {
        const char* v = std::getenv("TESSILO_FUZZ_FRESH");
        return v && *v == '1';
    }();
    static int made = 0;
    static const char* said = built;
    if (fresh || !world || !world->Usable()) {
        if (made++ == 0) std::atexit([] { std::cerr << said << ": " << made << "\n"; });
        world.reset();
        world = std::make_unique<World>();
    }
    Input in(data, size);
    const std::vector<netlayer::NetId> objects = world->Objects();
    int framesLeft = maxFrames;
    for (int count = 0; !in.empty() && count < 256; ++count) {
        const std::uint8_t control = in.Byte();
        for (int frames = (control >> 1) & 3; frames > 0 && framesLeft > 0; --frames, --framesLeft)
            world->Step();
        const std::vector<std::uint8_t> message = NextMessage(in, objects);
        if (control & 1) {
            world->SendAsServer(message);
        } else {
            world->SendAsJoiner(message);
        }
    }
    world->Step();
    world->Step();
    world->TrimLogs();
}

}  // namespace fuzzing
