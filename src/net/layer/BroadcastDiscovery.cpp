/*
 * Announces a payload over UDP broadcast at a fixed interval, or listens for such packets and
 * hands on the sender's address and payload. Initialize() checks the settings and converts the
 * addresses; StartAsServer() or StartAsClient() then opens the one socket both roles share,
 * running Initialize() itself if needed. Service() has to be called regularly with the frame
 * number, as all sending and receiving happens there. StopBroadcast() ends either role and must
 * come before a new start.
 */
#include "net/layer/BroadcastDiscovery.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <iostream>

#include "net/layer/DiscoveryPacket.h"

namespace netlayer {

namespace {
// Bounds the work of one frame when the network is noisy.
constexpr int kMaxPacketsPerService = 64;
}  // namespace

BroadcastDiscovery::BroadcastDiscovery(Settings settings) : settings_(std::move(settings)) {}

BroadcastDiscovery::~BroadcastDiscovery() {
    StopBroadcast();
}

std::ostream& BroadcastDiscovery::log() const {
    return settings_.log ? *settings_.log : std::cerr;
}

// Turns the interval into whole frames, rounding down: 510 ms at 1/30 s is 15.3 and gives 15.
// Anything shorter than a frame, such as 10 ms (0.3), is raised to 1.
std::int64_t BroadcastDiscovery::intervalFrames() const {
    double frames = settings_.intervalMs / 1000.0 / settings_.frameSeconds;
    // 500 ms at 1/30 s is 15 frames; a tolerance keeps rounding from making it 16.
    auto whole = static_cast<std::int64_t>(std::floor(frames + 1e-6));
    return whole < 1 ? 1 : whole;
}

bool BroadcastDiscovery::Initialize() {
    in_addr address{};
    in_addr listen{};
    // inet_pton accepts only dotted IPv4 text, so a host name fails here. Its result is already in
    // network byte order and is used later without conversion, unlike the port, which needs htons.
    if (settings_.port == 0 || settings_.intervalMs <= 0 ||
        inet_pton(AF_INET, settings_.broadcastAddress.c_str(), &address) != 1 ||
        inet_pton(AF_INET, settings_.listenAddress.c_str(), &listen) != 1) {
        log() << "netlayer: discovery settings unusable (port " << settings_.port << ", address "
              << settings_.broadcastAddress << ", listening on " << settings_.listenAddress
              << ")\n";
        return false;
    }
    // Tests only that a UDP socket can be had. Nothing is bound, so a port that is taken shows up
    // in StartAsClient().
    int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0) {
        log() << "netlayer: no UDP socket for discovery\n";
        return false;
    }
    close(probe);
    targetAddress_ = address.s_addr;
    listenAddress_ = listen.s_addr;
    initialised_ = true;
    return true;
}

bool BroadcastDiscovery::StartAsServer(const std::string& payload) {
    if (running() || (!initialised_ && !Initialize())) return false;
    DiscoveryPacket packet{settings_.key, settings_.version, settings_.subversion, payload};
    // Encoded once and sent unchanged each time; a new payload needs a stop and a new start.
    packet_ = packet.Encode();
    if (packet_.empty()) {
        log() << "netlayer: discovery payload too long or not UTF-8\n";
        return false;
    }
    socket_ = socket(AF_INET, SOCK_DGRAM, 0);
    if (socket_ < 0) return false;
    int on = 1;
    // The system refuses sends to a broadcast address unless the socket has this option.
    if (setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        log() << "netlayer: discovery socket refuses broadcast\n";
        StopBroadcast();
        return false;
    }
    fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
    announcing_ = true;
    // Makes the next Service() announce at once instead of waiting out an interval.
    announced_ = false;
    return true;
}

bool BroadcastDiscovery::StartAsClient() {
    if (running() || (!initialised_ && !Initialize())) return false;
    socket_ = socket(AF_INET, SOCK_DGRAM, 0);
    if (socket_ < 0) return false;
    int on = 1;
    // Several games on one machine all listen on the same port.
    setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#ifdef SO_REUSEPORT
    // Both reuse options have to be set before bind() to have an effect on it.
    setsockopt(socket_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
#endif
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(settings_.port);
    any.sin_addr.s_addr = listenAddress_;
    if (bind(socket_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        log() << "netlayer: discovery can't listen on port " << settings_.port << '\n';
        StopBroadcast();
        return false;
    }
    // Without this, recvfrom() in Listen() would hold up the frame until a packet came.
    fcntl(socket_, F_SETFL, fcntl(socket_, F_GETFL) | O_NONBLOCK);
    announcing_ = false;
    return true;
}

void BroadcastDiscovery::StopBroadcast() {
    if (socket_ >= 0) close(socket_);
    // Marks the socket as closed, so a second call, such as the destructor's, can't close a
    // descriptor that has since been reused.
    socket_ = -1;
    announcing_ = false;
}

void BroadcastDiscovery::Service(std::int64_t frame) {
    if (!running()) return;
    if (announcing_) {
        // With an interval of 15 frames, an announcement at frame 100 is followed by one at 115,
        // or at the first later frame serviced.
        if (!announced_ || frame - lastAnnounce_ >= intervalFrames()) {
            announced_ = true;
            lastAnnounce_ = frame;
            Announce();
        }
        return;
    }
    Listen();
}

void BroadcastDiscovery::Announce() {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(settings_.port);
    target.sin_addr.s_addr = targetAddress_;
    // A failed send is not repeated; the next interval sends the same packet again.
    sendto(socket_, packet_.data(), packet_.size(), 0, reinterpret_cast<sockaddr*>(&target),
           sizeof target);
}

void BroadcastDiscovery::Listen() {
    // One byte more than the largest valid packet, so that a longer one can't pass as valid.
    std::uint8_t buffer[DiscoveryPacket::kHeaderBytes + DiscoveryPacket::kMaxPayloadBytes + 1];
    // running() is tested each round because the callback may stop the discovery. Rejected packets
    // count towards the limit too, and what is left waits for the next call.
    for (int i = 0; i < kMaxPacketsPerService && running(); ++i) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        ssize_t received = recvfrom(socket_, buffer, sizeof buffer, 0,
                                    reinterpret_cast<sockaddr*>(&from), &fromLength);
        // Usually means that the queue is empty; any other error also just ends this frame's work.
        if (received < 0) return;
        auto payload = DiscoveryPacket::Decode(
            std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(received)),
            settings_.key, settings_.version, settings_.subversion);
        if (!payload || from.sin_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET, &from.sin_addr, text, sizeof text)) continue;
        if (onReceivedBroadcast) onReceivedBroadcast(text, *payload);
    }
}

}  // namespace netlayer
