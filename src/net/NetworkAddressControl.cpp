/*
 * Keeps one announcer or listener for battles on the local network and drives it from the engine's
 * frames. isPortAvailable() builds a BroadcastDiscovery from the current settings;
 * BroadcastAddress() and ListenBroadcastedAddress() get one if none exists, stop what is running
 * and start their own role, so the two roles never run together. Update() then services the
 * socket, and a packet heard reaches foundBattleDetail through the callback set in
 * isPortAvailable().
 */
#include "net/NetworkAddressControl.h"

#include <cstdlib>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Node.h"
#include "net/DeviceModelName.h"
#include "net/layer/Utf8.h"

NetworkAddressControl::Settings NetworkAddressControl::SettingsFromEnvironment() {
    Settings settings;
    if (const char* address = std::getenv("TESSILO_BROADCAST_ADDRESS"); address && *address)
        settings.broadcastAddress = address;
    if (const char* key = std::getenv("TESSILO_BROADCAST_KEY"); key && *key) {
        char* end = nullptr;
        // Base 0 accepts decimal, 0x hexadecimal and leading-0 octal, so "16", "0x10" and "020"
        // give the same key. Trailing text or a value beyond 32 bits leaves the default key in
        // place.
        const unsigned long value = std::strtoul(key, &end, 0);
        if (end && *end == '\0' && value <= 0xFFFFFFFFul)
            settings.key = static_cast<std::uint32_t>(value);
    }
    return settings;
}

NetworkAddressControl::Settings& NetworkAddressControl::defaultSettings(engine::Engine& engine) {
    return engine.Shared<Settings>(
        [] { return std::make_unique<Settings>(SettingsFromEnvironment()); });
}

NetworkAddressControl& NetworkAddressControl::share(engine::Engine& engine) {
    if (auto* existing = engine.GetShared<NetworkAddressControl>()) return *existing;
    engine::Node& node = engine.CreateNode(objectName);
    engine.DontDestroyOnLoad(node);
    auto& control = node.AddComponent<NetworkAddressControl>();
    control.SetSettings(defaultSettings(engine));
    engine.SetShared(&control);
    return control;
}

NetworkAddressControl& NetworkAddressControl::share() {
    return share(engine::Engine::Current());
}

void NetworkAddressControl::SetSettings(Settings settings) {
    settings_ = std::move(settings);
}

std::string NetworkAddressControl::payload() const {
    std::string name = settings_.deviceModelName ? settings_.deviceModelName() : DeviceModelName();
    // The announcement carries at most maxPayloadBytes of valid UTF-8: a longer or broken name
    // is cut at the last whole character that fits, so that the battle is still announced.
    std::string_view rest = name;
    std::string cut;
    while (!rest.empty()) {
        const std::size_t length = netlayer::Utf8SequenceLength(rest);
        // A length of 0 has to end the loop: nothing would be removed from the rest, and it would
        // never become empty.
        if (length == 0 || cut.size() + length > maxPayloadBytes) break;
        cut.append(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    return cut;
}

bool NetworkAddressControl::isPortAvailable() {
    // A running discovery is kept, since replacing it would close its socket. A stopped one is
    // rebuilt, which is how changed settings reach it.
    if (discovery_ && discovery_->running()) return true;
    netlayer::BroadcastDiscovery::Settings settings;
    settings.port = settings_.port;
    settings.key = settings_.key;
    settings.version = broadcastVersion;
    settings.subversion = broadcastSubVersion;
    settings.intervalMs = broadcastInterval;
    settings.broadcastAddress = settings_.broadcastAddress;
    settings.listenAddress = settings_.listenAddress;
    settings.frameSeconds = engine::Engine::kFrameDuration;
    settings.log = settings_.log ? settings_.log : &engine().diagnostics();
    discovery_ = std::make_unique<netlayer::BroadcastDiscovery>(settings);
    discovery_->onReceivedBroadcast = [this](const std::string& address, const std::string& text) {
        if (foundBattleDetail) foundBattleDetail(address, text);
    };
    return discovery_->Initialize();
}

void NetworkAddressControl::BroadcastAddress() {
    if (!discovery_ && !isPortAvailable()) return;
    // StartAsServer() refuses to start while a socket is open, so the old role has to end first,
    // even if it was also announcing. The restart encodes the payload afresh.
    if (discovery_->running()) discovery_->StopBroadcast();
    discovery_->StartAsServer(payload());
}

void NetworkAddressControl::ListenBroadcastedAddress() {
    if (!discovery_ && !isPortAvailable()) return;
    if (discovery_->running()) discovery_->StopBroadcast();
    discovery_->StartAsClient();
}

void NetworkAddressControl::StopNetwork() {
    if (discovery_ && discovery_->running()) discovery_->StopBroadcast();
}

void NetworkAddressControl::Update() {
    if (discovery_ && discovery_->running()) discovery_->Service(engine().frame());
}

void NetworkAddressControl::OnDestroy() {
    StopNetwork();
    // Only this object's own registration is cleared; another one registered since then stays.
    if (engine().GetShared<NetworkAddressControl>() == this)
        engine().SetShared<NetworkAddressControl>(nullptr);
}
