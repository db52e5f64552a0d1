#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace netlayer {

// Announces a battle on the local network by UDP broadcast, or listens for announcements.
// The announcer sends its text payload at a fixed interval, counted on the engine's frames; the
// listener hears on the wildcard address (shared, so that several games on one machine all
// hear) and reports the sender's address and the payload of every packet with the same key,
// version and subversion.
class BroadcastDiscovery final {
public:
    static constexpr std::uint32_t kDefaultKey = 0x7E55170B;
    // The whole local network: where a real device announces its battle.
    static constexpr const char* kLanBroadcastAddress = "255.255.255.255";
    static constexpr const char* kAnyAddress = "0.0.0.0";
    struct Settings {
        std::uint16_t port = 21319;
        std::uint32_t key = kDefaultKey;
        std::uint32_t version = 3000;
        std::uint32_t subversion = 0;
        int intervalMs = 500;
        // Where announcements go. Runs and tests on a development machine use a loopback
        // address (127.255.255.255 or 127.0.0.1).
        std::string broadcastAddress = kLanBroadcastAddress;
        // Where the listener hears: every interface by default; a fuzzer or a test that must
        // take nothing from outside the machine listens on loopback alone.
        std::string listenAddress = kAnyAddress;
        double frameSeconds = 1.0 / 30.0;
        std::ostream* log = nullptr;  // default std::cerr
    };

    explicit BroadcastDiscovery(Settings settings);
    BroadcastDiscovery(const BroadcastDiscovery&) = delete;
    BroadcastDiscovery& operator=(const BroadcastDiscovery&) = delete;
    ~BroadcastDiscovery();

    // Checks the settings; true when announcing or listening can start.
    bool Initialize();
    // Announcing: `payload` (at most 256 bytes of UTF-8) every interval from the next Service.
    bool StartAsServer(const std::string& payload);
    // Listening.
    bool StartAsClient();
    void StopBroadcast();
    bool running() const { return socket_ >= 0; }
    bool isServer() const { return running() && announcing_; }
    bool isClient() const { return running() && !announcing_; }

    // Once a frame: sends when the interval has passed, reports what has arrived.
    void Service(std::int64_t frame);

    std::function<void(const std::string& fromAddress, const std::string& payload)>
        onReceivedBroadcast;

    // Frames between two announcements: the interval on the frame clock, at least one.
    std::int64_t intervalFrames() const;

private:
    std::ostream& log() const;
    void Announce();
    void Listen();

    Settings settings_;
    int socket_ = -1;
    bool announcing_ = false;
    bool initialised_ = false;
    std::vector<std::uint8_t> packet_;
    std::int64_t lastAnnounce_ = 0;
    bool announced_ = false;
    unsigned int targetAddress_ = 0;  // network order
    unsigned int listenAddress_ = 0;  // network order
};

}  // namespace netlayer
