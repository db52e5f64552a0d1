#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "net/layer/BroadcastDiscovery.h"
#include "net/layer/DiscoveryPacket.h"

namespace engine {
class Engine;
}

// Battle discovery for the whole run: announces this device's battle (its model name) on the
// local network, or listens for the announcements of others and reports each one heard.
class NetworkAddressControl final : public engine::Component {
public:
    static constexpr const char* objectName = "NetworkAddress Controller";
    static constexpr std::uint16_t broadcastPort = 21319;
    static constexpr std::uint32_t broadcastKey = 0x7E55170B;
    // Raised whenever the match speaks what an earlier build does not, so that the two never
    // meet (3001: the server's copy of a board given to a device whose copy differs).
    static constexpr std::uint32_t broadcastVersion = 3001;
    static constexpr std::uint32_t broadcastSubVersion = 0;
    static constexpr int broadcastInterval = 500;  // milliseconds
    static constexpr std::size_t maxPayloadBytes = netlayer::DiscoveryPacket::kMaxPayloadBytes;

    struct Settings {
        std::uint16_t port = broadcastPort;
        std::uint32_t key = broadcastKey;
        // The real LAN broadcast by default; development runs and tests use loopback
        // (127.255.255.255 or 127.0.0.1), e.g. through TESSILO_BROADCAST_ADDRESS.
        std::string broadcastAddress = netlayer::BroadcastDiscovery::kLanBroadcastAddress;
        // Where the finder hears announcements: every interface unless set.
        std::string listenAddress = netlayer::BroadcastDiscovery::kAnyAddress;
        // The payload; the platform's device model name unless replaced.
        std::function<std::string()> deviceModelName;
        std::ostream* log = nullptr;
    };
    // What the engine's discovery object starts with when it is made; read from the environment
    // (TESSILO_BROADCAST_ADDRESS, TESSILO_BROADCAST_KEY) on first use.
    static Settings& defaultSettings(engine::Engine& engine);
    static Settings SettingsFromEnvironment();

    // The discovery object of `engine`, made on first use on a node that survives scenes.
    static NetworkAddressControl& share(engine::Engine& engine);
    static NetworkAddressControl& share();

    // Called for every announcement heard: sender address, payload (the battle name).
    std::function<void(const std::string& battleAddress, const std::string& battleName)>
        foundBattleDetail;

    // Replaces the settings; takes effect at the next isPortAvailable().
    void SetSettings(Settings settings);
    const Settings& settings() const { return settings_; }

    bool isPortAvailable();
    void BroadcastAddress();
    void ListenBroadcastedAddress();
    void StopNetwork();
    bool isRunning() const { return discovery_ && discovery_->running(); }
    bool isAnnouncing() const { return discovery_ && discovery_->isServer(); }
    bool isListening() const { return discovery_ && discovery_->isClient(); }
    std::string payload() const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    Settings settings_ = SettingsFromEnvironment();
    std::unique_ptr<netlayer::BroadcastDiscovery> discovery_;
};
