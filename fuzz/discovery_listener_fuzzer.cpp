// The battle finder as a whole: a headless engine in the game's lobby scene, opened on its
// found-battles screen, hears announcements on loopback (its listener bound to 127.0.0.1 only,
// so that nothing from outside the machine reaches it) through the layer's listener, the
// discovery object, the lobby manager's list of battles and the screen's entries. The fuzzer's
// datagrams are sent by real sockets from eight loopback addresses.
//
// Input: records of a control byte (bits 0-2: which sender; bit 3: the right key, version and
// subversion come first, so that the payload's checks are reached; bits 4-5: frames to step
// first, at most 8 in all) and a length byte (255: two more bytes) with that many bytes of the
// datagram (after the header when bit 3 is set). A closing datagram from a ninth address, which
// the target keeps to itself, tells when everything sent has been read.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "fuzz/GameDevices.h"
#include "net/FindBattleMenu.h"
#include "net/GameNetworkControl.h"
#include "net/NetworkAddressControl.h"
#include "net/layer/DiscoveryPacket.h"
#include "net/layer/Utf8.h"
#include "scenes/NetworkLobbyScene.h"

namespace {

using fuzzing::Input;

constexpr int kSenders = 8;
constexpr const char* kDone = "fuzz: end of input";

int BoundSocket(const std::string& address, std::uint16_t port) {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::cerr << "fuzz set-up failed: no socket on " << address << "\n";
        std::abort();
    }
    return s;
}

std::uint16_t FreeLoopbackPort() {
    int s = BoundSocket("127.0.0.1", 0);
    sockaddr_in a{};
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    close(s);
    return ntohs(a.sin_port);
}

class Finder {
public:
    Finder() : engine_(Options()) {
        engine_.SetAudio(std::make_unique<engine::HeadlessAudio>());
        fuzzing::GiveArtwork(engine_);
        network_lobby::Register(engine_);
        NetworkAddressControl::Settings settings;
        settings.port = FreeLoopbackPort();
        settings.broadcastAddress = "127.0.0.1";
        settings.listenAddress = "127.0.0.1";
        settings.deviceModelName = [] { return std::string("Finder"); };
        settings.log = &log_;
        NetworkAddressControl::share(engine_).SetSettings(settings);
        to_.sin_family = AF_INET;
        to_.sin_port = htons(settings.port);
        to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < kSenders; ++i)
            senders_[i] = BoundSocket("127.0.0." + std::to_string(i + 1), 0);
        closer_ = BoundSocket("127.0.0." + std::to_string(kSenders + 1), 0);
    }
    ~Finder() {
        for (int s : senders_)
            close(s);
        close(closer_);
    }

    // A new search on a new found-battles screen, with a listener of its own (what an earlier
    // input sent and was not read goes with the old one).
    void Open() {
        network_lobby::PendingRequest(engine_).entry = network_lobby::Entry::Find;
        engine_.LoadSceneNow(network_lobby::sceneName);
        NetworkAddressControl& discovery = NetworkAddressControl::share(engine_);
        if (!discovery.isListening()) {
            std::cerr << "fuzz set-up failed: the finder does not listen\n" << log_.str();
            std::abort();
        }
        // The closing datagram is the target's own.
        auto heard = discovery.foundBattleDetail;
        done_ = false;
        discovery.foundBattleDetail = [this, heard](const std::string& address,
                                                    const std::string& name) {
            if (name == kDone && address == "127.0.0." + std::to_string(kSenders + 1)) {
                done_ = true;
                return;
            }
            if (heard) heard(address, name);
        };
        engine::Node* screen = engine_.Find("/UI Root/NetworkUI/FindBattle");
        menu_ = screen ? screen->GetComponent<FindBattleMenu>() : nullptr;
        if (!menu_) {
            std::cerr << "fuzz set-up failed: no found-battles screen\n";
            std::abort();
        }
    }

    // Sends one datagram; past a few dozen unread ones a frame reads them (64 at most), so that
    // the listener's receive buffer never overflows and drops what the input sent.
    void Send(int sender, std::span<const std::uint8_t> bytes) {
        sendto(sender < 0 ? closer_ : senders_[sender], bytes.data(), bytes.size(), 0,
               reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
        if (++unread_ >= 48) {
            Step();
            unread_ = 0;
        }
    }
    void Step() { engine_.Step(); }
    // Steps until the listener has read the closing datagram (loopback hands datagrams over at
    // once, unless the machine is busy).
    void Finish() {
        const auto done =
            netlayer::DiscoveryPacket{NetworkAddressControl::broadcastKey,
                                      NetworkAddressControl::broadcastVersion,
                                      NetworkAddressControl::broadcastSubVersion, kDone}
                .Encode();
        Send(-1, done);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; !done_ && std::chrono::steady_clock::now() < until; ++i) {
            Step();
            if (!done_ && i > 8) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        unread_ = 0;
        // Loopback loses nothing that fits the buffer: the listener stopped reading.
        if (!done_) {
            std::cerr << "fuzz: the listener did not read the closing datagram within 20 s\n";
            std::abort();
        }
        Check();
    }

    // What the finder holds: at most its number of battles, each once, each named in UTF-8
    // within the payload's bound and from a loopback sender, and the screen shows each one.
    void Check() {
        GameNetworkControl& control = GameNetworkControl::share(engine_);
        if (!control.foundBattleAddress) std::abort();
        const auto& found = *control.foundBattleAddress;
        if (found.size() > GameNetworkControl::maxFoundBattles) std::abort();
        for (const auto& [address, name] : found) {
            if (address.rfind("127.0.0.", 0) != 0) std::abort();
            if (name.size() > NetworkAddressControl::maxPayloadBytes) std::abort();
            if (!netlayer::IsValidUtf8(name)) std::abort();
        }
        if (menu_->entryCount() != found.size()) std::abort();
        if (log_.tellp() > 1 << 16) log_.str({});
    }

private:
    engine::Engine::Options Options() {
        engine::Engine::Options o;
        o.seed = 1;
        o.diagnostics = &log_;
        return o;
    }

    std::ostringstream log_;
    engine::Engine engine_;
    sockaddr_in to_{};
    std::array<int, kSenders> senders_{};
    int closer_ = -1;
    bool done_ = false;
    int unread_ = 0;
    FindBattleMenu* menu_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Finder finder;
    finder.Open();
    Input in(data, size);
    const auto header = netlayer::DiscoveryPacket{NetworkAddressControl::broadcastKey,
                                                  NetworkAddressControl::broadcastVersion,
                                                  NetworkAddressControl::broadcastSubVersion, ""}
                            .Encode();
    std::vector<std::uint8_t> datagram;
    // Past the listener's 64 a frame, so that what waits for the next frame is read too.
    int framesLeft = 8;  // a frame costs more than many datagrams
    for (int count = 0; !in.empty() && count < 160; ++count) {
        const std::uint8_t control = in.Byte();
        for (int frames = (control >> 4) & 3; frames > 0 && framesLeft > 0; --frames, --framesLeft)
            finder.Step();
        std::size_t length = in.Byte();
        if (length == 255) length = in.Word() % 2048;
        datagram.clear();
        if (control & 8) datagram.assign(header.begin(), header.end() - 2);
        const auto body = in.Take(length);
        datagram.insert(datagram.end(), body.begin(), body.end());
        finder.Send(control & 7, datagram);
    }
    finder.Finish();
    return 0;
}
